// sac_phases.cpp - phase routines of the SAC sub (sweep engine).
#include "hal_subs.h"

void SAC_Init() {}

void SAC_Startup() {}

void SAC_Background() {}

CONTROL_TYPE SAC_Calibrate(CONTROL_TYPE control) { return control; }

void SAC_Shutdown() {}
