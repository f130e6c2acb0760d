// sic_dob_limits.cpp - the ranges of the fields of received records.
#include "sic_dob_limits.h"

#include <cmath>

#include "dob.h"
#include "dob_marker.h"
#include "lib_unit.h"

namespace {

// Stateless range tests, each judging one field of a received record by its number alone. The
// level tests build on each other: the offset range, then the same range plus INT32_MAX, then the
// sum as shown in its unit.
constexpr std::int64_t kVoltReadoutLimit = SIC_LEVEL_LIMIT;      // 10^25 V
constexpr std::int64_t kWattReadoutLimit = SIC_LEVEL_LIMIT / 2;  // 10^25 W

}  // namespace

bool sic_IsLevelOffset(LIB_LEVEL offset) {
  return offset >= -SIC_LEVEL_LIMIT && offset <= SIC_LEVEL_LIMIT;
}

bool sic_IsLevel(LIB_LEVEL level) { return level == INT32_MAX || sic_IsLevelOffset(level); }

bool sic_IsShownLevel(LIB_LEVEL level, std::int32_t unit, LIB_LEVEL unitOffset) {
  if (!sic_IsLevel(level)) return false;
  if (level == INT32_MAX) return true;
  // Added in 64 bits, since the unit offset is not range-checked here.
  const std::int64_t shown = static_cast<std::int64_t>(level) + unitOffset;
  if (unit == UNIT_V) return shown <= kVoltReadoutLimit;
  if (unit == UNIT_W) return shown <= kWattReadoutLimit;
  return true;
}

bool sic_IsPointPosition(std::int32_t position) {
  return position >= DOB_MRK_LEFT && position <= DOB_MRK_RIGHT;
}

bool sic_IsFinite(double value) { return std::isfinite(value); }

// NaN fails both comparisons and is refused.
bool sic_IsCountFrequency(double value) { return value >= 0.0 && value <= DOB_MRK_NO_COUNT; }

bool sic_IsTriggerLevel(std::uint16_t value) {
  // 0xFF80 reads as -128 and passes; 0x0080 is 128 and is refused.
  const auto level = static_cast<std::int16_t>(value);
  return level >= INT8_MIN && level <= INT8_MAX;
}
