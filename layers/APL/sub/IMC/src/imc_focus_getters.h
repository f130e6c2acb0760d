// imc_focus_getters.h - the marker and distance-to-fault settings of the
// setup in focus that decide which readouts the screen shows.
#pragma once

#include <cstdint>

std::int32_t IMC_fcGetDtfMeasMode();  // 0 distance, 1 reflection, 2 spectrum
std::uint8_t IMC_fcGetMarker1IsActive();
std::uint8_t IMC_fcGetMarker2IsActive();
// 2 with the frequency counter on, 1 with the noise marker, else 0.
std::int32_t IMC_fcGetMarkerMode();
// The power displays of the channel-power and TDMA measurements (the bar
// over the soft keys that entry boxes and short messages give way to).
std::uint8_t IMC_fcGetChannelPowerDisplayIsActive();
std::uint8_t IMC_fcGetTdmaPowerDisplayIsActive();
