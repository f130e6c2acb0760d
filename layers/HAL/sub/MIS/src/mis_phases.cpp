// mis_phases.cpp - phase routines of the MIS sub (instrument configuration records).
#include "hal_subs.h"
#include "sin_calflash.h"

// The calibration flash is loaded before the calibration data object is
// opened in SYS_Startup.
void MIS_Init() { SIN_LoadCalFlashFile(); }

void MIS_Startup() {}

void MIS_Background() {}

CONTROL_TYPE MIS_Calibrate(CONTROL_TYPE control) { return control; }

void MIS_Shutdown() {}
