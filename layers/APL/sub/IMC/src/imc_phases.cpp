// imc_phases.cpp - phase routines of the IMC sub (measurement control); its
// SHUTDOWN is IMC_Stop (imc.h).
#include "apl_subs.h"

void IMC_Init() {}

void IMC_Startup() {}

void IMC_Background() {}

CONTROL_TYPE IMC_Calibrate(CONTROL_TYPE control) { return control; }
