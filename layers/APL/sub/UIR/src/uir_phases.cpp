// uir_phases.cpp - phase routines of the UIR sub (UI resources).
#include "apl_subs.h"

void UIR_Init() {}

void UIR_Startup() {}

void UIR_Background() {}

CONTROL_TYPE UIR_Calibrate(CONTROL_TYPE control) { return control; }

void UIR_Shutdown() {}
