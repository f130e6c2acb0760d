// imc_memory.h - clearing the instrument control's stored memory from
// outside (the remote clear-memory command).
#pragma once

// Empties the dataset pool (all records zero, the list empty) and
// announces the dataset list.
void IMC_ClearDatasetPool();
