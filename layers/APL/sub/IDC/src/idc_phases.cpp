// idc_phases.cpp - phase routines of the IDC sub (display settings).
//
// The STARTUP phase's registration of the instrument's font directory with
// the display layer comes with the UI resources, which find its store.
#include "apl_subs.h"
#include "idc_local.h"

void IDC_Init() { idc_InitReports(); }

void IDC_Startup() {}

void IDC_Background() {}

CONTROL_TYPE IDC_Calibrate(CONTROL_TYPE control) { return control; }

void IDC_Shutdown() {}
