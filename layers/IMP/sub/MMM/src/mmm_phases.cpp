// mmm_phases.cpp - phase routines of the MMM sub (program model).
#include "imp_subs.h"

void MMM_Init() {}

void MMM_Startup() {}
