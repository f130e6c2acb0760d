// sin_phases.cpp - phase routines of the SIN sub.
//
// SIN_Init is run by the normal start before every layer's INIT, not by
// SYS_Init.
#include "sin.h"
#include "sys_subs.h"

void SIN_Init() { SIN_CreatePools(); }

void SIN_Startup() { SIN_CreateBackgroundTask(); }

void SIN_Background() {}

CONTROL_TYPE SIN_Calibrate(CONTROL_TYPE control) { return control; }

void SIN_Shutdown() {}
