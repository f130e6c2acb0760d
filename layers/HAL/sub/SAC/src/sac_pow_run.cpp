// sac_pow_run.cpp - the power-sensor subsweep and its bridge to the
// power-sensor protocol.
//
// The protocol runs in "PSPTASK" and reports through three callbacks; they
// store the reading or the error word here and post an event to "SacEvents",
// so the subsweep in "SACTASK" sees them at its next wait. The kernel runs
// one thread at a time and the events order the hand-over, so the bridge
// needs no lock.
#include "sac_pow.h"

#include <algorithm>

#include "cti.h"
#include "drv_misc.h"
#include "idb.h"
#include "lib_time.h"
#include "psp.h"

namespace {

constexpr UNSIGNED kDetectTicks = 5;
constexpr UNSIGNED kMeasureTicks = 1000;
constexpr std::uint16_t kErrorNoSensor = 2u << 8;
// A protocol that stays silent is reported as "no answer".
constexpr std::uint16_t kErrorNoAnswer = (1u << 8) | PSP_ERR_NO_ANSWER;
constexpr std::uint16_t kPowerOffPauseMs = 200;
constexpr UNSIGNED kPowerOffPauseTicks = kPowerOffPauseMs * KRN_TICKS_PER_SECOND / 1000u;

std::int32_t sPowReading = 0;
std::uint8_t sPowValid = 0;
std::uint16_t sPowError = 0;
LIB_TIME sEarliestPowStart{};

// Protocol callbacks (run in "PSPTASK").
void pow_OnResult(std::uint32_t reading) {
  sPowReading = static_cast<std::int32_t>(reading);
  sPowValid = 1;
  sac_PostEvents(SAC_EV_POW_RESULT);
}

void pow_OnError(std::uint8_t kind, std::uint8_t code) {
  sPowError = static_cast<std::uint16_t>(((kind != 0 ? 1u : 0u) << 8) | code);
  sac_PostEvents(SAC_EV_POW_ERROR);
}

void pow_OnZeroingReady() {
  const SAC_POWER_ZERO_PROC pZero = sac_QuerySamPowZeroProc(sac_CurrentSweep());
  if (pZero != nullptr) pZero();
}

void pow_ReportResult(std::uint8_t valid, std::int32_t reading) {
  const SAC_POWER_RESULT_PROC pResult = sac_QuerySamPowResultProc(sac_CurrentSweep());
  if (pResult != nullptr) pResult(valid, reading);
}

void pow_ReportError(std::uint16_t errorWord) {
  const SAC_POWER_ERROR_PROC pError = sac_QuerySamPowErrorProc(sac_CurrentSweep());
  if (pError != nullptr) pError(errorWord);
}

// Measurement mode off; the sensor may be switched on again 0.2 s later.
void sac_PowOff() {
  DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
  LIB_TIME now{};
  CTI_GetElapsedTime(&now);
  sEarliestPowStart = LIB_TimeAddMilliseconds(now, kPowerOffPauseMs);
}

void sac_StopPsp() {
  if (!PSP_IsRunning()) return;
  PSP_Stop();
  PSP_SetResultCallback(nullptr);
  PSP_SetErrorCallback(nullptr);
  PSP_SetZeroingReadyCallback(nullptr);
}

void pow_ClearReading() {
  sPowReading = 0;
  sPowValid = 0;
}

// Waits for a connected sensor and starts the protocol; false with the
// result when a stop or hold came first.
bool pow_Detect(SAC_SUBSWEEP hSub, sac_RunResult* pResult) {
  for (;;) {
    if (DRV_ProbeAuxInput() != 0) {
      PSP_SetUserSettings(sac_QueryPowFrequency(hSub),
                          static_cast<std::uint32_t>(sac_QueryPowMode(hSub)));
      pow_ClearReading();
      PSP_SetResultCallback(pow_OnResult);
      PSP_SetErrorCallback(pow_OnError);
      PSP_SetZeroingReadyCallback(pow_OnZeroingReady);
      PSP_Start();
      return true;
    }
    KRN_EVENT_FLAGS events = 0;
    const STATUS status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD | sac_ZERO_PSP, kDetectTicks,
                                         &events);
    sac_AssertWaitStatus(status);
    if (status != KRN_SUCCESS) continue;  // poll again
    if (events & SAC_EV_STOP) {
      sac_PowOff();
      *pResult = RUN_STOPPED;
      return false;
    }
    if (events & SAC_EV_HOLD) {
      *pResult = RUN_HELD;
      return false;
    }
    IDB_ASSERT_MSG(events & sac_ZERO_PSP, "events & sac_ZERO_PSP");
    sac_PostEvents(SAC_EV_ACK_RECEIVED);
    sPowError = kErrorNoSensor;
    pow_ReportError(sPowError);
  }
}

