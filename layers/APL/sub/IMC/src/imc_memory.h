// imc_memory.h - clearing the instrument control's stored memory from
// outside (the remote clear-memory command).
#pragma once

// Empties the dataset pool (its records zero, the list empty) and
// announces the dataset list. The save buffer an open save dialog holds and
// the remote slot are kept.
void IMC_ClearDatasetPool();
