// mss_phases.cpp - phase routines of the MSS sub (serial ports, buzzer and binary semaphores).
#include "isp_subs.h"
#include "mss.h"

void MSS_Init() { MSS_InitComPorts(); }

void MSS_Startup() {}

void MSS_Background() {}

CONTROL_TYPE MSS_Calibrate(CONTROL_TYPE control) { return control; }

void MSS_Shutdown() {}
