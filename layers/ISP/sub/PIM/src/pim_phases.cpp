// pim_phases.cpp - phase routines of the PIM sub (printing).
#include "isp_subs.h"
#include "pim_local.h"

void PIM_Init() {
  pim_InitDocuments();
  pim_InitJobs();
  pim_InitProcess();
}

void PIM_Startup() { pim_StartTask(); }

void PIM_Background() {}

CONTROL_TYPE PIM_Calibrate(CONTROL_TYPE control) { return control; }

void PIM_Shutdown() {}
