// mbb_sac.h - the sweep-engine calls of the marker, power, power-sensor and
// tracking-generator blocks.
//
// These blocks reach the sweep engine only through this table of calls. In
// the firmware it holds the engine's own functions; a test of the blocks
// puts a recording table in its place, so it can check what a handler
// programs without running the sweep task.
#pragma once

#include <cstdint>

#include "sac.h"

struct MBB_SAC_CALLS {
  // Frequency counter at the marker.
  void (*SetFreqCountEnable)(std::uint8_t hSweep, std::uint8_t enabled);
  void (*SetFreqCountFrequency)(std::uint8_t hSweep, double hz);
  // Audio demodulation: the output path in zero span, the sampler at the
  // marker in a frequency sweep.
  void (*SetAudioOutputEnable)(std::uint8_t enable);
  void (*SetAudioDemodType)(std::int32_t type);
  void (*SetAudioVolume)(std::uint8_t volume);
  void (*SetAudioSamplerEnable)(std::uint8_t hSweep, std::uint8_t enabled);
  void (*SetAudioSamplerFrequency)(std::uint8_t hSweep, double hz);
  void (*SetAudioSamplerDemodType)(std::uint8_t hSweep, std::int32_t type);
  void (*SetAudioSamplerTime)(std::uint8_t hSweep, float seconds);
  // Power sensor.
  void (*SetInput)(std::uint8_t hSweep, std::int32_t input);
  void (*SetPowerSamplerEnable)(std::uint8_t hSweep, std::uint8_t enabled);
  void (*SetPowerSamplerFrequency)(std::uint8_t hSweep, double hz);
  void (*SetPowerSamplerMode)(std::uint8_t hSweep, std::int32_t mode);
  void (*SetPowerResultProc)(std::uint8_t hSweep, SAC_POWER_RESULT_PROC pProc);
  void (*SetPowerZeroProc)(std::uint8_t hSweep, SAC_POWER_ZERO_PROC pProc);
  void (*SetPowerErrorProc)(std::uint8_t hSweep, SAC_POWER_ERROR_PROC pProc);
  void (*ZeroPowerSensor)();
  // Tracking generator.
  void (*SetTrackingGeneratorEnable)(std::uint8_t hSweep, std::uint8_t enabled);
};

// The calls in use.
const MBB_SAC_CALLS& MBB_Sac();
// Puts a table of calls in place of the sweep engine's (tests); null
// restores the engine's.
void MBB_SetSacCalls(const MBB_SAC_CALLS* pCalls);
