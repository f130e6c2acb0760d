// imm.h - result handling: the receiving end of the sweep task. The program
// model installs these callbacks on its sweep; for every burst of trace
// points they run the processing chain (level correction, detector
// conversion, normalisation, trace method, calibration store,
// distance-to-fault transform, marker update, channel power) and fill the
// trace, marker and power data objects, which the viewers consume.
//
// All callbacks run in the sweep task "SACTASK". The state below is written
// by the model's accept and the blocks' handlers in the application's tasks
// without a lock: real changes of handles, detector, method, mode and
// callbacks arrive only with accepts that stop the sweep list first.
#pragma once

#include <cstdint>

#include "dob.h"
#include "lib_level.h"

struct SAC_TRACE_RESULT;

// Instrument modes of the sense trace: how the chain treats the trace.
enum IMM_INSTR_MODE : std::int32_t {
  IMM_MODE_ANALYSER = 0,
  IMM_MODE_NORMALIZED = 1,       // less the stored tracking-generator reference
  IMM_MODE_DTF = 2,              // distance to fault, reference subtracted
  IMM_MODE_DTF_NO_REF = 3,       // distance to fault without reference subtraction
  IMM_MODE_CAL_OPEN = 4,         // store the reference
  IMM_MODE_CAL_CLOSED = 5,       // average the reference with the stored one
  IMM_MODE_CAL_SHORTVSWR_DTF = 6,
  IMM_MODE_CAL_SHORTCPLR_DTF = 7,
  IMM_MODE_CAL_LOAD_DTF = 8,
};

// Points of every row of the chain.
inline constexpr std::uint32_t IMM_NR_OF_POINTS = 301;

// ---------------------------------------------------------------------------
// Callbacks installed on the sweep

// A burst of trace points; isLast is 1 for the block that completes the
// sweep. Returns 0.
std::int32_t IMM_HandleTraceResult(const SAC_TRACE_RESULT* pResults, std::uint8_t isLast);
// The sweep list has run through: calls the sweep-end callback when set.
void IMM_HandleSweepListEnd();
// A counted frequency in Hz; failed is non-zero when the count failed.
void IMM_HandleFreqCount(double frequency, std::uint8_t failed);
// Audio demodulation started (1) or ended (0): nothing to do.
void IMM_HandleAudioSampler(std::uint8_t active);
// A power-sensor reading: the 32 bits of a float in W, used when valid.
void IMM_HandlePowerResult(std::uint8_t valid, std::int32_t reading);
// Zeroing of the sensor has finished: calls the zeroing callback when set.
void IMM_HandlePowerZeroed();
// A power-sensor error word (kind in the high byte, code in the low byte):
// calls the error callback when set.
void IMM_HandlePowerError(std::uint16_t code);

// ---------------------------------------------------------------------------
// State, written at accept

// The objects to fill; a null marker, power or power-sensor handle skips
// that object.
void IMM_SetTraceDob(DOB_HANDLE hTraceDob);
void IMM_SetMarkerDob(DOB_HANDLE hMarkerDob);
void IMM_SetPowerDob(DOB_HANDLE hPowerDob);
void IMM_SetPowerSensorDob(DOB_HANDLE hPowerSensorDob);
DOB_HANDLE IMM_GetTraceDob();
DOB_HANDLE IMM_GetMarkerDob();
DOB_HANDLE IMM_GetPowerDob();
DOB_HANDLE IMM_GetPowerSensorDob();
// SAC_DETECTOR of the sweep.
void IMM_SetDetector(std::int32_t detector);
std::int32_t IMM_GetDetector();
// IBB_TRACE_METHOD.
void IMM_SetMethod(std::int32_t method);
std::int32_t IMM_GetMethod();
// IMM_INSTR_MODE.
void IMM_SetInstrumentMode(std::int32_t instrMode);
std::int32_t IMM_GetInstrumentMode();
// True in the distance-to-fault modes (2, 3, 6, 7, 8).
bool IMM_IsDtfMode();
// The trace's status flag stays set while this is set.
void IMM_SetUncalibrated(std::uint8_t uncalibrated);
// The next complete sweep is written as clear/write.
void IMM_SetRestart(std::uint8_t restart);
// A restart is not yet followed by a complete sweep: the trace still holds
// points of the settings before it.
bool IMM_IsRestartPending();
// A reset of trace and markers is not yet followed by a complete sweep.
void IMM_SetResetPending(std::uint8_t resetPending);
bool IMM_IsResetPending();

// Callback without arguments (sweep end, sensor zeroing finished).
using IMM_PROC = void (*)();
// Callback of the power-sensor error word (kind in the high byte, code in
// the low byte).
using IMM_ERROR_PROC = void (*)(std::int32_t code);
// Called when the sweep list has run through, when the sensor's zeroing
// has finished, with a sensor error word; null for none.
void IMM_SetSweepEndCallback(IMM_PROC psfSweepEnd);
// Called once, from the sweep task, when the trace object holds the first
// complete sweep after a restart; null for none.
void IMM_SetRestartSweptCallback(IMM_PROC psfRestartSwept);
void IMM_SetZeroingCallback(IMM_PROC psfZeroing);
void IMM_SetErrorCallback(IMM_ERROR_PROC psfError);

// The stored tracking-generator references (IMM_NR_OF_POINTS levels each):
// index 0 for the upper row, 1 for the lower row. Written by the
// calibration modes and by the distance-to-fault preparation, read in the
// normalised mode.
LIB_LEVEL* IMM_GetNormalizationTable(std::uint32_t index);
