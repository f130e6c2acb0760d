// ism_phases.cpp - phase routines of the ISM sub (notification service).
#include "apl_subs.h"

void ISM_Init() {}

void ISM_Startup() {}

void ISM_Background() {}

CONTROL_TYPE ISM_Calibrate(CONTROL_TYPE control) { return control; }

void ISM_Shutdown() {}
