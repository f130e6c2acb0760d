// mmm.h - the measurement program model.
//
// Instrument control describes a measurement as a set of building blocks
// (mbb.h), at most one per type, sets their parameters through the blocks'
// setters and then accepts the model. Every setter names a change item; the
// item's change class (by the sense trace's trace method) says how much the
// next accept must redo. Accept applies the highest class notified since the
// last accept and clears it:
//
//   0 nothing;
//   1 publish: hand the data-object handles and the uncalibrated flag to
//     result handling and run slot 1 of every created block;
//   2 hold the sweep, run slot 2 of every block, publish, check the sweep
//     and continue it;
//   3 stop the sweep list, run slots 3, 2 and 1, restart the list;
//   4 like 3 and also clear the trace and marker values (a restart in
//     single-sweep mode);
//   5 like 4 and rebuild the sweep object from scratch.
//
// The model owns the single sweep object of the sweep engine, installs the
// result callbacks of result handling (imm.h) on it, and holds the handles
// of the four data objects the processing chain fills.
//
// Setters, MMM_NotifyChange and MMM_Accept run in the application's tasks
// (instrument control, remote control) under "ISM_Sema" and take no lock of
// their own; the sweep task is reached only through the engine's
// acknowledged start, stop, hold and continue requests.
#pragma once

#include <cstdint>

#include "dob.h"

// ---------------------------------------------------------------------------
// Change items and classes

// What a setter changed. The comments name the setters that raise an item;
// items 0, 20 and 26 are raised by nothing, 31, 34 and 64 by settings no
// caller changes.
enum MMM_CHANGE_ITEM : std::int32_t {
  MMM_ITEM_NONE = 0,
  MMM_ITEM_BLOCK_DESTROYED = 1,          // MBB_Destroy
  MMM_ITEM_PROB_INPUT = 2,               // MBB_probSetInput
  MMM_ITEM_PROB_REF_OFFSET = 3,          // MBB_probSetRefOffset
  MMM_ITEM_PROB_RF_INPUT = 4,            // MBB_probSetRfInput (input impedance)
  MMM_ITEM_PROB_UNIT = 5,                // MBB_probSetUnit
  MMM_ITEM_COND_REF_LEVEL = 6,           // MBB_condSetRefLevel
  MMM_ITEM_COND_RANGE = 7,               // MBB_condSetRange, LINEAR on both sides or on none
  MMM_ITEM_COND_RBW = 8,                 // MBB_condSetRbw
  MMM_ITEM_COND_VBW = 9,                 // MBB_condSetVbw
  MMM_ITEM_COND_RANGE_LINEAR = 10,       // MBB_condSetRange into or out of LINEAR
  MMM_ITEM_TRIG_SOURCE = 11,             // MBB_trigSetSource
  MMM_ITEM_TRIG_LEVEL = 12,              // MBB_trigSetLevel
  MMM_ITEM_TRIG_DELAY = 13,              // MBB_trigSetDelay
  MMM_ITEM_STRA_DETECTOR = 14,           // MBB_straSetDetector
  MMM_ITEM_STRA_METHOD = 15,             // MBB_straSetMethod
  MMM_ITEM_STRA_ACQ_MODE = 16,           // MBB_straSetAcqMode
  MMM_ITEM_STRA_SWEEP_TIME = 17,         // MBB_straSetSweepTime
  MMM_ITEM_STRA_START_FREQ = 18,         // MBB_straSetStartFreq
  MMM_ITEM_STRA_STOP_FREQ = 19,          // MBB_straSetStopFreq
  MMM_ITEM_UNUSED_20 = 20,
  MMM_ITEM_SMRK_AUDIO_VOLUME = 21,       // MBB_smrkSetAudioVolume
  MMM_ITEM_SMRK_AUDIO_DEMOD = 22,        // marker moved while audio on; audio mode FM or AM
  MMM_ITEM_SMRK_AUDIO_ON = 23,           // MBB_smrkSetAudioEnable on
  MMM_ITEM_SMRK_AUDIO_OFF = 24,          // MBB_smrkSetAudioEnable off; audio mode OFF
  MMM_ITEM_SMRK_AUDIO_TIME = 25,         // MBB_smrkSetAudioTime
  MMM_ITEM_UNUSED_26 = 26,
  MMM_ITEM_SMRK_COUNTER_ON = 27,         // counter on; marker moved while the counter is on
  MMM_ITEM_SMRK_COUNTER_OFF = 28,        // MBB_smrkSetFreqCountEnable off
  MMM_ITEM_SMRK_MARKER_ENABLE = 29,      // MBB_smrkSetMarkerEnable
  MMM_ITEM_SMRK_MARKER_FREQ = 30,        // MBB_smrkSetMarkerFreq
  MMM_ITEM_SMRK_MARKER_POINT = 31,       // marker 1 set by trace point
  MMM_ITEM_SMRK_DELTA_ENABLE = 32,       // MBB_smrkSetDeltaEnable
  MMM_ITEM_SMRK_DELTA_FREQ = 33,         // MBB_smrkSetDeltaFreq
  MMM_ITEM_SMRK_DELTA_POINT = 34,        // delta marker set by trace point
  MMM_ITEM_TRACE_DOB = 35,               // MMM_SetTraceDob
  MMM_ITEM_MARKER_DOB = 36,              // MMM_SetMarkerDob
  MMM_ITEM_POWER_DOB = 37,               // MMM_SetPowerDob
  MMM_ITEM_POWER_SENSOR_DOB = 38,        // MMM_SetPowerSensorDob
  MMM_ITEM_SMRK_PEAK_NOISE = 39,         // MBB_smrkSetPeakNoise
  MMM_ITEM_CPWR_UNIT = 40,               // MBB_cpwrSetUnit
  MMM_ITEM_CPWR_ENABLE = 41,             // MBB_cpwrSetEnable
  MMM_ITEM_CPWR_BANDWIDTH = 42,          // MBB_cpwrSetBandwidth
  MMM_ITEM_CPWR_POWER_PERCENT = 43,      // MBB_cpwrSetPowerPercent
  MMM_ITEM_SMRK_NOISE_ENABLE = 44,       // MBB_smrkSetNoiseEnable
  MMM_ITEM_STRA_SWEEP_END_CALLBACK = 45, // MBB_straSetSweepEndCallback
  MMM_ITEM_TDMA_ENABLE = 46,             // MBB_tdmaSetEnable
  MMM_ITEM_TDMA_UNIT = 47,               // MBB_tdmaSetUnit
  MMM_ITEM_TDMA_START_TIME = 48,         // MBB_tdmaSetStartTime
  MMM_ITEM_TDMA_STOP_TIME = 49,          // MBB_tdmaSetStopTime
  MMM_ITEM_PWRS_ENABLE = 50,             // MBB_pwrsSetEnable
  MMM_ITEM_PWRS_FREQUENCY = 51,          // MBB_pwrsSetFrequency
  MMM_ITEM_PWRS_TIME_MODE = 52,          // MBB_pwrsSetTimeMode
  MMM_ITEM_PWRS_OFFSET = 53,             // MBB_pwrsSetOffset
  MMM_ITEM_PWRS_UNIT = 54,               // MBB_pwrsSetUnit
  MMM_ITEM_PWRS_RESTART = 55,            // MBB_pwrsRestart
  MMM_ITEM_PWRS_REFERENCE = 56,          // MBB_pwrsSetReference
  MMM_ITEM_PWRS_CALLBACKS = 57,          // MBB_pwrsSetZeroingCallback, MBB_pwrsSetErrorCallback
  MMM_ITEM_DTF_CABLE = 58,               // MBB_dtfSetCable
  MMM_ITEM_DTF_LENGTH = 59,              // MBB_dtfSetLength
  MMM_ITEM_DTF_THRESHOLD = 60,           // MBB_dtfSetThresholdEnable, MBB_dtfSetThreshold
  MMM_ITEM_TGEN_ENABLE = 61,             // MBB_tgenSetEnable
  MMM_ITEM_STRA_INSTRUMENT_MODE = 62,    // MBB_straSetInstrumentMode
  MMM_ITEM_UNCALIBRATED = 63,            // MMM_SetUncalibrated
  MMM_ITEM_TRIG_LEVEL_HOLD = 64,         // the trigger's level-hold flag
};
inline constexpr std::int32_t MMM_NR_OF_CHANGE_ITEMS = 65;

