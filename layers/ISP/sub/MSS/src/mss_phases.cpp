// mss_phases.cpp - phase routines of the MSS sub (serial ports, buzzer and
// binary semaphores).
//
// INIT runs in the start hook, before any task, and already creates the
// sub's kernel objects: later subs' INIT and STARTUP may use them.
#include "isp_subs.h"
#include "mss.h"

void MSS_Init() {
  MSS_InitBSemaphores();
  MSS_InitComPorts();
  MSS_InitBuzzer();
}

void MSS_Startup() {}

void MSS_Background() {}

CONTROL_TYPE MSS_Calibrate(CONTROL_TYPE control) { return control; }

void MSS_Shutdown() {}
