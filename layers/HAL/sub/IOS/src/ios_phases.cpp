// ios_phases.cpp - phase routines of the IOS sub (files, serial ports and
// keyboard).
//
// The binary semaphores, the send lock, the settings record and the serial
// ports have their places in these phases; their parts add their calls at
// the points marked below.
#include "hal_subs.h"
#include "ios_local.h"

void IOS_Init() {
  ios_KbdInit();
  // Settings record: INIT.
  // Serial ports: INIT.
  ios_FsInit();
}

void IOS_Startup() {
  // Binary semaphores: their event group.
  // The clock service's start-up step has nothing to do in this system.
  ios_KbdStartup();
  // Settings record: check.
  // Serial ports: STARTUP.
  ios_FsStartup();
  // Send lock.
}

// The keyboard scan has no background work.
void IOS_Background() {}

CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control) {
  // Settings record: CALIBRATE.
  return control;
}

void IOS_Shutdown() {}
