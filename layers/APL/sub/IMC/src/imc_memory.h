// imc_memory.h - clearing the instrument control's stored memory from
// outside (the remote clear-memory command).
#pragma once

// Empties the dataset pool (its records zero, the list empty) and
// announces the dataset list. The save buffer an open save dialog holds and
// the remote slot are kept.
void IMC_ClearDatasetPool();
// Empties the cable table (every entry free, the list empty), as the next
// start after a clear of the markers begins with it, and announces the
// cable list: the lists show what the next start will have.
void IMC_ClearCableTable();
