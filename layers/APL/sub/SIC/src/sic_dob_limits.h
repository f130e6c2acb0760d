// sic_dob_limits.h - what the fields of a received data-object record may
// hold: the values the firmware's own objects take, for which the viewers,
// the marker search and the level conversions are defined. A record with
// any other value is refused whole.
#pragma once

#include <cstdint>

#include "lib_level.h"

// A level or an offset of levels: within +-500 dB, the range of the level
// conversions.
inline constexpr LIB_LEVEL SIC_LEVEL_LIMIT = 29027450;  // 500 x FACTOR_DB

// INT32_MAX (no value) or a level within the limit.
bool sic_IsLevel(LIB_LEVEL level);
// An offset within the limit (no "no value").
bool sic_IsLevelOffset(LIB_LEVEL offset);
// sic_IsLevel, and in V or W a value whose readout the unit prefixes reach:
// the level plus the unit offset at most 500 dB above 1 V, or 250 dB above
// 1 W (the power doubles the level).
bool sic_IsShownLevel(LIB_LEVEL level, std::int32_t unit, LIB_LEVEL unitOffset);
// A trace point, or the edge left (-1) or right (301) of the trace.
bool sic_IsPointPosition(std::int32_t position);
// A finite number.
bool sic_IsFinite(double value);
// A counted frequency: 0 Hz up to the mark of no count (1e33 Hz).
bool sic_IsCountFrequency(double value);
// A video trigger level as the trace carries it: an 8-bit setup level
// (-128 to 127) in 16 bits.
bool sic_IsTriggerLevel(std::uint16_t value);
