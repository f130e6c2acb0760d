// new_process.h - what a firmware start leaves in the process for the next
// start, set back to what a new process has: each whole-firmware test
// starts as CTest runs it, whatever test ran before it in the process.
#pragma once

// The records kept in RAM across a restart read invalid (the RAM markers of
// the system setup, the display settings, the measurement setup, the
// dataset pool, the cable table, the memory traces and the UI setup, and
// the battery model's magic word), so that the next start is a first
// start; the calibration flash is erased, the EEPROM holds nothing and the
// instrument's state is INITIAL without a warm-up; the front end has chosen neither the simulator mode nor the
// application mode (ITT_Init); and the phase log is empty.
void ResetToANewProcess();
