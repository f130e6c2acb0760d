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

void WIM_Shutdown() {}
