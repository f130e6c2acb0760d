// sac_phases.cpp - phase routines of the SAC sub (sweep engine).
#include "hal_subs.h"
#include "sac_local.h"

void SAC_Init() {
  sac_InitAudioPath();
  sac_InitExec();
  sac_InitSweepObjects();
  sac_InitSubsweeps();
  sac_InitSegmentation();
}

void SAC_Startup() { sac_StartupExec(); }

void SAC_Background() {}

CONTROL_TYPE SAC_Calibrate(CONTROL_TYPE control) { return control; }

void SAC_Shutdown() {}
