// sim_phases.cpp - phase routines of the SIM sub (simulated LCD, key ring,
// remote-procedure link).
#include "hal_subs.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_rpc.h"
#include "sim_window_local.h"
#include "sys_upcalls.h"

// A close of an earlier start's window ends no wait of this one, and its
// frames are none of this start's.
void SIM_Startup() {
  sim_OpenWindowWaits();
  SIM_ResetLcd();
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  // The first frame after the start is composed at the window's first tick.
  SIM_RaiseLcdFrameRequest();
  SIM_CreateKeyTask();
  SIM_CreateRpcTask();
}

// Nothing of the simulated hardware needs tidying when the firmware ends.
void SIM_Terminate() {}
