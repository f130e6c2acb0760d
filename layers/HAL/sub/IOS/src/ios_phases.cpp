// ios_phases.cpp - phase routines of the IOS sub (files, serial ports and keyboard).
#include "hal_subs.h"
#include "ios_bsem.h"
#include "ios_settings.h"

void IOS_Init() { ios_SettingsInit(); }

void IOS_Startup() { ios_SyncStartup(); }

void IOS_Background() {}

CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control) { return ios_SettingsCalibrate(control); }

void IOS_Shutdown() {}
