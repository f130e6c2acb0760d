// sac_exec.h - the sweep task "SACTASK": sweep list, commands, result
// blocks and audio control of the sweep engine (SAC). Included by sac.h.
//
// "SACTASK" runs every subsweep of every listed sweep through the data
// controller, down-converter and synthesizer, collects the trace samples in
// the sample interrupt and hands them in blocks to the sweep's trace-result
// callback. Between trace pieces it counts the frequency at the marker,
// demodulates audio or reads the power sensor.
//
// Other tasks command it through the event group "SacEvents" and wait for
// its acknowledgement: start, continue and zeroing return once the task
// has received the command; stop and hold return once the sweep is really
// stopped or held, so no result callback runs after them until the next
// start or continue.
#pragma once

#include <cstdint>

#include "krn.h"
#include "sac_sweep.h"

// ---------------------------------------------------------------------------
// Events of "SacEvents"

inline constexpr KRN_EVENT_FLAGS SAC_EV_START = 1;         // start the list afresh
inline constexpr KRN_EVENT_FLAGS SAC_EV_STOP = 2;          // stop
inline constexpr KRN_EVENT_FLAGS SAC_EV_HOLD = 4;          // hold where it is
inline constexpr KRN_EVENT_FLAGS SAC_EV_CONTINUE = 8;      // continue a held list
inline constexpr KRN_EVENT_FLAGS SAC_EV_COUNT_READY = 32;  // counted frequency computed
inline constexpr KRN_EVENT_FLAGS SAC_EV_SWEEP_DONE = 64;   // the data controller finished a piece
inline constexpr KRN_EVENT_FLAGS SWP_RES_AVAIL = 128;      // a burst of trace samples is due
inline constexpr KRN_EVENT_FLAGS SAC_EV_POW_RESULT = 256;  // a power-sensor reading arrived
inline constexpr KRN_EVENT_FLAGS SAC_EV_POW_ERROR = 512;   // a power-sensor error arrived
inline constexpr KRN_EVENT_FLAGS SAC_EV_ACK_DONE = 1024;   // a command has been handled
inline constexpr KRN_EVENT_FLAGS SAC_EV_ACK_RECEIVED = 2048;  // a command has been received

// ---------------------------------------------------------------------------
// Result block

// Bit of SAC_TRACE_RESULT::events: the down-converter reported an overload.
inline constexpr std::uint8_t SAC_RESULT_EV_OVERLOAD = 1;

// What the trace-result callback receives: nrOfSamples new points from
// point firstSample on. Each pointer points at element firstSample of its
// result array (301 values); the pointers the detector does not fill are
// null. The values stay valid until the next sweep overwrites them.
struct SAC_TRACE_RESULT {
  std::uint16_t firstSample;
  std::uint16_t nrOfSamples;      // at least 1
  std::int32_t detector;          // SAC_DETECTOR: 1 RMSCOUNT, 2 PEAKMINMAX, 3 SAMPLE, 4 PEAKMAX
  std::uint8_t events;            // since the previous block; SAC_RESULT_EV_OVERLOAD
  const std::int32_t* pSample;    // SAMPLE
  const std::int32_t* pPeakMax;   // PEAKMINMAX, PEAKMAX
  const std::int32_t* pPeakMin;   // PEAKMINMAX, PEAKMAX
  const std::int32_t* pRmsCount;  // RMSCOUNT: sub-samples per point
  const float* pRmsPower;         // RMSCOUNT
};

// Called without arguments each time the whole sweep list has been run.
using SAC_LIST_END_CALLBACK = void (*)();

// ---------------------------------------------------------------------------
// Sweep list (changed only while the task is idle)

void SAC_ClearSweepList();
void SAC_AddSweepToList(SAC_HANDLE hNewSweep);
// The list runs n times and then stops by itself; 0 runs it until stopped.
void SAC_SetNrOfSweeps(std::uint8_t n);
void SAC_SetSweepListEndCallback(SAC_LIST_END_CALLBACK pCallback);

// ---------------------------------------------------------------------------
// Commands (from other tasks; each waits for the task's acknowledgement)

void SAC_StartSweepList();
void SAC_StopSweepList();
void SAC_HoldSweep();
void SAC_ContinueSweep();
void SAC_ZeroPowerSensor();

// ---------------------------------------------------------------------------
// External trace data (remote control): five arrays of 301 values in the
// order sample, peak maximum, peak minimum, RMS count, RMS power that
// replace the measured values in every result block while enabled.

void SAC_SetExternalTraceData(const std::int32_t* pSample, const std::int32_t* pPeakMax,
                              const std::int32_t* pPeakMin, const std::int32_t* pRmsCount,
                              const float* pRmsPower);
// Enabled only when `enable` is set and all five arrays are given.
void SAC_EnableExternalTraceData(std::uint8_t enable);

// ---------------------------------------------------------------------------
// Audio control (instrument control). Type and output enable reprogram the
// audio path at once unless an audio or counter subsweep owns it.

void SAC_SetAudioDemodType(std::int32_t type);  // 0 or 1
void SAC_SetAudioOutputEnable(std::uint8_t enable);
void SAC_SetAudioVolume(std::uint8_t volume);
