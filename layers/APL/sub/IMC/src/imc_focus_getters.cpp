// imc_focus_getters.cpp - the getters of imc_focus_getters.h.
#include "imc_focus_getters.h"
#include "imc_local.h"

// Each getter reads the setup in focus, not the one being measured, so the readouts follow the
// setup on display.
std::int32_t IMC_fcGetDtfMeasMode() { return imc_GetDtfMeasMode(IMC_SETUP_FOCUS); }

std::uint8_t IMC_fcGetMarker1IsActive() { return imc_GetMarker1IsActive(IMC_SETUP_FOCUS); }

std::uint8_t IMC_fcGetMarker2IsActive() { return imc_GetMarker2IsActive(IMC_SETUP_FOCUS); }

// Folds two flags that must exclude each other into one mode. The counter is tested first, so its
// 2 takes precedence over the noise marker's 1.
std::int32_t IMC_fcGetMarkerMode() {
  const std::uint8_t noise = imc_GetNoiseIsActive(IMC_SETUP_FOCUS);
  const std::uint8_t count = imc_GetFreqCountIsActive(IMC_SETUP_FOCUS);
  IDB_ASSERT_MSG(!(noise && count), "!(NoiseIsActive && FreqCountIsActive)");
  if (count) return 2;
  return noise ? 1 : 0;
}

std::uint8_t IMC_fcGetChannelPowerDisplayIsActive() {
  return imc_GetChpDisplayIsActive(IMC_SETUP_FOCUS);
}

std::uint8_t IMC_fcGetTdmaPowerDisplayIsActive() {
  return imc_GetTdmaDisplayIsActive(IMC_SETUP_FOCUS);
}
