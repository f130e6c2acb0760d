// txt_phases.cpp - phase routines of the TXT sub; the fonts need no phase
// work.
#include "sys_subs.h"

void TXT_Init() {}

void TXT_Startup() {}

void TXT_Background() {}

CONTROL_TYPE TXT_Calibrate(CONTROL_TYPE control) { return control; }

void TXT_Shutdown() {}
