// ios_phases.cpp - phase routines of the IOS sub (files, serial ports,
// keyboard, binary semaphores, send lock and settings record).
//
// The serial ports have their places in these phases; their part adds its
// calls at the points marked below.
#include "hal_subs.h"
#include "ios_bsem.h"
#include "ios_local.h"
#include "ios_settings.h"

void IOS_Init() {
  ios_KbdInit();
  ios_SettingsInit();
  // Serial ports: INIT.
  ios_FsInit();
}

void IOS_Startup() {
  // The binary semaphores' event group, the send lock and the settings check.
  // The clock service's start-up step has nothing to do in this system.
  ios_SyncStartup();
  ios_KbdStartup();
  // Serial ports: STARTUP.
  ios_FsStartup();
}

// The keyboard scan has no background work.
void IOS_Background() {}

CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control) { return ios_SettingsCalibrate(control); }

void IOS_Shutdown() {}
