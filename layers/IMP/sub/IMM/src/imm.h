// imm.h - result handling: the receiving end of the sweep task.
//
// The program model installs the callbacks below on its sweep object; the
// sweep task "SACTASK" calls them with raw results, and result handling
// turns them into the trace, marker and power data objects. The state
// setters are called at accept by the model and by the building blocks'
// handlers (application tasks); the callbacks read the state without a
// lock, because every change that matters to a running sweep arrives with an
// accept that stops the sweep list first.
#pragma once

#include <cstdint>

#include "dob.h"

struct SAC_TRACE_RESULT;

// Callback without arguments (sweep end, sensor zeroing finished).
using IMM_PROC = void (*)();
// Callback of the power-sensor error word (kind in the high byte, code in
// the low byte).
using IMM_ERROR_PROC = void (*)(std::int32_t code);

// ---------------------------------------------------------------------------
// Callbacks installed on the sweep (all run in "SACTASK")

// A block of trace results; isLast is 1 for the block that completes the
// sweep. Returns 0 (the sweep task ignores the status).
std::int32_t IMM_HandleTraceResult(const SAC_TRACE_RESULT* pResults, std::uint8_t isLast);
// The sweep list has run through: calls the sweep-end callback if set.
void IMM_HandleSweepListEnd();
// The counted frequency in Hz; failed is not 0 when the count failed.
void IMM_HandleFreqCount(double frequency, std::uint8_t failed);
// Audio demodulation at the marker starts (1) or ends (0).
void IMM_HandleAudioSampler(std::uint8_t active);

// ---------------------------------------------------------------------------
// State

// Objects to fill; a null marker, power or power-sensor handle skips that
// object.
void IMM_SetTraceDob(DOB_HANDLE hObject);
void IMM_SetMarkerDob(DOB_HANDLE hObject);
void IMM_SetPowerDob(DOB_HANDLE hObject);
void IMM_SetPowerSensorDob(DOB_HANDLE hObject);
DOB_HANDLE IMM_GetTraceDob();
// SAC_DETECTOR of the sweep.
void IMM_SetDetector(std::int32_t detector);
// Trace method: 0 CLEARWRITE, 1 AVERAGE, 2 MAXHOLD.
void IMM_SetMethod(std::int32_t method);
// Instrument mode of the sense trace (0 ANALYSER .. 8 CAL_LOAD_DTF).
void IMM_SetInstrumentMode(std::int32_t instrumentMode);
// The instrument mode is a distance-to-fault mode (2, 3, 6, 7 or 8).
bool IMM_IsDtfMode();
// The trace is marked uncalibrated while the flag is set.
void IMM_SetUncalibrated(std::uint8_t uncalibrated);
// The next complete sweep is written as CLEARWRITE.
void IMM_SetRestart(std::uint8_t restart);
// A reset of trace and markers is not yet followed by a complete sweep.
void IMM_SetResetPending(std::uint8_t resetPending);
bool IMM_IsResetPending();
// Called when the sweep list has run through; null for none.
void IMM_SetSweepEndCallback(IMM_PROC pProc);
// Called when the power sensor's zeroing has finished; null for none.
void IMM_SetZeroingCallback(IMM_PROC pProc);
// Called with the power-sensor error word; null for none.
void IMM_SetErrorCallback(IMM_ERROR_PROC pProc);
