// ios_phases.cpp - phase routines of the IOS sub (files, serial ports,
// keyboard, binary semaphores, send lock and settings record).
#include "hal_subs.h"
#include "ios_bsem.h"
#include "ios_local.h"
#include "ios_settings.h"
#include "ios_uart_local.h"

void IOS_Init() {
  ios_KbdInit();
  ios_SettingsInit();
  ios_UartInit();
  ios_FsInit();
}

void IOS_Startup() {
  // The binary semaphores' event group, the send lock and the settings check.
  // The clock service's start-up step has nothing to do in this system.
  ios_SyncStartup();
  ios_KbdStartup();
  ios_UartStartup();
  ios_FsStartup();
}

// The keyboard scan has no background work.
void IOS_Background() {}

CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control) { return ios_SettingsCalibrate(control); }

void IOS_Shutdown() {}
