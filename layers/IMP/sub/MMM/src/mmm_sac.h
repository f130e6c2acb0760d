// mmm_sac.h - the sweep-engine calls of the program model and its
// building blocks.
//
// The model and the blocks reach the sweep engine only through this table
// of calls. In the firmware it holds the engine's own functions; a test of
// the model puts a recording table in its place, so it can check the calls
// that an accept makes without running the sweep task.
#pragma once

#include <cstdint>

#include "sac.h"

struct MMM_SAC_CALLS {
  // Life cycle and sweep list.
  SAC_HANDLE (*CreateSweep)();
  void (*DestroySweep)(SAC_HANDLE hSweep);
  void (*CheckSweep)(SAC_HANDLE hSweep);
  void (*ClearSweepList)();
  void (*AddSweepToList)(SAC_HANDLE hSweep);
  void (*SetNrOfSweeps)(std::uint8_t nrOfSweeps);
  void (*SetSweepListEndCallback)(SAC_LIST_END_CALLBACK pCallback);
  void (*StartSweepList)();
  void (*StopSweepList)();
  void (*HoldSweep)();
  void (*ContinueSweep)();
  void (*SetAudioOutputEnable)(std::uint8_t enable);
  // Callbacks.
  void (*SetTraceResultCallback)(SAC_HANDLE hSweep, SAC_TRACE_RESULT_CALLBACK pCallback);
  void (*SetFreqCountCallback)(SAC_HANDLE hSweep, SAC_FREQ_COUNT_CALLBACK pCallback);
  void (*SetAudioSamplerCallback)(SAC_HANDLE hSweep, SAC_AUDIO_CALLBACK pCallback);
  // Build setters.
  void (*SetInput)(SAC_HANDLE hSweep, std::int32_t input);
  void (*SetRbw)(SAC_HANDLE hSweep, std::int32_t rbw);
  void (*SetVbw)(SAC_HANDLE hSweep, std::int32_t vbw);
  void (*SetNonRmsDetect)(SAC_HANDLE hSweep, std::int32_t nonRmsDetect);
  void (*SetTraceSamplerEnable)(SAC_HANDLE hSweep, std::uint8_t enabled);
  void (*SetDetector)(SAC_HANDLE hSweep, std::int32_t detector);
  void (*SetSweepMode)(SAC_HANDLE hSweep, std::int32_t sweepMode);
  void (*SetSweepTime)(SAC_HANDLE hSweep, float seconds);
  void (*SetStartFrequency)(SAC_HANDLE hSweep, double hz);
  void (*SetStopFrequency)(SAC_HANDLE hSweep, double hz);
  void (*SetNrData)(SAC_HANDLE hSweep, std::uint16_t nrData);
  void (*SetDataBurstSize)(SAC_HANDLE hSweep, std::uint16_t burstSize);
  void (*SetFrontendSubmode)(SAC_HANDLE hSweep, std::int32_t submode);
  // Hold setters.
  void (*SetRfAttenuation)(SAC_HANDLE hSweep, std::int32_t rfAttenuation);
  void (*SetIfGain)(SAC_HANDLE hSweep, std::int32_t ifGain);
  void (*SetTriggerSource)(SAC_HANDLE hSweep, std::int32_t source);
  void (*SetTriggerEdge)(SAC_HANDLE hSweep, std::int32_t edge);
  void (*SetTriggerLevelHigh)(SAC_HANDLE hSweep, std::int32_t level);
  void (*SetTriggerLevelLow)(SAC_HANDLE hSweep, std::int32_t level);
  void (*SetTriggerCondition)(SAC_HANDLE hSweep, std::int32_t condition);
  void (*SetTriggerLevelMode)(SAC_HANDLE hSweep, std::int32_t levelMode);
  void (*SetTriggerDelayMode)(SAC_HANDLE hSweep, std::int32_t mode);
  void (*SetTriggerDelay)(SAC_HANDLE hSweep, float seconds);
};

// The calls in use.
const MMM_SAC_CALLS& MMM_Sac();
// Puts a table of calls in place of the sweep engine's (tests); null
// restores the engine's.
void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls);
