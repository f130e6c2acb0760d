// cpl_phases.cpp - phase routines of the CPL sub (remote-control protocol core).
#include "isp_subs.h"

void CPL_Init() {}

void CPL_Startup() {}

void CPL_Background() {}

CONTROL_TYPE CPL_Calibrate(CONTROL_TYPE control) { return control; }

void CPL_Shutdown() {}
