// ics_phases.cpp - phase routines of the ICS sub (instrument configuration).
#include "hal_subs.h"

void ICS_Init() {}

CONTROL_TYPE ICS_Calibrate(CONTROL_TYPE control) { return control; }
