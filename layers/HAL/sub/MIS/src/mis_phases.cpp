// mis_phases.cpp - phase routines of the MIS sub (instrument configuration records).
#include "hal_subs.h"

void MIS_Init() {}

void MIS_Startup() {}

void MIS_Background() {}

CONTROL_TYPE MIS_Calibrate(CONTROL_TYPE control) { return control; }

void MIS_Shutdown() {}
