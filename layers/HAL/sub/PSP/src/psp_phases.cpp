// psp_phases.cpp - phase routines of the PSP sub (power-sensor protocol).
#include "hal_subs.h"

void PSP_Init() {}

void PSP_Startup() {}

void PSP_Background() {}

CONTROL_TYPE PSP_Calibrate(CONTROL_TYPE control) { return control; }

void PSP_Shutdown() {}
