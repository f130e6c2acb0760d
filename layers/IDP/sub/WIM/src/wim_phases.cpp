// wim_phases.cpp - phase routines of the WIM sub (window manager).
#include "idp_subs.h"

void WIM_Init() {}

void WIM_Startup() {}

void WIM_Background() {}

CONTROL_TYPE WIM_Calibrate(CONTROL_TYPE control) { return control; }

void WIM_Shutdown() {}
