// imm_phases.cpp - phase routines of the IMM sub (result handling).
#include "imm_local.h"
#include "imp_subs.h"

void IMM_Init() { imm_ResetState(); }

void IMM_Startup() {}

CONTROL_TYPE IMM_Calibrate(CONTROL_TYPE control) { return control; }

void IMM_Shutdown() {}
