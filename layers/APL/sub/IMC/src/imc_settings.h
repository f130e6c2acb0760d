// imc_settings.h - the setting services: how screens, remote commands and
// the measurement procedures read and change the measurement setup.
//
// IMC_fcGet... reads the setup in focus (the recalled dataset's while one
// is shown), IMC_msGet... the live setup. IMC_msSet... writes the live
// setup, after rounding and clamping the value, through the raw setter
// (which notifies the field's report) and returns what it did with the
// value asked for as an IMC_SET_STATUS in the low 16 bits. Setters without
// a rule of their own store the value unchanged and return IMC_SET_OK.
#pragma once

#include <cstdint>

#include "imc_setup.h"

using IMC_SET_STATUS = std::uint32_t;
inline constexpr IMC_SET_STATUS IMC_SET_OK = 0;
inline constexpr IMC_SET_STATUS IMC_SET_MIN_REACHED = 1;
inline constexpr IMC_SET_STATUS IMC_SET_MAX_REACHED = 2;
inline constexpr IMC_SET_STATUS IMC_SET_CENTER_CHANGED = 3;
inline constexpr IMC_SET_STATUS IMC_SET_SPAN_CHANGED = 4;
inline constexpr IMC_SET_STATUS IMC_SET_START_CHANGED = 5;
inline constexpr IMC_SET_STATUS IMC_SET_STOP_CHANGED = 6;

// The mark of a missing measured level: a reference-level setter ignores it.
inline constexpr double IMC_NO_LEVEL = 1e33;

// ---------------------------------------------------------------------------
// Measurement type and indicator bits

std::int32_t IMC_fcGetMeasurementType();
std::int32_t IMC_msGetMeasurementType();
IMC_SET_STATUS IMC_msSetMeasurementType(std::int32_t type);

std::uint8_t IMC_fcGetRbwNotCoupled();
std::uint8_t IMC_fcGetVbwNotCoupled();
std::uint8_t IMC_fcGetSweepTimeNotCoupled();
std::uint8_t IMC_fcGetRefOffsetIsActive();
std::uint8_t IMC_fcGetDeviatesFromStandard();
IMC_SET_STATUS IMC_msSetRbwNotCoupled(std::uint8_t flag);
IMC_SET_STATUS IMC_msSetVbwNotCoupled(std::uint8_t flag);
IMC_SET_STATUS IMC_msSetSweepTimeNotCoupled(std::uint8_t flag);
IMC_SET_STATUS IMC_msSetRefOffsetIsActive(std::uint8_t flag);
IMC_SET_STATUS IMC_msSetDeviatesFromStandard(std::uint8_t flag);

// ---------------------------------------------------------------------------
// Amplitude

// The reference level in the setup's unit as shown: V and W to 4
// significant digits, the dB units up to VSWR rounded up to a whole
// number, within -80..+20 dBm converted into the unit and rounded inwards.
double IMC_fcGetRefLevel();
double IMC_msGetRefLevel();
// The same without rounding or limits.
double IMC_fcGetRefLevelExact();
double IMC_msGetRefLevelExact();
// In the current unit; clamped to -80..+20 dBm (with RF input and offset).
// IMC_NO_LEVEL is ignored.
IMC_SET_STATUS IMC_msSetRefLevel(double value);
double IMC_fcGetRefOffset();
// dB to 0.1, within -100..100.
IMC_SET_STATUS IMC_msSetRefOffset(double offset);
std::int32_t IMC_fcGetRange();
// The VSWR ranges (5, 6) also select the RF input 0.
IMC_SET_STATUS IMC_msSetRange(std::int32_t range);
std::int32_t IMC_fcGetUnit();
IMC_SET_STATUS IMC_msSetUnit(std::int32_t unit);
std::int32_t IMC_fcGetRfInput();
IMC_SET_STATUS IMC_msSetRfInput(std::int32_t input);

// ---------------------------------------------------------------------------
// Bandwidths: RBW index 0..6 = 1, 3, 10, 30, 100, 300 kHz, 1 MHz; VBW index
// 0..11 = 10, 30, 100, 300 Hz, 1, 3, 10, 30, 100, 300 kHz, 1, 3 MHz.

double IMC_GetRbwFromIndex(std::int32_t index);
double IMC_GetVbwFromIndex(std::int32_t index);
double IMC_fcGetRbw();
double IMC_msGetRbw();
double IMC_fcGetVbw();
double IMC_msGetVbw();
std::int32_t IMC_fcGetRbwIndex();
std::int32_t IMC_msGetRbwIndex();
std::int32_t IMC_fcGetVbwIndex();
std::int32_t IMC_msGetVbwIndex();
// The nearest step (by the geometric middles); below 1 kHz / 10 Hz the
// smallest with IMC_SET_MIN_REACHED, above 1 MHz / 3 MHz the largest with
// IMC_SET_MAX_REACHED.
IMC_SET_STATUS IMC_msSetRbw(double hz);
IMC_SET_STATUS IMC_msSetVbw(double hz);
std::uint8_t IMC_fcGetAutoRbwIsActive();
std::uint8_t IMC_msGetAutoRbwIsActive();
IMC_SET_STATUS IMC_msSetAutoRbwIsActive(std::uint8_t flag);
std::uint8_t IMC_fcGetAutoVbwIsActive();
std::uint8_t IMC_msGetAutoVbwIsActive();
IMC_SET_STATUS IMC_msSetAutoVbwIsActive(std::uint8_t flag);
// Whether the user chose the RBW by hand (not part of the setup).
std::uint8_t IMC_GetRbwManualByUser();
void IMC_SetRbwManualByUser(std::uint8_t manual);

