// drv_sim_tables.cpp - the preset scenarios and their info texts.
//
// One row per simulation type, laid out like the preset table: signal 1
// (MHz, dB, kHz, channels), signal 2, signal base (dBm), noise base (dBm),
// noise amplitude (dB), period (ms), duty cycle (%), slope (%), signal noise
// (dB), mode.
//
// The three carriers (types 0 and 9) stand on -105.7 dBm: the shape is a
// level density (dBm per MHz), and on that base its integral over the centre
// carrier, the power a filter wider than the carrier holds, is -55 dBm and
// over each side carrier -70 dBm, the levels the info text gives.
//
// The short (type 4) stands 4 dB higher than the cable (type 6): a short
// reflects all the generator sends, and the open-ended cable, whose ripples
// rise up to 2.8 dB above an equal base, must read below it once the short
// is its reference.
#include "drv_sim_local.h"

namespace {

constexpr double kThreeCarriersBaseDbm = -105.7;

constexpr DRV_SIM_SIGNAL kPresets[DRV_SIM_NR_OF_TYPES] = {
    {{{1500.25, 63, 500, 4}, {0, 0, 5000, 10}}, kThreeCarriersBaseDbm, -99, 20, 1, 100, 0, 0.1, 0},
    {{{1499.4, 106, 4700, 2}, {0, 0, 5000, 6}}, -120, -99, 20, 1, 100, 0, 1, 2},
    {{{1500.1, 126, 2600, 2}, {0, 0, 2000, 3}}, -140, -99, 20, 1, 100, 0, 1, 2},
    {{{1499.4, 83, 4700, 2}, {0, 0, 5000, 6}}, -99, -99, 20, 1, 58, 0, 1, 2},
    {{{0, 4, 130000, 200}, {0, 0, 130000, 200}}, -36, -99, 20, 1, 100, 0, 0, 0},
    {{{1501.8, 0, 5000, 4}, {1500, 0, 5000, 4}}, -99, -60, 10, 1, 100, 0, 0, 0},
    {{{0, 4.3, 7000, 3000}, {3000, 3.1, 14000, 280}}, -40, -60, 10, 1, 100, 0, 0, 0},
    {{{1525.4, 213, 100000, 2}, {1538, 223, 100000, 3}}, -130, -99, 20, 1, 100, 0, 0.1, 1},
    {{{1501.8, 0, 100000, 2}, {0, 0, 100000, 2}}, -15, -99, 20, 1, 100, 0, 0.1, 0},
    {{{1500.25, 63, 500, 4}, {0, 0, 500, 4}}, kThreeCarriersBaseDbm, -99, 20, 1, 100, 0, 0.1, 0},
    {{{0, 0, 1200, 10000}, {2100, 0, 2000, 1800}}, -40, -60, 10, 1, 100, 0, 0.1, 0},
    {{{0, 0, 1200, 10000}, {2100, 0, 2000, 1800}}, -40, -60, 10, 1, 100, 0, 0.1, 0},
};

constexpr const char* kThreeCarriersText =
    "Signal at 1.5000 GHz -55 dBm\nSignal at 1.4996 GHz -70 dBm\nSignal at 1.5003 GHz -70 dBm";

constexpr const char* kInfoTexts[DRV_SIM_NR_OF_TYPES] = {
    kThreeCarriersText,
    "Typical 3GPP WCDMA signal \nat 1.5 GHz",
    "Typical cdmaOne signal \nat 1.5 GHz",
    "Typical GSM signal at 1.5 GHz\ntimeslot 1 ms",
    "Reflection measurement, \nshorted measurement\ncable RG58\nlength 1 m",
    "Reflection measurement, \nloaded measurement(50 ohm)\ncable RG58\nlength 1 m.",
    "Reflection measurement,\ncable antenna,\ntotal length 18.2 m,\nopen ended,\npieced "
    "together at 8.6 m.\n(1 m measurement cable)",
    "Bandpass filter at 1.5 GHz \n-3dB point at 30 MHz",
    "0 dB signal, the signal is fed through.",
    kThreeCarriersText,
    "Power sensor signal (-10 dB)",
    "Invalid ",
};

// The scenarios the tracking generator feeds: the receiver follows the
// generator's single tone, so the level it sees does not depend on the
// resolution bandwidth (counted as the full 1 MHz).
constexpr bool kGeneratorFed[DRV_SIM_NR_OF_TYPES] = {
    false, false, false, false, true, true, true, true, true, false, false, false,
};

}  // namespace

bool drv_SimIsGeneratorFed(std::int32_t simType) {
  return (simType >= 0) && (simType < DRV_SIM_NR_OF_TYPES) && kGeneratorFed[simType];
}

const DRV_SIM_SIGNAL& drv_SimPresetSignal(std::int32_t simType) { return kPresets[simType]; }

const char* drv_SimInfoText(std::int32_t simType) { return kInfoTexts[simType]; }
