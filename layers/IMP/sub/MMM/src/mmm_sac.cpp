// mmm_sac.cpp - the table of sweep-engine calls in use: the engine's own,
// unless a test has put another table in place.
#include "mmm_sac.h"

namespace {

constexpr MMM_SAC_CALLS kEngine = {
    SAC_CreateSweep,
    SAC_DestroySweep,
    SAC_CheckSweep,
    SAC_ClearSweepList,
    SAC_AddSweepToList,
    SAC_SetNrOfSweeps,
    SAC_SetSweepListEndCallback,
    SAC_StartSweepList,
    SAC_StopSweepList,
    SAC_HoldSweep,
    SAC_ContinueSweep,
    SAC_SetAudioOutputEnable,
    SAC_SetTraceResultCallback,
    SAC_SetFreqCountCallback,
    SAC_SetAudioSamplerCallback,
    SAC_SetInput,
    SAC_SetRbw,
    SAC_SetVbw,
    SAC_SetNonRmsDetect,
    SAC_SetTraceSamplerEnable,
    SAC_SetDetector,
    SAC_SetSweepMode,
    SAC_SetSweepTime,
    SAC_SetStartFrequency,
    SAC_SetStopFrequency,
    SAC_SetNrData,
    SAC_SetDataBurstSize,
    SAC_SetFrontendSubmode,
    SAC_SetRfAttenuation,
    SAC_SetIfGain,
    SAC_SetTriggerSource,
    SAC_SetTriggerEdge,
    SAC_SetTriggerLevelHigh,
    SAC_SetTriggerLevelLow,
    SAC_SetTriggerCondition,
    SAC_SetTriggerLevelMode,
    SAC_SetTriggerDelayMode,
    SAC_SetTriggerDelay,
    SAC_SetFreqCountEnable,
    SAC_SetFreqCountFrequency,
    SAC_SetAudioDemodType,
    SAC_SetAudioVolume,
    SAC_SetAudioSamplerEnable,
    SAC_SetAudioSamplerFrequency,
    SAC_SetAudioSamplerDemodType,
    SAC_SetAudioSamplerTime,
    SAC_SetPowerSamplerEnable,
    SAC_SetPowerSamplerFrequency,
    SAC_SetPowerSamplerMode,
    SAC_SetPowerResultProc,
    SAC_SetPowerZeroProc,
    SAC_SetPowerErrorProc,
    SAC_ZeroPowerSensor,
    SAC_SetTrackingGeneratorEnable,
};

const MMM_SAC_CALLS* sCalls = &kEngine;

}  // namespace

const MMM_SAC_CALLS& MMM_Sac() { return *sCalls; }

void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls) { sCalls = pCalls != nullptr ? pCalls : &kEngine; }
