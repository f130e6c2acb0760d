// mbb_sac.cpp - the sweep-engine calls of the result blocks: the engine's
// own functions unless a test put a table in their place.
#include "mbb_sac.h"

namespace {

constexpr MBB_SAC_CALLS kEngineCalls = {
    SAC_SetFreqCountEnable,       SAC_SetFreqCountFrequency,
    SAC_SetAudioOutputEnable,     SAC_SetAudioDemodType,
    SAC_SetAudioVolume,           SAC_SetAudioSamplerEnable,
    SAC_SetAudioSamplerFrequency, SAC_SetAudioSamplerDemodType,
    SAC_SetAudioSamplerTime,      SAC_SetInput,
    SAC_SetPowerSamplerEnable,    SAC_SetPowerSamplerFrequency,
    SAC_SetPowerSamplerMode,      SAC_SetPowerResultProc,
    SAC_SetPowerZeroProc,         SAC_SetPowerErrorProc,
    SAC_ZeroPowerSensor,          SAC_SetTrackingGeneratorEnable,
};

// Set only by tests, before the firmware runs.
const MBB_SAC_CALLS* sCalls = &kEngineCalls;

}  // namespace

const MBB_SAC_CALLS& MBB_Sac() { return *sCalls; }

void MBB_SetSacCalls(const MBB_SAC_CALLS* pCalls) {
  sCalls = (pCalls != nullptr) ? pCalls : &kEngineCalls;
}
