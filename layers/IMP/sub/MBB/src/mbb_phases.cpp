// mbb_phases.cpp - phase routines of the MBB sub (measurement building blocks).
#include "imp_subs.h"

void MBB_Init() {}
