// imm_phases.cpp - phase routines of the IMM sub (measurement model).
#include "imp_subs.h"

void IMM_Init() {}

void IMM_Startup() {}

CONTROL_TYPE IMM_Calibrate(CONTROL_TYPE control) { return control; }

void IMM_Shutdown() {}
