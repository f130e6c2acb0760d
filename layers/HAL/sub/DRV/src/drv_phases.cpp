// drv_phases.cpp - phase routines of the DRV sub (board drivers).
#include "hal_subs.h"

void DRV_Start() {}

void DRV_Background() {}

CONTROL_TYPE DRV_Calibrate(CONTROL_TYPE control) { return control; }

void DRV_Stop() {}
