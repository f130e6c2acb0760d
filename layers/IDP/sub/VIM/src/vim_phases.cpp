// vim_phases.cpp - phase routines of the VIM sub (viewers).
#include "idp_subs.h"

void VIM_Init() {}

void VIM_Startup() {}
