// psp_state.cpp - the protocol's module state and the calls other tasks
// make: callbacks, zeroing request, user settings.
#include "idb.h"
#include "psp_local.h"

namespace {

// The single instance behind psp_GetState, shared by the task and the callers below.
psp_State sState{};

}  // namespace

psp_State& psp_GetState() { return sState; }

void PSP_SetResultCallback(PSP_RESULT_CALLBACK callback) { sState.pMeasResultCallBack = callback; }

void PSP_SetErrorCallback(PSP_ERROR_CALLBACK callback) { sState.pErrorCallBack = callback; }

void PSP_SetZeroingReadyCallback(PSP_ZEROING_READY_CALLBACK callback) {
  sState.pZeroingReadyCallBack = callback;
}

// Only raises a flag, which proto_Step looks at between measurements; several requests before that
// become one zeroing.
void PSP_RequestZeroing() { sState.zeroingRequested = 1; }

void PSP_SetUserSettings(double frequency, std::uint32_t time) {
  IDB_ASSERT_MSG(time < MEAS_TIME_MAX, "time < MEAS_TIME_MAX");
  // A NaN fails this comparison as well.
  IDB_ASSERT_MSG(frequency >= 0.0, "frequency >= 0.0");
  IDB_ASSERT_MSG(frequency <= 1.0e12, "frequency <= 1.0e12");
  STATUS status = KRN_ObtainSemaphore(&sState.userSettings, KRN_SUSPEND);
  IDB_ASSERT(status == KRN_SUCCESS);
  sState.frequency = frequency;
  sState.timeMode = time;
  // Raised under the semaphore together with both values; a second call before the task takes them
  // replaces the first pair.
  sState.areNewUserSettingsSet = 1;
  status = KRN_ReleaseSemaphore(&sState.userSettings);
  IDB_ASSERT(status == KRN_SUCCESS);
}

bool PSP_IsRunning() { return sState.mainState != MAIN_STATE_IDLE; }