// The protocol failed or fell silent: the sensor is switched off, the error
// reported and the reading cleared.
sac_RunResult pow_EndWithError(std::uint16_t errorWord) {
  sac_StopPsp();
  sac_PowOff();
  pow_ReportError(errorWord);
  pow_ClearReading();
  pow_ReportResult(0, 0);
  return RUN_COMPLETED;
}

sac_RunResult pow_Measure() {
  for (;;) {
    KRN_EVENT_FLAGS events = 0;
    const STATUS status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD | sac_ZERO_PSP |
                                             SAC_EV_POW_RESULT | SAC_EV_POW_ERROR,
                                         kMeasureTicks, &events);
    if (status == KRN_TIMEOUT) return pow_EndWithError(kErrorNoAnswer);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
    if (events & SAC_EV_STOP) {
      sac_StopPsp();
      sac_PowOff();
      return RUN_STOPPED;
    }
    if (events & SAC_EV_POW_RESULT) pow_ReportResult(sPowValid, sPowReading);
    if (events & sac_ZERO_PSP) {
      sac_PostEvents(SAC_EV_ACK_RECEIVED);
      PSP_RequestZeroing();
    }
    if (events & SAC_EV_POW_ERROR) {
      // A hold that came with the error is kept for the next wait, so the
      // commander's hold is still carried out.
      if (events & SAC_EV_HOLD) sac_PostEvents(SAC_EV_HOLD);
      return pow_EndWithError(sPowError);
    }
    if (events & SAC_EV_HOLD) return RUN_HELD;
  }
}

}  // namespace

void sac_InitPowerBridge() {
  pow_ClearReading();
  sPowError = 0;
}

void sac_StartupPowerBridge() { sEarliestPowStart = LIB_TimeMake(0, 0); }

sac_RunResult sac_RunPowSubsweep(SAC_SUBSWEEP hSub, bool /*newStart*/) {
  IDB_ASSERT(sac_QuerySubsweepType(hSub) == SSWP_TYPE_POW);
  if (PSP_IsRunning()) {
    // A held subsweep continues with the protocol it left running.
    PSP_SetUserSettings(sac_QueryPowFrequency(hSub),
                        static_cast<std::uint32_t>(sac_QueryPowMode(hSub)));
    return pow_Measure();
  }
  // A clock set back since the sensor went off leaves the earliest start
  // far ahead: never pause longer than the pause is long.
  const UNSIGNED ticks = std::min(LIB_TimeTicksUntil(sEarliestPowStart), kPowerOffPauseTicks);
  if (ticks > 0) KRN_Sleep(ticks);
  DRV_SetMeasMode(DRV_MEAS_MODE_POWER_SENSOR);
  sac_RunResult result = RUN_COMPLETED;
  if (!pow_Detect(hSub, &result)) return result;
  return pow_Measure();
}

void sac_EndHeldPowSubsweep(SAC_SUBSWEEP /*hSub*/) {
  sac_StopPsp();
  sac_PowOff();
}
