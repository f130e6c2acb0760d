// lib_phases.cpp - phase routines of the LIB sub.
#include "lib.h"
#include "sys_subs.h"

void LIB_Init() {}

void LIB_Startup() {}

void LIB_Background() {}

CONTROL_TYPE LIB_Calibrate(CONTROL_TYPE control) { return control; }

void LIB_Shutdown() {}
