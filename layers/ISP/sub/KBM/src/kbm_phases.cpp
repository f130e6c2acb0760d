// kbm_phases.cpp - phase routines of the KBM sub (key processing).
#include "isp_subs.h"

void KBM_Init() {}

void KBM_Startup() {}
