// imc_settings_sweep.cpp - setting services of the sweep, the trigger, the
// trace and the calibration states.
#include <algorithm>

#include "imc_local.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "sac.h"

// Getters named fc read the setup in focus, which may be the recalled one, while those named ms
// and all the setters work on the live setup. Each setter ends in a raw accessor that stores the
// field and then notifies its report, even when the value is unchanged. Sweep time, trigger level
// and trigger delay are held within limits, and their status tells whether the request lay
// outside; the other setters store the value as given and return IMC_SET_OK.
std::int32_t IMC_fcGetSweepMode() { return imc_GetSweepMode(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetSweepMode(std::int32_t mode) {
  imc_SetSweepMode(IMC_SETUP_MEASURE, mode);
  return IMC_SET_OK;
}

std::uint8_t IMC_fcGetAutoSweepTimeIsActive() {
  return imc_GetAutoSweepTimeIsActive(IMC_SETUP_FOCUS);
}
IMC_SET_STATUS IMC_msSetAutoSweepTimeIsActive(std::uint8_t flag) {
  // Stores only the flag; the sweep time itself stays as it is here.
  imc_SetAutoSweepTimeIsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

double IMC_fcGetSweepTime() { return imc_GetSweepTime(IMC_SETUP_FOCUS); }
double IMC_msGetSweepTime() { return imc_GetSweepTime(IMC_SETUP_MEASURE); }

// The limits follow the live span and bandwidths at the moment of the call, so those must be set
// before a sweep time is checked against them.
imc_SWEEP_TIME_LIMITS imc_GetSweepTimeLimits() {
  const std::int32_t rbw = imc_GetRbwIndex(IMC_SETUP_MEASURE);
  const std::int32_t vbw = imc_GetVbwIndex(IMC_SETUP_MEASURE);
  imc_SWEEP_TIME_LIMITS limits{};
  if (IMC_msIsZeroSpan()) {
    limits = {.min = std::max(static_cast<double>(SAC_GetMinSweepTimeZeroSpan(rbw, vbw)), 0.001),
              .max = 100.0,
              .resolution = 0.0001};
  } else {
    limits = {.min = std::max(static_cast<double>(SAC_GetMinSweepTimeFreq(rbw, vbw)), 0.1),
              .max = 1000.0,
              .resolution = 0.001};
  }
  // Rounded up, since rounding to nearest could fall below what the engine can run: outside zero
  // span 0.2504 s becomes 0.251 s, not 0.250 s.
  limits.min = IMC_RoundUp(limits.min, limits.resolution, 3);
  IDB_ASSERT_MSG(limits.min < limits.max, "%s", "swt_min < swt_max");
  return limits;
}

double imc_HeldSweepTime(double seconds) {
  const imc_SWEEP_TIME_LIMITS limits = imc_GetSweepTimeLimits();
  // Clamping comes last, so rounding cannot carry the result past a limit.
  return imc_Clamp(IMC_Round(seconds, limits.resolution, 3), limits.min, limits.max);
}

IMC_SET_STATUS IMC_msSetSweepTime(double seconds) {
  const imc_SWEEP_TIME_LIMITS limits = imc_GetSweepTimeLimits();
  imc_SetSweepTime(IMC_SETUP_MEASURE, imc_HeldSweepTime(seconds));
  // Judged on the request before rounding: 2000 s outside zero span stores 1000 s and returns
  // IMC_SET_MAX_REACHED.
  return imc_LimitStatus(seconds, limits.min, limits.max);
}

std::uint8_t IMC_fcGetTriggerLevel() { return imc_GetTriggerLevel(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetTriggerLevel(std::int8_t percent) {
  IMC_SET_STATUS status = IMC_SET_OK;
  std::int32_t level = percent;
  if (level < 0) {
    level = 0;
    status = IMC_SET_MIN_REACHED;
  } else if (level > 100) {
    level = 100;
    status = IMC_SET_MAX_REACHED;
  }
  // The level is 0 to 100 by now, so the cast to unsigned cannot wrap a negative request.
  imc_SetTriggerLevel(IMC_SETUP_MEASURE, static_cast<std::uint8_t>(level));
  return status;
}

double IMC_fcGetTriggerDelay() { return imc_GetTriggerDelay(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetTriggerDelay(double seconds) {
  // Held in steps of 10 us; a negative delay is stored as 0.
  imc_SetTriggerDelay(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(seconds, 1e-5, 2), 0.0, 100.0));
  return imc_LimitStatus(seconds, 0.0, 100.0);
}

std::int32_t IMC_fcGetTriggerMode() { return imc_GetTriggerMode(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetTriggerMode(std::int32_t mode) {
  imc_SetTriggerMode(IMC_SETUP_MEASURE, mode);
  return IMC_SET_OK;
}

std::uint8_t IMC_msGetShowMemoryIsActive() { return imc_GetShowMemoryIsActive(IMC_SETUP_MEASURE); }
IMC_SET_STATUS IMC_msSetShowMemoryIsActive(std::uint8_t flag) {
  imc_SetShowMemoryIsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
std::int32_t IMC_fcGetTraceMode() { return imc_GetTraceMode(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetTraceMode(std::int32_t mode) {
  imc_SetTraceMode(IMC_SETUP_MEASURE, mode);
  return IMC_SET_OK;
}
std::int32_t IMC_fcGetDetector() { return imc_GetDetector(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetDetector(std::int32_t detector) {
  imc_SetDetector(IMC_SETUP_MEASURE, detector);
  return IMC_SET_OK;
}

std::int32_t IMC_fcGetTransmissionCalState() {
  return imc_GetTransmissionCalState(IMC_SETUP_FOCUS);
}
IMC_SET_STATUS IMC_msSetTransmissionCalState(std::int32_t state) {
  // All three calibration states notify IMC_REPORT_CAL_STATE, so a receiver must read them to
  // learn which one was set.
  imc_SetTransmissionCalState(IMC_SETUP_MEASURE, state);
  return IMC_SET_OK;
}
std::int32_t IMC_fcGetReflectionCalState() { return imc_GetReflectionCalState(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetReflectionCalState(std::int32_t state) {
  imc_SetReflectionCalState(IMC_SETUP_MEASURE, state);
  return IMC_SET_OK;
}
std::int32_t IMC_fcGetDtfCalState() { return imc_GetDtfCalState(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetDtfCalState(std::int32_t state) {
  imc_SetDtfCalState(IMC_SETUP_MEASURE, state);
  return IMC_SET_OK;
}
