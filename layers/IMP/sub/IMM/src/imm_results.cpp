// imm_results.cpp - the sweep's other results: the counted frequency, the
// power-sensor readings and events, and the end of the sweep list.
#include <bit>
#include <cmath>
#include <cstddef>

#include "dob.h"
#include "idh.h"
#include "imm_local.h"
#include "lib_time.h"

namespace {

// Readings at or below this power (W) show the bottom of the scale.
constexpr double kMinPowerW = 1e-12;
constexpr double kBottomDbm = -80.0;
constexpr float kNoBarLevel = 1e33f;

void results_Stamp(DOB_HANDLE hObject) {
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hObject, &now);
}

}  // namespace

void IMM_HandleSweepListEnd() {
  const IMM_PROC psfSweepEnd = imm_State().psfSweepEnd;
  if (psfSweepEnd != NULL) psfSweepEnd();
}

void IMM_HandleAudioSampler(std::uint8_t) {}

void IMM_HandleFreqCount(double frequency, std::uint8_t failed) {
  const DOB_HANDLE hMarker = imm_State().hMarkerDob;
  if (hMarker == NULL) return;
  IDH_WaitDataObject(hMarker);
  IDH_ProducerLockDataObject(hMarker);
  DOB_MrkSetCountFrequency(hMarker, (failed != 0) ? DOB_MRK_NO_COUNT : frequency);
  DOB_SetStatusFlag(hMarker, failed);
  results_Stamp(hMarker);
  IDH_ProducerUnlockDataObject(hMarker);
  IDH_DispatchDataObject(hMarker);
}

void IMM_HandlePowerResult(std::uint8_t valid, std::int32_t reading) {
  const DOB_HANDLE hSensor = imm_State().hPowerSensorDob;
  if (hSensor == NULL) return;
  // The sensor sends the reading as the 32 bits of a float in W; a pattern
  // that is no finite number counts as no reading.
  const double power = std::bit_cast<float>(reading);
  const bool usable = (valid != 0) && std::isfinite(power);
  IDH_WaitDataObject(hSensor);
  IDH_ProducerLockDataObject(hSensor);
  DOB_SetStatusFlag(hSensor, 1);
  if (usable) {
    const double p = std::fabs(power);
    const double dbm = (p > kMinPowerW) ? 10.0 * std::log10(p) + 30.0 : kBottomDbm;
    DOB_PwrsSetLevel(hSensor, static_cast<LIB_LEVEL>(dbm * FACTOR_DB));
    DOB_PwrsSetBarLevel(hSensor, static_cast<float>(dbm));
  } else {
    DOB_PwrsSetLevel(hSensor, INT32_MAX);
    DOB_PwrsSetBarLevel(hSensor, kNoBarLevel);
  }
  results_Stamp(hSensor);
  IDH_ProducerUnlockDataObject(hSensor);
  IDH_DispatchDataObject(hSensor);
}

void IMM_HandlePowerZeroed() {
  const IMM_PROC psfZeroing = imm_State().psfZeroing;
  if (psfZeroing != NULL) psfZeroing();
}

void IMM_HandlePowerError(std::uint16_t code) {
  const IMM_ERROR_PROC psfError = imm_State().psfError;
  if (psfError != NULL) psfError(code);
}
