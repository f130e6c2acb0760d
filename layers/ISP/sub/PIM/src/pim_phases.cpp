// pim_phases.cpp - phase routines of the PIM sub (printing).
#include "isp_subs.h"

void PIM_Init() {}

void PIM_Startup() {}

void PIM_Background() {}

CONTROL_TYPE PIM_Calibrate(CONTROL_TYPE control) { return control; }

void PIM_Shutdown() {}
