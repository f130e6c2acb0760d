// uir_phases.cpp - phase routines of the UIR sub (UI resources).
#include "apl_subs.h"
#include "uir.h"

void UIR_Init() {}

// The stores and fonts are bound here once and kept for the firmware's life.
void UIR_Startup() { UIR_LoadConfiguration(); }

void UIR_Background() {}

CONTROL_TYPE UIR_Calibrate(CONTROL_TYPE control) { return control; }

void UIR_Shutdown() {}
