// mmm_sac.cpp - the table of sweep-engine calls in use: the engine's own,
// unless a test has put another table in place.
#include "mmm_sac.h"

namespace {

// Forwards the model's sweep-engine calls through one switchable pointer, which starts at this
// constant table and which each MMM_Sac() call follows afresh. The designated initializers must
// keep the member order of MMM_SAC_CALLS. A member added there but left out here still compiles as
// a null pointer, and calling through it would be undefined.
constexpr MMM_SAC_CALLS kEngine = {
    .CreateSweep = SAC_CreateSweep,
    .DestroySweep = SAC_DestroySweep,
    .CheckSweep = SAC_CheckSweep,
    .ClearSweepList = SAC_ClearSweepList,
    .AddSweepToList = SAC_AddSweepToList,
    .SetNrOfSweeps = SAC_SetNrOfSweeps,
    .SetSweepListEndCallback = SAC_SetSweepListEndCallback,
    .StartSweepList = SAC_StartSweepList,
    .StopSweepList = SAC_StopSweepList,
    .HoldSweep = SAC_HoldSweep,
    .ContinueSweep = SAC_ContinueSweep,
    .SetAudioOutputEnable = SAC_SetAudioOutputEnable,
    .SetTraceResultCallback = SAC_SetTraceResultCallback,
    .SetFreqCountCallback = SAC_SetFreqCountCallback,
    .SetAudioSamplerCallback = SAC_SetAudioSamplerCallback,
    .SetInput = SAC_SetInput,
    .SetRbw = SAC_SetRbw,
    .SetVbw = SAC_SetVbw,
    .SetNonRmsDetect = SAC_SetNonRmsDetect,
    .SetTraceSamplerEnable = SAC_SetTraceSamplerEnable,
    .SetDetector = SAC_SetDetector,
    .SetSweepMode = SAC_SetSweepMode,
    .SetSweepTime = SAC_SetSweepTime,
    .SetStartFrequency = SAC_SetStartFrequency,
    .SetStopFrequency = SAC_SetStopFrequency,
    .SetNrData = SAC_SetNrData,
    .SetDataBurstSize = SAC_SetDataBurstSize,
    .SetFrontendSubmode = SAC_SetFrontendSubmode,
    .SetRfAttenuation = SAC_SetRfAttenuation,
    .SetIfGain = SAC_SetIfGain,
    .SetTriggerSource = SAC_SetTriggerSource,
    .SetTriggerEdge = SAC_SetTriggerEdge,
    .SetTriggerLevelHigh = SAC_SetTriggerLevelHigh,
    .SetTriggerLevelLow = SAC_SetTriggerLevelLow,
    .SetTriggerCondition = SAC_SetTriggerCondition,
    .SetTriggerLevelMode = SAC_SetTriggerLevelMode,
    .SetTriggerDelayMode = SAC_SetTriggerDelayMode,
    .SetTriggerDelay = SAC_SetTriggerDelay,
    .SetFreqCountEnable = SAC_SetFreqCountEnable,
    .SetFreqCountFrequency = SAC_SetFreqCountFrequency,
    .SetAudioDemodType = SAC_SetAudioDemodType,
    .SetAudioVolume = SAC_SetAudioVolume,
    .SetAudioSamplerEnable = SAC_SetAudioSamplerEnable,
    .SetAudioSamplerFrequency = SAC_SetAudioSamplerFrequency,
    .SetAudioSamplerDemodType = SAC_SetAudioSamplerDemodType,
    .SetAudioSamplerTime = SAC_SetAudioSamplerTime,
    .SetPowerSamplerEnable = SAC_SetPowerSamplerEnable,
    .SetPowerSamplerFrequency = SAC_SetPowerSamplerFrequency,
    .SetPowerSamplerMode = SAC_SetPowerSamplerMode,
    .SetPowerResultProc = SAC_SetPowerResultProc,
    .SetPowerZeroProc = SAC_SetPowerZeroProc,
    .SetPowerErrorProc = SAC_SetPowerErrorProc,
    .ZeroPowerSensor = SAC_ZeroPowerSensor,
    .SetTrackingGeneratorEnable = SAC_SetTrackingGeneratorEnable,
};

// Never null, so MMM_Sac() can dereference it unchecked. It is a plain pointer without a lock, so
// a swap must not overlap calls from another task.
const MMM_SAC_CALLS* sCalls = &kEngine;

}  // namespace

// A reference kept by the caller stays on the old table after a swap; calling this anew for each
// engine call picks up the new one.
const MMM_SAC_CALLS& MMM_Sac() { return *sCalls; }

// Reads kEngine directly, not sCalls, so the result is the same while another table is in place.
const MMM_SAC_CALLS& MMM_EngineSacCalls() { return kEngine; }

// Only the address is stored, so the caller's table must outlive its use here: before it is
// destroyed, pass null or another table.
void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls) { sCalls = pCalls != nullptr ? pCalls : &kEngine; }
