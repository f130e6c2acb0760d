// dob_phases.cpp - phase routines of the DOB sub.
#include "sys.h"
#include "sys_subs.h"

void DOB_Init() {}

// The calibration data object is created here; its creation tells every
// layer with INIT, so that each sub loads the persistent records tied to
// it, after all layers' INIT and before HAL_Startup.
void DOB_Startup() { SYS_CalibrateAllLayers(INIT); }

void DOB_Background() {}

CONTROL_TYPE DOB_Calibrate(CONTROL_TYPE control) { return control; }

void DOB_Shutdown() {}
