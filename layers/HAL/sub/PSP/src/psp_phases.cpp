// psp_phases.cpp - phase routines of the PSP sub (power-sensor protocol).
#include "hal_subs.h"
#include "idb.h"
#include "psp_local.h"

// Leaves the protocol idle with no callbacks set; the divisor starts at 1 because proto_Measure
// takes a remainder by it, which zero would break.
void PSP_Init() {
  psp_TaskInit();
  psp_State& state = psp_GetState();
  state.pMeasResultCallBack = nullptr;
  state.pErrorCallBack = nullptr;
  state.pZeroingReadyCallBack = nullptr;
  state.mainState = MAIN_STATE_IDLE;
  state.userSettings = KRN_SEMAPHORE{};
  state.resultDivisor = 1;
}

void PSP_Startup() {
  psp_TaskStartup();
  // An initial count of 1 lets one task at a time hold the settings.
  const STATUS status =
      KRN_CreateSemaphore(&psp_GetState().userSettings, "userSettings", 1, KRN_FIFO);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void PSP_Background() {}

CONTROL_TYPE PSP_Calibrate(CONTROL_TYPE control) { return control; }

void PSP_Shutdown() {}