// ---------------------------------------------------------------------------
// Sweep and trigger

std::int32_t IMC_fcGetSweepMode();
IMC_SET_STATUS IMC_msSetSweepMode(std::int32_t mode);
std::uint8_t IMC_fcGetAutoSweepTimeIsActive();
IMC_SET_STATUS IMC_msSetAutoSweepTimeIsActive(std::uint8_t flag);
double IMC_fcGetSweepTime();
double IMC_msGetSweepTime();
// Seconds, to 3 significant digits: in zero span from the engine's minimum
// for the RBW and VBW (at least 1 ms) to 100 s on a 0.1 ms grid, in a span
// from its minimum (at least 0.1 s) to 1000 s on a 1 ms grid.
IMC_SET_STATUS IMC_msSetSweepTime(double seconds);
std::uint8_t IMC_fcGetTriggerLevel();
// Per cent of the display height, 0..100.
IMC_SET_STATUS IMC_msSetTriggerLevel(std::int8_t percent);
double IMC_fcGetTriggerDelay();
// Seconds to 10 µs and 2 significant digits, within 0..100 s.
IMC_SET_STATUS IMC_msSetTriggerDelay(double seconds);
std::int32_t IMC_fcGetTriggerMode();
IMC_SET_STATUS IMC_msSetTriggerMode(std::int32_t mode);

// ---------------------------------------------------------------------------
// Trace

std::uint8_t IMC_msGetShowMemoryIsActive();
IMC_SET_STATUS IMC_msSetShowMemoryIsActive(std::uint8_t flag);
std::int32_t IMC_fcGetTraceMode();
IMC_SET_STATUS IMC_msSetTraceMode(std::int32_t mode);
std::int32_t IMC_fcGetDetector();
IMC_SET_STATUS IMC_msSetDetector(std::int32_t detector);

// ---------------------------------------------------------------------------
// Power sensor

double IMC_fcGetPowerSensorFreq();
// Hz to 10 Hz, within 10 Hz..7 GHz.
IMC_SET_STATUS IMC_msSetPowerSensorFreq(double hz);
std::int32_t IMC_fcGetPowerUnit();
IMC_SET_STATUS IMC_msSetPowerUnit(std::int32_t unit);
// dB to 0.1, within -100..100.
double IMC_fcGetPowerReference();
IMC_SET_STATUS IMC_msSetPowerReference(double db);
double IMC_fcGetPowerOffset();
IMC_SET_STATUS IMC_msSetPowerOffset(double db);
std::int32_t IMC_fcGetPowerMeasTime();
IMC_SET_STATUS IMC_msSetPowerMeasTime(std::int32_t time);

// Zeroing and errors of the sensor: whether the last zeroing succeeded,
// the last error code, and the function the user interface has called
// with an error's code while no zeroing runs (null: none).
using IMC_POWER_SENSOR_ERROR_CALLBACK = void (*)(std::int32_t code);
std::uint8_t IMC_IsPowerSensorZeroOk();
std::int32_t IMC_GetPowerSensorError();
void IMC_SetPowerSensorErrorCallback(IMC_POWER_SENSOR_ERROR_CALLBACK callback);

// ---------------------------------------------------------------------------
// Action requests: each notifies its action report, and the active
// measurement procedure performs the action and notifies the ready report.

// IMC_REPORT_ACTION_START; a VSWR range first becomes 5 dB/DIV (1).
void IMC_msStartTransmissionCal();
void IMC_msAbortTransmissionCal();     // IMC_REPORT_ACTION_ABORT
void IMC_msStartOpenCal();             // IMC_REPORT_ACTION_START2
void IMC_msAbortOpenCal();             // IMC_REPORT_ACTION_ABORT2
void IMC_msStartShortCal();            // IMC_REPORT_ACTION_START3
void IMC_msAbortShortCal();            // IMC_REPORT_ACTION_ABORT3
void IMC_msStartDtfCal();              // IMC_REPORT_ACTION_START
void IMC_msAbortDtfCal();              // IMC_REPORT_ACTION_ABORT
void IMC_msStartDtfLoadCal();          // IMC_REPORT_ACTION_START3
void IMC_msAbortDtfLoadCal();          // IMC_REPORT_ACTION_ABORT3
void IMC_msStartChannelPowerLevelAdjust();  // IMC_REPORT_ACTION_START
void IMC_msAbortChannelPowerLevelAdjust();  // IMC_REPORT_ACTION_ABORT
void IMC_msStartTdmaLevelAdjust();     // IMC_REPORT_ACTION_START
void IMC_msAbortTdmaLevelAdjust();     // IMC_REPORT_ACTION_ABORT
// Clears the zero result, marks zeroing as running, IMC_REPORT_ACTION_START.
void IMC_msStartPowerSensorZeroing();
// Clears result and running mark; IMC_REPORT_ACTION_ABORT, then _READY.
void IMC_msAbortPowerSensorZeroing();

// ---------------------------------------------------------------------------
// Calibration states (IMC_CAL_STATE)

std::int32_t IMC_fcGetTransmissionCalState();
IMC_SET_STATUS IMC_msSetTransmissionCalState(std::int32_t state);
std::int32_t IMC_fcGetReflectionCalState();
IMC_SET_STATUS IMC_msSetReflectionCalState(std::int32_t state);
std::int32_t IMC_fcGetDtfCalState();
IMC_SET_STATUS IMC_msSetDtfCalState(std::int32_t state);
