// drv_boot_testing.h - the start of the simulated measurement hardware for
// tests that run the real drivers: interrupts, board services, timers,
// clock, synthesizer, down-converter, data controller, EEPROM records and
// "SIMTASK". A test's start hook runs the system-services core, then
// InitMeasurementDrivers, its own subs' INIT, StartMeasurementDrivers.
#pragma once

#include "cti.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "hal_subs.h"
#include "ibb_corr.h"

namespace drv_testing {

inline void InitMeasurementDrivers() {
  CTI_Init();
  CTI_Startup();
  DRV_MiscInit();
  DRV_InterruptInit();
  DRV_TimerInit();
  DRV_RtcInit();
  DRV_StmInit();
  DRV_SyncInit();
  DRV_DdcInit();
  DRV_DconInit();
  DRV_EepromInit();
  DRV_SimInit();
}

// Starts the board services and "SIMTASK" and registers the correction
// buffer the simulated hardware reads.
inline void StartMeasurementDrivers() {
  DRV_MiscStartup();
  DRV_SimStartup();
  IBB_CorrStartup();
}

}  // namespace drv_testing
