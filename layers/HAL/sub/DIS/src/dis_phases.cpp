// dis_phases.cpp - phase routines of the DIS sub (display driver).
#include "hal_subs.h"

void DIS_Init() {}

void DIS_Startup() {}