// How much an accept must redo.
enum MMM_CHANGE_CLASS : std::int32_t {
  MMM_CLASS_NONE = 0,
  MMM_CLASS_PUBLISH = 1,
  MMM_CLASS_HOLD = 2,
  MMM_CLASS_RESTART = 3,
  MMM_CLASS_RESET = 4,    // a restart that clears trace and markers (single sweep)
  MMM_CLASS_REBUILD = 5,  // a reset with a new sweep object
};

// ---------------------------------------------------------------------------
// Phases

// Pending class 0, sweep handle 0, the four data-object handles null, the
// sweep list not started.
void MMM_Init();
// Creates the sweep, makes it the only entry of the sweep list and installs
// the result callbacks of result handling on it.
void MMM_Startup();

// ---------------------------------------------------------------------------
// Changes and accept

// Raises the pending class to the class of the item in the column of the
// sense trace's trace method (CLEARWRITE without a sense-trace block); a
// method outside the table leaves it unchanged. An item outside 0..64 is an
// assertion.
void MMM_NotifyChange(MMM_CHANGE_ITEM item);
// Applies the pending class (see the top of this header) and clears it.
void MMM_Accept();

// ---------------------------------------------------------------------------
// Sweep list

// Starts the sweep list. Starting a list the model has already started is a
// programming error: the assertion "sSacSwpListIsStarted == FALSE" with the
// user interface's state text.
void MMM_StartSweep();
// Stop the sweep list (before a change of the measurement mode) and pause
// it (MMM_StartSweep resumes).
void MMM_StopSweep();
void MMM_PauseSweep();
// Whether the model has started the sweep list (and not stopped it since).
bool MMM_IsSweepListStarted();

// ---------------------------------------------------------------------------
// State

// Set by instrument control while the manual sweep time is below the
// minimum; handed to result handling at every accept (item 63).
void MMM_SetUncalibrated(std::uint8_t uncalibrated);
// The data objects the processing chain fills, or null (items 35 to 38).
void MMM_SetTraceDob(DOB_HANDLE hObject);
void MMM_SetMarkerDob(DOB_HANDLE hObject);
void MMM_SetPowerDob(DOB_HANDLE hObject);
void MMM_SetPowerSensorDob(DOB_HANDLE hObject);
DOB_HANDLE MMM_GetTraceDob();
DOB_HANDLE MMM_GetMarkerDob();
DOB_HANDLE MMM_GetPowerDob();
DOB_HANDLE MMM_GetPowerSensorDob();
// Handle of the model's sweep object (the building blocks program it).
std::uint8_t MMM_GetSweep();
