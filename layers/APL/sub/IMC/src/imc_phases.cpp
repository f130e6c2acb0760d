// imc_phases.cpp - phase routines of the IMC sub (measurement control).
#include "apl_subs.h"

void IMC_Init() {}

void IMC_Startup() {}

void IMC_Background() {}

CONTROL_TYPE IMC_Calibrate(CONTROL_TYPE control) { return control; }

void IMC_Shutdown() {}
