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
  // Frequency counter at the marker.
  void (*SetFreqCountEnable)(SAC_HANDLE hSweep, std::uint8_t enabled);
  void (*SetFreqCountFrequency)(SAC_HANDLE hSweep, double hz);
  // Audio demodulation: the output path in zero span, the sampler at the
  // marker in a frequency sweep.
  void (*SetAudioDemodType)(std::int32_t type);
  void (*SetAudioVolume)(std::uint8_t volume);
  void (*SetAudioSamplerEnable)(SAC_HANDLE hSweep, std::uint8_t enabled);
  void (*SetAudioSamplerFrequency)(SAC_HANDLE hSweep, double hz);
  void (*SetAudioSamplerDemodType)(SAC_HANDLE hSweep, std::int32_t type);
  void (*SetAudioSamplerTime)(SAC_HANDLE hSweep, float seconds);
  // Power sensor.
  void (*SetPowerSamplerEnable)(SAC_HANDLE hSweep, std::uint8_t enabled);
  void (*SetPowerSamplerFrequency)(SAC_HANDLE hSweep, double hz);
  void (*SetPowerSamplerMode)(SAC_HANDLE hSweep, std::int32_t mode);
  void (*SetPowerResultProc)(SAC_HANDLE hSweep, SAC_POWER_RESULT_PROC pProc);
  void (*SetPowerZeroProc)(SAC_HANDLE hSweep, SAC_POWER_ZERO_PROC pProc);
  void (*SetPowerErrorProc)(SAC_HANDLE hSweep, SAC_POWER_ERROR_PROC pProc);
  void (*ZeroPowerSensor)();
  // Tracking generator.
  void (*SetTrackingGeneratorEnable)(SAC_HANDLE hSweep, std::uint8_t enabled);
};

// The calls in use.
const MMM_SAC_CALLS& MMM_Sac();
// The sweep engine's own calls (a test's table starts as a copy).
const MMM_SAC_CALLS& MMM_EngineSacCalls();
// Puts a table of calls in place of the sweep engine's (tests); null
// restores the engine's.
void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls);
