// isc_phases.cpp - phase routines of the ISC sub (system setup).
#include "apl_subs.h"

void ISC_Init() {}

void ISC_Startup() {}

void ISC_Background() {}

CONTROL_TYPE ISC_Calibrate(CONTROL_TYPE control) { return control; }

void ISC_Shutdown() {}
