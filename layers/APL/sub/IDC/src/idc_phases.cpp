// idc_phases.cpp - phase routines of the IDC sub (display settings).
#include "apl_subs.h"
#include "gdr.h"
#include "idc_local.h"
#include "uir.h"

void IDC_Init() { idc_InitReports(); }

// The display layer draws with the font directory that holds the UI font.
void IDC_Startup() { GDR_AddFontDirectory(UIR_GetFontDirectory()); }

void IDC_Background() {}

CONTROL_TYPE IDC_Calibrate(CONTROL_TYPE control) { return control; }

void IDC_Shutdown() {}
