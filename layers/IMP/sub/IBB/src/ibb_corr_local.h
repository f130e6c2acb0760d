// ibb_corr_local.h - the correction terms over a given correction buffer.
#pragma once

#include <cstdint>

#include "drv_eeprom.h"

// Level units per correction step of 0.05 dB.
inline constexpr std::int32_t IBB_CORR_STEP = 2903;

// Frequency response at f Hz for an attenuation step (any step outside
// 0..3 uses the table of step 0).
std::int32_t ibb_FreqResponse(const DRV_EEPROM_CORR_DATA& data, std::int32_t attenuationIndex,
                              std::uint32_t f);
// Temperature correction at a raw temperature reading.
std::int32_t ibb_TemperatureCorrection(const DRV_EEPROM_CORR_DATA& data, std::int32_t reading);
std::int32_t ibb_IfGainCorrection(const DRV_EEPROM_CORR_DATA& data, std::int32_t ifGainIndex);
// Nominal gain of the attenuation step minus that of the IF-gain step.
std::int32_t ibb_NominalGain(std::int32_t attenuationIndex, std::int32_t ifGainIndex);
