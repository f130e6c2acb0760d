// ibb_corr.h - the level correction: turns raw detector levels into
// calibrated levels with the instrument's calibration data (frequency
// response per attenuation step, temperature curve, IF-gain step errors)
// and the nominal gains of the chosen attenuation and IF-gain steps.
#pragma once

#include <cstdint>

// Start-up of the level correction (from the IBB sub's start-up phase):
// registers the correction buffer with the EEPROM driver, which fills it.
void IBB_CorrStartup();

// Frequency of trace point 0..301 in Hz: start + point x span / 300,
// rounded to whole Hz (the span of the shared parameters: 0 for a reversed
// range).
std::uint32_t IBB_GetPointFrequency(std::uint32_t point);
// Adds the correction to n levels in place; value i belongs to trace point
// first + i.
void IBB_CorrectTrace(std::int32_t* in, std::uint32_t n, std::uint32_t first);
// The total correction as one level, for the start frequency and the board
// temperature.
std::int32_t IBB_GetLevelCorrection();
// The calibration terms in dB: the frequency response at trace point 150,
// the IF-gain step correction and the temperature correction at the board
// temperature.
float IBB_GetFreqRespCorrection();
float IBB_GetIfGainCorrection();
float IBB_GetTemperatureCorrection();
