// sac_sweep.h - sweep objects of the sweep engine (SAC). Included by sac.h.
//
// A sweep object describes one measurement completely: the input (RF or the
// external power sensor), the receiver settings, the trace to measure, the
// samplers at the marker (frequency counter, audio demodulation), the power
// sensor, the trigger and the tracking generator. The program model fills
// it through the setters and calls SAC_CheckSweep, which validates it and
// cuts it into the ordered list of subsweeps that "SACTASK" runs.
//
// States: a created object is UNDER_CONSTRUCTION; the check builds it
// (READY); the sweep task locks it while running (LOCKED) and holds it
// (HELD). Build setters are legal only in UNDER_CONSTRUCTION and READY and
// force a full build at the next check. Hold setters are legal in every
// state but LOCKED and IDLE: on a HELD sweep they mark it CHANGED, and the
// next check only rebuilds what the hardware can take while held.
//
// Every misuse (wrong state, handle, value out of range, inconsistent
// samplers, sweep time below the minimum) is a fatal assertion; no call
// returns a status.
#pragma once

#include <cstdint>

#include "drv_dcon.h"

// ---------------------------------------------------------------------------
// Handles and limits

using SAC_HANDLE = std::uint8_t;  // hSweep
inline constexpr SAC_HANDLE SAC_MAX_NR_SWEEPS = 1;
inline constexpr SAC_HANDLE SAC_ILLEGAL_SWEEP_HANDLE = 1;

// Points of a trace.
inline constexpr std::uint16_t MAX_TRACE_LENGTH = 301;
// Highest frequency of the synthesizer, Hz.
inline constexpr std::uint32_t MAX_FREQUENCY = 3000000000u;

// ---------------------------------------------------------------------------
// Values of the sweep object's fields

// Sweep states (SWP_STATE).
enum SWP_STATE : std::int32_t {
  SWP_STATE_IDLE = 0,                // free record
  SWP_STATE_UNDER_CONSTRUCTION = 1,  // settings changed, full build needed
  SWP_STATE_READY = 2,               // built
  SWP_STATE_LOCKED = 3,              // the sweep task runs it
  SWP_STATE_HELD = 4,                // the sweep task holds it
  SWP_STATE_CHANGED = 5,             // held, and a hold setter changed it
};

// Input source.
inline constexpr std::int32_t INPUTSOURCE_RF = 0;           // a trace is measured
inline constexpr std::int32_t INPUTSOURCE_POWERSENSOR = 1;  // the power sensor is read

// Detector of the trace sampler (SAC_DETECTOR).
enum SAC_DETECTOR : std::int32_t {
  SAC_DETECTOR_ALL = 0,
  SAC_DETECTOR_RMSCOUNT = 1,
  SAC_DETECTOR_PEAKMINMAX = 2,
  SAC_DETECTOR_SAMPLE = 3,
  SAC_DETECTOR_PEAKMAX = 4,
};
// A subsweep's detector before one is given.
inline constexpr std::int32_t SAC_DETECTOR_NONE = 5;

// Sweep modes: SWP_MODE_FREQ (frequency sweep) and SWP_MODE_TIME (zero
// span) come from drv_dcon.h; the trigger limits TRIG_DELAY_MAX,
// TRIG_CONDITION_MAX, TRIG_EDGE_MAX and TRIG_LEVEL_HIGH as well.

// Trigger sources.
inline constexpr std::int32_t SAC_TRIGGER_FREE_RUN = 0;
inline constexpr std::int32_t SAC_TRIGGER_VIDEO = 1;
inline constexpr std::int32_t SAC_TRIGGER_EXTERNAL = 2;

// Segmentation choice (SAC_SetSegmentation).
inline constexpr std::int32_t SAC_SEG_COARSE = 0;
inline constexpr std::int32_t SAC_SEG_FINE = 1;
inline constexpr std::int32_t SAC_SEG_AUTO = 2;

// ---------------------------------------------------------------------------
// Callbacks. All but the power zero callback run in "SACTASK"; a missing
// callback is a null pointer.

struct SAC_TRACE_RESULT;

// A block of trace results; isLast is 1 for the block that completes the
// sweep. The returned status is ignored.
using SAC_TRACE_RESULT_CALLBACK = std::int32_t (*)(const SAC_TRACE_RESULT* pResult,
                                                   std::uint8_t isLast);
// The counted frequency in Hz (-1.0 when the count did not complete) and
// whether the down-converter was overloaded.
using SAC_FREQ_COUNT_CALLBACK = void (*)(double frequency, std::uint8_t overload);
// 1 when audio demodulation at the marker starts, 0 when it ends.
using SAC_AUDIO_CALLBACK = void (*)(std::uint8_t active);
// A power-sensor reading.
using SAC_POWER_RESULT_PROC = void (*)(std::uint8_t valid, std::int32_t reading);
// Zeroing of the power sensor has finished (runs in the protocol's task).
using SAC_POWER_ZERO_PROC = void (*)();
// A power-sensor error word: kind in the high byte, code in the low byte.
using SAC_POWER_ERROR_PROC = void (*)(std::uint16_t errorWord);

// ---------------------------------------------------------------------------
// Life cycle

// Takes the free record, fills it from the default template (zero span at
// 100 Hz, 301 points, burst 301, RBW index 6, VBW index 11, attenuation
// index 3, free run, no sampler enabled) and returns its handle (always 0).
SAC_HANDLE SAC_CreateSweep();
// Releases the sweep's subsweeps and frees the record; legal in
// UNDER_CONSTRUCTION and READY.
void SAC_DestroySweep(SAC_HANDLE hSweep);
// Validates the sweep and builds (UNDER_CONSTRUCTION to READY) or rebuilds
// (CHANGED to HELD) its subsweeps; READY and HELD need nothing.
void SAC_CheckSweep(SAC_HANDLE hSweep);

