// imc_power_sensor.cpp - setting services of the power sensor, its zeroing
// and errors, and the action requests of the procedures.
//
// The zeroing and error callbacks run in the sweep engine's task; the
// marks they set are single bytes and words that the user interface reads
// on the report they notify.
#include "imc_local.h"
#include "imc_settings_local.h"
#include "imc_util.h"

namespace {
std::uint8_t sZeroingRunning = 0;
std::int32_t sPowerSensorError = 0;
IMC_POWER_SENSOR_ERROR_CALLBACK sErrorCallback = nullptr;
}  // namespace

double IMC_fcGetPowerSensorFreq() { return imc_GetPowerSensorFreq(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetPowerSensorFreq(double hz) {
  imc_SetPowerSensorFreq(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(hz, 10.0, 0), 10.0, 7e9));
  return imc_LimitStatus(hz, 10.0, 7e9);
}

std::int32_t IMC_fcGetPowerUnit() { return imc_GetPowerUnit(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetPowerUnit(std::int32_t unit) {
  imc_SetPowerUnit(IMC_SETUP_MEASURE, unit);
  return IMC_SET_OK;
}

double IMC_fcGetPowerReference() { return imc_GetPowerReference(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetPowerReference(double db) {
  imc_SetPowerReference(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(db, 0.1, 0), -100.0, 100.0));
  return imc_LimitStatus(db, -100.0, 100.0);
}

double IMC_fcGetPowerOffset() { return imc_GetPowerOffset(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetPowerOffset(double db) {
  imc_SetPowerOffset(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(db, 0.1, 0), -100.0, 100.0));
  return imc_LimitStatus(db, -100.0, 100.0);
}

std::int32_t IMC_fcGetPowerMeasTime() { return imc_GetPowerMeasTime(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetPowerMeasTime(std::int32_t time) {
  imc_SetPowerMeasTime(IMC_SETUP_MEASURE, time);
  return IMC_SET_OK;
}

std::uint8_t IMC_IsPowerSensorZeroOk() { return imc_GetZeroingState(); }
std::int32_t IMC_GetPowerSensorError() { return sPowerSensorError; }
void IMC_SetPowerSensorErrorCallback(IMC_POWER_SENSOR_ERROR_CALLBACK callback) {
  sErrorCallback = callback;
}

void imc_InitPowerSensorZeroing() {
  imc_SetZeroingState(0);
  sZeroingRunning = 0;
  sPowerSensorError = 0;
}

// A zeroing aborted in the same notification pass that started it still
// finishes in the sensor; its late answer must not count as a result.
void imc_PowerSensorZeroReady() {
  if (sZeroingRunning == 0) return;
  imc_SetZeroingState(1);
  sZeroingRunning = 0;
  imc_Notify(IMC_REPORT_ACTION_READY);
}

// The callback is optional: the user interface installs it when it starts.
void imc_PowerSensorError(std::int32_t code) {
  sPowerSensorError = code;
  imc_SetZeroingState(0);
  if (sZeroingRunning == 0 && sErrorCallback != nullptr) sErrorCallback(code);
  sZeroingRunning = 0;
  imc_Notify(IMC_REPORT_POWER_SENSOR_ERROR);
}

void IMC_msStartPowerSensorZeroing() {
  imc_SetZeroingState(0);
  sZeroingRunning = 1;
  imc_Notify(IMC_REPORT_ACTION_START);
}

void IMC_msAbortPowerSensorZeroing() {
  imc_SetZeroingState(0);
  sZeroingRunning = 0;
  imc_Notify(IMC_REPORT_ACTION_ABORT);
  imc_Notify(IMC_REPORT_ACTION_READY);
}

void IMC_msStartTransmissionCal() {
  const std::int32_t range = imc_GetRange(IMC_SETUP_MEASURE);
  if (range == 5 || range == 6) IMC_msSetRange(1);
  imc_Notify(IMC_REPORT_ACTION_START);
}
void IMC_msAbortTransmissionCal() { imc_Notify(IMC_REPORT_ACTION_ABORT); }
void IMC_msStartOpenCal() { imc_Notify(IMC_REPORT_ACTION_START2); }
void IMC_msAbortOpenCal() { imc_Notify(IMC_REPORT_ACTION_ABORT2); }
void IMC_msStartShortCal() { imc_Notify(IMC_REPORT_ACTION_START3); }
void IMC_msAbortShortCal() { imc_Notify(IMC_REPORT_ACTION_ABORT3); }
void IMC_msStartDtfCal() { imc_Notify(IMC_REPORT_ACTION_START); }
void IMC_msAbortDtfCal() { imc_Notify(IMC_REPORT_ACTION_ABORT); }
void IMC_msStartDtfLoadCal() { imc_Notify(IMC_REPORT_ACTION_START3); }
void IMC_msAbortDtfLoadCal() { imc_Notify(IMC_REPORT_ACTION_ABORT3); }
void IMC_msStartChannelPowerLevelAdjust() { imc_Notify(IMC_REPORT_ACTION_START); }
void IMC_msAbortChannelPowerLevelAdjust() { imc_Notify(IMC_REPORT_ACTION_ABORT); }
void IMC_msStartTdmaLevelAdjust() { imc_Notify(IMC_REPORT_ACTION_START); }
void IMC_msAbortTdmaLevelAdjust() { imc_Notify(IMC_REPORT_ACTION_ABORT); }

void imc_TransmissionCalReady() { imc_Notify(IMC_REPORT_ACTION_READY); }
void imc_DtfCalReady() { imc_Notify(IMC_REPORT_ACTION_READY); }
void imc_ChannelPowerLevelAdjustReady() { imc_Notify(IMC_REPORT_ACTION_READY); }
void imc_TdmaLevelAdjustReady() { imc_Notify(IMC_REPORT_ACTION_READY); }
void imc_OpenCalReady() { imc_Notify(IMC_REPORT_ACTION_READY2); }
void imc_DtfCal2Ready() { imc_Notify(IMC_REPORT_ACTION_READY2); }
void imc_ShortCalReady() { imc_Notify(IMC_REPORT_ACTION_READY3); }
void imc_DtfLoadCalReady() { imc_Notify(IMC_REPORT_ACTION_READY3); }
