// dis_phases.cpp - phase routines of the DIS sub (display driver).
#include "dis.h"
#include "hal_subs.h"

void DIS_Init() { dis_InitDriver(); }

void DIS_Startup() { dis_StartupDriver(); }