// ---------------------------------------------------------------------------
// Build setters (legal in UNDER_CONSTRUCTION and READY; the sweep needs a
// full build afterwards)

void SAC_SetInput(SAC_HANDLE hSweep, std::int32_t input);
void SAC_SetRbw(SAC_HANDLE hSweep, std::int32_t rbw);                    // index 0..6
void SAC_SetNonRmsDetect(SAC_HANDLE hSweep, std::int32_t nonRmsDetect);  // 1 unless RMSCOUNT
void SAC_SetVbw(SAC_HANDLE hSweep, std::int32_t vbw);                    // index 0..11
void SAC_SetTraceSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled);
void SAC_SetDetector(SAC_HANDLE hSweep, std::int32_t detector);  // SAC_DETECTOR
void SAC_SetSweepMode(SAC_HANDLE hSweep, std::int32_t sweepMode);
void SAC_SetSweepTime(SAC_HANDLE hSweep, float seconds);
void SAC_SetStartFrequency(SAC_HANDLE hSweep, double hz);
void SAC_SetStopFrequency(SAC_HANDLE hSweep, double hz);
void SAC_SetNrData(SAC_HANDLE hSweep, std::uint16_t nrData);  // at most MAX_TRACE_LENGTH
void SAC_SetDataBurstSize(SAC_HANDLE hSweep, std::uint16_t burstSize);
void SAC_SetTraceResultCallback(SAC_HANDLE hSweep, SAC_TRACE_RESULT_CALLBACK pCallback);
void SAC_SetFreqCountEnable(SAC_HANDLE hSweep, std::uint8_t enabled);
void SAC_SetFreqCountFrequency(SAC_HANDLE hSweep, double hz);
void SAC_SetFreqCountCallback(SAC_HANDLE hSweep, SAC_FREQ_COUNT_CALLBACK pCallback);
void SAC_SetAudioSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled);
void SAC_SetAudioSamplerDemodType(SAC_HANDLE hSweep, std::int32_t demodType);  // 0 or 1
void SAC_SetAudioSamplerFrequency(SAC_HANDLE hSweep, double hz);
void SAC_SetAudioSamplerTime(SAC_HANDLE hSweep, float seconds);
void SAC_SetAudioSamplerCallback(SAC_HANDLE hSweep, SAC_AUDIO_CALLBACK pCallback);
void SAC_SetPowerSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled);
void SAC_SetPowerResultProc(SAC_HANDLE hSweep, SAC_POWER_RESULT_PROC pProc);
void SAC_SetPowerZeroProc(SAC_HANDLE hSweep, SAC_POWER_ZERO_PROC pProc);
void SAC_SetPowerErrorProc(SAC_HANDLE hSweep, SAC_POWER_ERROR_PROC pProc);
void SAC_SetTrackingGeneratorEnable(SAC_HANDLE hSweep, std::uint8_t enabled);
void SAC_SetFrontendSubmode(SAC_HANDLE hSweep, std::int32_t submode);  // 0 or 1

// ---------------------------------------------------------------------------
// Hold setters (legal in every state but LOCKED and IDLE; on a HELD sweep
// only a rebuild follows)

void SAC_SetRfAttenuation(SAC_HANDLE hSweep, std::int32_t rfAttenuation);  // index 0..3
void SAC_SetIfGain(SAC_HANDLE hSweep, std::int32_t ifGain);                // index 0..3
void SAC_SetPowerSamplerFrequency(SAC_HANDLE hSweep, double hz);           // 0 .. 1e12
void SAC_SetPowerSamplerMode(SAC_HANDLE hSweep, std::int32_t mode);        // 0..2
void SAC_SetTriggerSource(SAC_HANDLE hSweep, std::int32_t source);         // 0, 1, 2
void SAC_SetTriggerLevelLow(SAC_HANDLE hSweep, std::int32_t level);        // raw level
void SAC_SetTriggerLevelHigh(SAC_HANDLE hSweep, std::int32_t level);       // raw level
void SAC_SetTriggerCondition(SAC_HANDLE hSweep, std::int32_t condition);
void SAC_SetTriggerLevelMode(SAC_HANDLE hSweep, std::int32_t levelMode);
void SAC_SetTriggerEdge(SAC_HANDLE hSweep, std::int32_t edge);       // 0 rising, 1 falling
void SAC_SetTriggerDelayMode(SAC_HANDLE hSweep, std::int32_t mode);  // below TRIG_DELAY_MAX
void SAC_SetTriggerDelay(SAC_HANDLE hSweep, float seconds);          // 0 .. 171.798

// ---------------------------------------------------------------------------
// Segmentation and minimum sweep times

// 0 forces the coarse segmentation table, 1 the fine one, any other value
// selects automatically (fine in zero span and below 300 kHz RBW). A
// created sweep 0 then needs a full build.
void SAC_SetSegmentation(std::int32_t choice);
// The shortest sweep time in seconds of a 301-point frequency sweep / zero-
// span sweep with these RBW and VBW indices.
float SAC_GetMinSweepTimeFreq(std::int32_t rbw, std::int32_t vbw);
float SAC_GetMinSweepTimeZeroSpan(std::int32_t rbw, std::int32_t vbw);
