// cti_phases.cpp - phase routines of the CTI sub.
#include "cti.h"
#include "cti_local.h"

void CTI_Init() {
  cti_InitInterrupts();
  cti_InitClock();
}

void CTI_Startup() {
  cti_StartInterrupts();
  cti_StartClock();
}

void CTI_Background() {}
