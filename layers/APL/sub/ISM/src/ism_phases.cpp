// ism_phases.cpp - phase routines of the ISM sub (notification service);
// the start-up is in ism_task.cpp.
#include "apl_subs.h"
#include "ism_local.h"

void ISM_Init() {
  ism_InitReports();
  ism_InitTimers();
  ism_InitKeys();
}

void ISM_Background() {}

CONTROL_TYPE ISM_Calibrate(CONTROL_TYPE control) { return control; }

void ISM_Shutdown() {}
