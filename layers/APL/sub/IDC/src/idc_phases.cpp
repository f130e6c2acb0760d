// idc_phases.cpp - phase routines of the IDC sub (display settings).
#include "apl_subs.h"

void IDC_Init() {}

void IDC_Startup() {}

void IDC_Background() {}

CONTROL_TYPE IDC_Calibrate(CONTROL_TYPE control) { return control; }

void IDC_Shutdown() {}
