// drv_phases.cpp - the board drivers' start-up, start, background,
// calibrate and stop routines.
#include "drv_battery.h"
#include "drv_cham.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_keys.h"
#include "drv_main.h"
#include "drv_misc.h"
#include "drv_power.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "drv_uart.h"
#include "hal_subs.h"

// The settling timer and the down-converter are left disabled here. DRV_StmEnable and
// DRV_DdcEnable have to follow before settling is started or a setup is applied.
void DRV_Init() {
  DRV_UartInit();
  DRV_MiscInit();
  DRV_InterruptInit();
  DRV_TimerInit();
  DRV_TimerSetControlBit0(DRV_TIMER3, 0);
  DRV_TimerSetControlBit1(DRV_TIMER3, 0);
  DRV_TimerSetControlBit2(DRV_TIMER3, 0);
  DRV_KeyInit();
  DRV_PowerInit();
  DRV_BatteryInit();
  DRV_ChamInit();
  DRV_RtcInit();
  DRV_StmInit();
  DRV_SyncInit();
  DRV_DdcInit();
  DRV_DconInit();
  DRV_EepromInit();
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

// DRV_DdcStop leaves the down-converter held and does nothing if it is already off. The settling
// timer can be shut down after the data controller because it drives its timer channel without
// that driver's enable check.
void DRV_Stop() {
  DRV_ChamClose();
  DRV_MiscShutdown();
  DRV_DdcStop();
  DRV_DconShutdown();
  DRV_KeyStop();
  DRV_StmShutdown();
  DRV_TestAndClearStandbyFlag();
}
