// ios_phases.cpp - phase routines of the IOS sub (files, serial ports and keyboard).
#include "hal_subs.h"

void IOS_Init() {}

void IOS_Startup() {}

void IOS_Background() {}

CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control) { return control; }

void IOS_Shutdown() {}
