// uim_phases.cpp - phase routines of the UIM sub (user interface).
#include "apl_subs.h"

void UIM_Init() {}

void UIM_Startup() {}

void UIM_Background() {}

CONTROL_TYPE UIM_Calibrate(CONTROL_TYPE control) { return control; }

void UIM_Shutdown() {}
