// sac.h - the sweep engine (SAC): sweep objects, subsweeps and the sweep
// task "SACTASK". The one header other subs include.
//
// The phase routines SAC_Init, SAC_Startup, SAC_Background, SAC_Calibrate
// and SAC_Shutdown are declared with the hardware layer's (hal_subs.h).
#pragma once

#include "sac_exec.h"
#include "sac_sweep.h"

// Adds the sub's test menu "SAC" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int SAC_RegisterTestMenu();
