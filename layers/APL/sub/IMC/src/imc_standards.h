// imc_standards.h - the channel-power and TDMA-power standards: ready-made
// settings besides the user's own set, which is kept while a standard is
// chosen; the channel bandwidth with its span and the measurement time of
// the TDMA burst.
#pragma once

#include <cstdint>

#include "imc_focus_getters.h"
#include "imc_settings.h"

std::int32_t IMC_fcGetChannelPowerStandard();
// CHP_STANDARD; leaving USER remembers the user's set, choosing USER
// brings it back; a standard loads its settings. Outside channel power
// (a menu left open by a PC's type change) it sets nothing.
IMC_SET_STATUS IMC_msSetChannelPowerStandard(std::int32_t standard);
double IMC_fcGetChannelBandwidth();
// Hz to 10 Hz; the span is 1.2 channel bandwidths (10 kHz..3 GHz) around
// the centre (IMC_SET_CENTER_CHANGED when it had to move); nothing outside
// channel power.
IMC_SET_STATUS IMC_msSetChannelBandwidth(double hz);
IMC_SET_STATUS IMC_msSetChannelPowerDisplayIsActive(std::uint8_t flag);

std::int32_t IMC_fcGetTdmaStandard();
// TDMA_STANDARD, as the channel-power standard; nothing outside TDMA power.
IMC_SET_STATUS IMC_msSetTdmaStandard(std::int32_t standard);
double IMC_fcGetTdmaMeasTime();
// Seconds to 1 µs and 4 significant digits, from one trace point's time to
// 0.95 sweep times (the window starts at 5 per cent of the sweep).
IMC_SET_STATUS IMC_msSetTdmaMeasTime(double seconds);
// 0.05 sweep times; that plus the measurement time (setup st).
double IMC_GetTdmaMeasStart(IMC_SETUP_INDEX st);
double IMC_GetTdmaMeasEnd(IMC_SETUP_INDEX st);
IMC_SET_STATUS IMC_msSetTdmaPowerDisplayIsActive(std::uint8_t flag);
