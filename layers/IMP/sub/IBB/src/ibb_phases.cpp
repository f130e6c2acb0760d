// ibb_phases.cpp - phase routines of the IBB sub (processing chain).
#include "imp_subs.h"

void IBB_Init() {}

void IBB_Startup() {}

void IBB_Background() {}

CONTROL_TYPE IBB_Calibrate(CONTROL_TYPE control) { return control; }

void IBB_Shutdown() {}
