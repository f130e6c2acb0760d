// drv_phases.cpp - the board drivers' start-up, start, background,
// calibrate and stop routines.
//
// Drivers whose parts come with later work (the serial ports, the interrupt
// driver, the hardware timers, the real-time clock, the synthesizer and the
// EEPROM image) have their places in the order marked "later:".
#include "drv_cham.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_keys.h"
#include "drv_main.h"
#include "drv_misc.h"
#include "drv_power.h"
#include "drv_sim.h"
#include "hal_subs.h"

void DRV_Init() {
  // later: both UART channels.
  DRV_MiscInit();
  // later: the interrupt driver.
  // later: the hardware timers, timer 3 set to 0 in all three of its settings.
  DRV_KeyInit();
  DRV_PowerInit();
  DRV_ChamInit();
  // later: the real-time clock.
  DRV_StmInit();
  // later: the synthesizer.
  DRV_DdcInit();
  DRV_DconInit();
  // later: the EEPROM image.
  DRV_SimInit();  // scenario 0
}

void DRV_Start() {
  DRV_MiscStartup();
  DRV_PowerStartup();
  DRV_MiscStartupPulse();
  DRV_ChamStartup();
  DRV_SimStartup();
}

void DRV_Background() { DRV_MiscService(); }

CONTROL_TYPE DRV_Calibrate(CONTROL_TYPE control) {
  DRV_MiscCalibrate(control);
  return control;
}

void DRV_Stop() {
  DRV_ChamClose();
  DRV_MiscShutdown();
  DRV_DdcStop();
  DRV_DconShutdown();
  DRV_KeyStop();
  DRV_StmShutdown();
  DRV_TestAndClearStandbyFlag();
}
