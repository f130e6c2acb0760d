// isc_phases.cpp - phase routines of the ISC sub (system setup).
#include "apl_subs.h"
#include "ism.h"

void ISC_Init() {}

// Key events reach the application through the notification service.
void ISC_Startup() { ISM_RegisterKeyFunction(); }

void ISC_Background() {}

CONTROL_TYPE ISC_Calibrate(CONTROL_TYPE control) { return control; }

void ISC_Shutdown() {}
