// mmm_sac.h - the sweep-engine calls of the program model and its
// building blocks.
//
// The model and the blocks reach the sweep engine only through this table
// of calls. In the firmware it holds the engine's own functions; a test of
// the model puts a recording table in its place, so it can check the calls
// that an accept makes without running the sweep task.
#pragma once

#include <cstdint>

#include "imm.h"

struct MMM_SAC_CALLS {
  // Life cycle and sweep list.
  std::uint8_t (*CreateSweep)();
  void (*DestroySweep)(std::uint8_t hSweep);
  void (*CheckSweep)(std::uint8_t hSweep);
  void (*ClearSweepList)();
  void (*AddSweepToList)(std::uint8_t hSweep);
  void (*SetNrOfSweeps)(std::uint8_t nrOfSweeps);
  void (*SetSweepListEndCallback)(void (*pCallback)());
  void (*StartSweepList)();
  void (*StopSweepList)();
  void (*HoldSweep)();
  void (*ContinueSweep)();
  void (*SetAudioOutputEnable)(std::int32_t enable);
  // Callbacks.
  void (*SetTraceResultCallback)(std::uint8_t hSweep,
                                 std::int32_t (*pCallback)(const SAC_TRACE_RESULT*, std::uint8_t));
  void (*SetFreqCountCallback)(std::uint8_t hSweep, void (*pCallback)(double, std::uint8_t));
  void (*SetAudioSamplerCallback)(std::uint8_t hSweep, void (*pCallback)(std::uint8_t));
  // Build setters.
  void (*SetInput)(std::uint8_t hSweep, std::int32_t input);
  void (*SetRbw)(std::uint8_t hSweep, std::int32_t rbw);
  void (*SetVbw)(std::uint8_t hSweep, std::int32_t vbw);
  void (*SetNonRmsDetect)(std::uint8_t hSweep, std::int32_t nonRmsDetect);
  void (*SetTraceSamplerEnable)(std::uint8_t hSweep, std::uint8_t enabled);
  void (*SetDetector)(std::uint8_t hSweep, std::int32_t detector);
  void (*SetSweepMode)(std::uint8_t hSweep, std::int32_t sweepMode);
  void (*SetSweepTime)(std::uint8_t hSweep, float seconds);
  void (*SetStartFrequency)(std::uint8_t hSweep, double hz);
  void (*SetStopFrequency)(std::uint8_t hSweep, double hz);
  void (*SetNrData)(std::uint8_t hSweep, std::uint16_t nrData);
  void (*SetDataBurstSize)(std::uint8_t hSweep, std::uint16_t burstSize);
  void (*SetFrontendSubmode)(std::uint8_t hSweep, std::int32_t submode);
  // Hold setters.
  void (*SetRfAttenuation)(std::uint8_t hSweep, std::int32_t rfAttenuation);
  void (*SetIfGain)(std::uint8_t hSweep, std::int32_t ifGain);
  void (*SetTriggerSource)(std::uint8_t hSweep, std::int32_t source);
  void (*SetTriggerEdge)(std::uint8_t hSweep, std::int32_t edge);
  void (*SetTriggerLevelHigh)(std::uint8_t hSweep, std::int32_t level);
  void (*SetTriggerLevelLow)(std::uint8_t hSweep, std::int32_t level);
  void (*SetTriggerCondition)(std::uint8_t hSweep, std::int32_t condition);
  void (*SetTriggerLevelMode)(std::uint8_t hSweep, std::int32_t levelMode);
  void (*SetTriggerDelayMode)(std::uint8_t hSweep, std::int32_t mode);
  void (*SetTriggerDelay)(std::uint8_t hSweep, float seconds);
};

// The calls in use.
const MMM_SAC_CALLS& MMM_Sac();
// Puts a table of calls in place of the sweep engine's (tests); null
// restores the engine's.
void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls);
