// sic_phases.cpp - phase routines of the SIC sub (remote-control commands).
#include "apl_subs.h"

void SIC_Init() {}

void SIC_Startup() {}

void SIC_Background() {}

CONTROL_TYPE SIC_Calibrate(CONTROL_TYPE control) { return control; }

void SIC_Shutdown() {}
