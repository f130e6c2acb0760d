// stm_phases.cpp - phase routines of the STM sub (named stores).
#include "isp_subs.h"

void STM_Init() {}

void STM_Startup() {}

void STM_Background() {}

CONTROL_TYPE STM_Calibrate(CONTROL_TYPE control) { return control; }

void STM_Shutdown() {}
