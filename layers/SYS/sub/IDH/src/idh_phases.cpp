// idh_phases.cpp - phase routines of the IDH sub.
#include "sys_subs.h"

void IDH_Init() {}

void IDH_Startup() {}

void IDH_Background() {}

CONTROL_TYPE IDH_Calibrate(CONTROL_TYPE control) { return control; }

void IDH_Shutdown() {}
