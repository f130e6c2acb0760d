// sac_stub.cpp - placeholder bodies of the sweep engine's interface.
#include "sac.h"

// Answers the calls of the sweep interface without running a sweep. The void functions drop their
// arguments, so no setting, callback or list entry outlives the call, and the functions with a
// result return a constant. No state is kept between calls, so their order makes no difference.
// The one output parameter, in sac_TakeEvents, is cleared.
SAC_HANDLE SAC_CreateSweep() { return 0; }
void SAC_DestroySweep(SAC_HANDLE) {}
void SAC_CheckSweep(SAC_HANDLE) {}
void SAC_SetInput(SAC_HANDLE, std::int32_t) {}
void SAC_SetRbw(SAC_HANDLE, std::int32_t) {}
void SAC_SetNonRmsDetect(SAC_HANDLE, std::int32_t) {}
void SAC_SetVbw(SAC_HANDLE, std::int32_t) {}
void SAC_SetTraceSamplerEnable(SAC_HANDLE, std::uint8_t) {}
void SAC_SetDetector(SAC_HANDLE, std::int32_t) {}
void SAC_SetSweepMode(SAC_HANDLE, std::int32_t) {}
void SAC_SetSweepTime(SAC_HANDLE, float) {}
void SAC_SetStartFrequency(SAC_HANDLE, double) {}
void SAC_SetStopFrequency(SAC_HANDLE, double) {}
void SAC_SetNrData(SAC_HANDLE, std::uint16_t) {}
void SAC_SetDataBurstSize(SAC_HANDLE, std::uint16_t) {}
// The callback is not stored, so no trace result is ever delivered through it; a caller that waits
// for one after SAC_StartSweepList waits in vain. The other callback setters here behave the same
// way.
void SAC_SetTraceResultCallback(SAC_HANDLE, SAC_TRACE_RESULT_CALLBACK) {}
void SAC_SetFreqCountEnable(SAC_HANDLE, std::uint8_t) {}
void SAC_SetFreqCountFrequency(SAC_HANDLE, double) {}
void SAC_SetFreqCountCallback(SAC_HANDLE, SAC_FREQ_COUNT_CALLBACK) {}
void SAC_SetAudioSamplerEnable(SAC_HANDLE, std::uint8_t) {}
void SAC_SetAudioSamplerDemodType(SAC_HANDLE, std::int32_t) {}
void SAC_SetAudioSamplerFrequency(SAC_HANDLE, double) {}
void SAC_SetAudioSamplerTime(SAC_HANDLE, float) {}
void SAC_SetAudioSamplerCallback(SAC_HANDLE, SAC_AUDIO_CALLBACK) {}
void SAC_SetPowerSamplerEnable(SAC_HANDLE, std::uint8_t) {}
void SAC_SetPowerResultProc(SAC_HANDLE, SAC_POWER_RESULT_PROC) {}
void SAC_SetPowerZeroProc(SAC_HANDLE, SAC_POWER_ZERO_PROC) {}
void SAC_SetPowerErrorProc(SAC_HANDLE, SAC_POWER_ERROR_PROC) {}
void SAC_SetTrackingGeneratorEnable(SAC_HANDLE, std::uint8_t) {}
void SAC_SetFrontendSubmode(SAC_HANDLE, std::int32_t) {}
void SAC_SetRfAttenuation(SAC_HANDLE, std::int32_t) {}
void SAC_SetIfGain(SAC_HANDLE, std::int32_t) {}
void SAC_SetPowerSamplerFrequency(SAC_HANDLE, double) {}
void SAC_SetPowerSamplerMode(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerSource(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerLevelLow(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerLevelHigh(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerCondition(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerLevelMode(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerEdge(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerDelayMode(SAC_HANDLE, std::int32_t) {}
void SAC_SetTriggerDelay(SAC_HANDLE, float) {}
void SAC_SetSegmentation(std::int32_t) {}
// Zero places no lower bound on the sweep time, whatever the two arguments are; the zero-span
// variant below gives the same answer.
float SAC_GetMinSweepTimeFreq(std::int32_t, std::int32_t) { return 0.0f; }
float SAC_GetMinSweepTimeZeroSpan(std::int32_t, std::int32_t) { return 0.0f; }
void SAC_ClearSweepList() {}
void SAC_AddSweepToList(SAC_HANDLE) {}
void SAC_SetNrOfSweeps(std::uint8_t) {}
void SAC_SetSweepListEndCallback(SAC_LIST_END_CALLBACK) {}
void SAC_StartSweepList() {}
void SAC_StopSweepList() {}
void SAC_HoldSweep() {}
void SAC_ContinueSweep() {}
void SAC_ZeroPowerSensor() {}
void SAC_SetExternalTraceData(const std::int32_t*, const std::int32_t*, const std::int32_t*, const std::int32_t*, const float*) {}
void SAC_EnableExternalTraceData(std::uint8_t) {}
void SAC_SetAudioDemodType(std::int32_t) {}
void SAC_SetAudioOutputEnable(std::uint8_t) {}
void SAC_SetAudioVolume(std::uint8_t) {}

// Internal helpers the power-sensor subsweep uses.
#include "sac_local.h"
// Returns at once: the requested flags and the second argument are ignored. pEvents is written
// without a test, so it must point to valid storage.
STATUS sac_TakeEvents(KRN_EVENT_FLAGS, UNSIGNED, KRN_EVENT_FLAGS* pEvents) {
  *pEvents = 0;
  // The cleared event word and this status agree: no event was taken. sac_PostEvents discards its
  // flags, so a post followed by a take still ends here.
  return KRN_NOT_PRESENT;
}
void sac_PostEvents(KRN_EVENT_FLAGS) {}
// No sweep is ever current, so code that asks for one gets the illegal handle, not the 0 that
// SAC_CreateSweep returns.
SAC_HANDLE sac_CurrentSweep() { return SAC_ILLEGAL_SWEEP_HANDLE; }
std::int32_t sac_QuerySubsweepType(SAC_SUBSWEEP) { return SSWP_TYPE_POW; }
// A null procedure means that none is registered, also after SAC_SetPowerErrorProc was called;
// test the result before calling through it.
SAC_POWER_ERROR_PROC sac_QuerySamPowErrorProc(SAC_HANDLE) { return nullptr; }
double sac_QueryPowFrequency(SAC_SUBSWEEP) { return 0.0; }
std::int32_t sac_QueryPowMode(SAC_SUBSWEEP) { return 0; }
SAC_POWER_RESULT_PROC sac_QuerySamPowResultProc(SAC_HANDLE) { return nullptr; }
SAC_POWER_ZERO_PROC sac_QuerySamPowZeroProc(SAC_HANDLE) { return nullptr; }
