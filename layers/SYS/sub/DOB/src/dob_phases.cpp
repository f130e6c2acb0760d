// dob_phases.cpp - phase routines of the DOB sub.
#include "dob_local.h"
#include "sys_subs.h"

void DOB_Init() {
  dob_FreeTransientObjects();
  dob_ResetCalHandles();
  DOB_SetFiltering(1);
}

// Opening the calibration data object runs the CALIBRATE phase of every
// layer with INIT, after all layers' INIT and before HAL_Startup.
void DOB_Startup() { DOB_OpenCalDataObject(); }

void DOB_Background() {}

CONTROL_TYPE DOB_Calibrate(CONTROL_TYPE control) { return control; }

void DOB_Shutdown() {}
