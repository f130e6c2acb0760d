// sac_pow.cpp - the power-sensor subsweep.
//
// Without the power-sensor protocol no sensor is ever detected: the run
// waits a short while for a stop or hold and otherwise reports "no sensor"
// (error word 0x0200) through the sweep's error callback and completes.
#include "sac_pow.h"

#include "idb.h"

namespace {

constexpr UNSIGNED kDetectTicks = 5;
constexpr std::uint16_t kErrorNoSensor = 2u << 8;

}  // namespace

void sac_InitPowerBridge() {}

void sac_StartupPowerBridge() {}

sac_RunResult sac_RunPowSubsweep(SAC_SUBSWEEP hSub, bool) {
  IDB_ASSERT(sac_QuerySubsweepType(hSub) == SSWP_TYPE_POW);
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD, kDetectTicks, &events);
  IDB_ASSERT_MSG(
      (status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT) || (status == KRN_TIMEOUT),
      "(status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT) || (status == KRN_TIMEOUT)");
  if (events & SAC_EV_STOP) return RUN_STOPPED;
  if (events & SAC_EV_HOLD) return RUN_HELD;
  const SAC_POWER_ERROR_PROC pErrorProc = sac_QuerySamPowErrorProc(sac_CurrentSweep());
  if (pErrorProc != nullptr) pErrorProc(kErrorNoSensor);
  return RUN_COMPLETED;
}

void sac_EndHeldPowSubsweep(SAC_SUBSWEEP) {}
