// lib_level.h - fixed-point levels.
//
// Every level of the firmware (trace points, marker levels, reference levels,
// corrections) is a LIB_LEVEL: a signed 32-bit value on a logarithmic scale,
// FACTOR_DB units per dB of amplitude (20 log10). One octave of amplitude
// (a factor 2) is 349525 units, three octaves exactly 2^20. INT32_MAX marks
// a missing value. The conversions below work with lookup tables and linear
// interpolation, without floating-point logarithms.
#pragma once

#include <cstdint>

using LIB_LEVEL = std::int32_t;

// Level units per dB of amplitude.
inline constexpr double FACTOR_DB = 58054.9012;

// The level of 0 dBm (140.49 dB above level 0). The measurement model's unit
// offsets, attenuator rows and reference lines count from here, and so do the
// simulated hardware's signal levels, so that a trace point reads the level
// the hardware was given.
inline constexpr LIB_LEVEL LIB_LEVEL_0DBM = 8156133;

// A linear amplitude as mantissa x 10^exponent, mantissa at most 10000.
struct LIB_DECIMAL {
  std::int8_t exponent;
  std::int32_t mantissa;
};

// Level of |value| x 2^(127 - bias), for a 32-bit IEEE float. Bias 127 takes
// the value itself, 81 the value x 2^46. A zero value gives -349525.
LIB_LEVEL LIB_FloatToLevel(float value, std::uint8_t bias);

// Level of an unsigned integer amplitude: 20 log10(value) x FACTOR_DB within
// table precision; 0 gives -349525.
LIB_LEVEL LIB_UintToLevel(std::uint32_t value);

// The linear amplitude 2^(level / 349525) as mantissa x 10^exponent, with
// interpolation. Level 0 gives 10000 x 10^-4. Beyond about +-1800 dB (the
// octave table's end) the amplitude saturates at the table's last one.
void LIB_LevelToDecimal(LIB_LEVEL level, LIB_DECIMAL* pOutput);

// The integer amplitude 2^(level / 349525), rounded, without interpolation:
// INT32_MAX when it is too large for the tables or above about 2^29, 0 when
// it is too small.
std::int32_t LIB_LevelToLinear(LIB_LEVEL level);

// The same with interpolation; the level must lie within +-500 dB.
std::int32_t LIB_LevelToLinearInterpolated(LIB_LEVEL level);

// Display row (0 to 180) of a level difference on the linear diagram scales:
// selector 1 uses the first table, any other selector the second one. A
// negative difference gives row 0, one beyond the table row 180.
std::uint8_t LIB_LevelDifferenceToRow(std::int32_t difference, std::int32_t selector);
