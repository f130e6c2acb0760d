// wim_phases.cpp - phase routines of the WIM sub (window manager).
#include "idp_subs.h"
#include "wim_local.h"

// No layer assigned, every slot free, every list empty, no active window,
// print planes cleared, updates enabled.
void WIM_Init() {
  wim_ResetWindowTables();
  wim_hActiveWindow = WIM_NO_WINDOW;
  WIM_InitPrintPlanes();
  wim_UpdateEnabled = 1;
}

void WIM_Startup() { wim_CreateSemaphore(); }

void WIM_Background() {}

CONTROL_TYPE WIM_Calibrate(CONTROL_TYPE control) { return control; }

// The display driver stops after this phase, while the firmware may still
// run (the simulator keeps its tasks after a power-down): later update
// passes leave the windows as they are and only ask for frames.
void WIM_Shutdown() { WIM_EnableUpdate(0); }
