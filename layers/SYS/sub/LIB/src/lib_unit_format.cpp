// lib_unit_format.cpp - texts of levels, level differences and frequencies.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "idb.h"
#include "lib_level.h"
#include "lib_unit.h"
#include "lib_unit_local.h"

namespace {

// Turns levels, level differences and frequencies into number and unit texts. A missing level
// leaves early through LIB_FormatNoLevel; dB, V and W values become a decimal mantissa and
// exponent for LIB_FormatWithPrefix, while VSWR and percent are computed as doubles and printed
// directly. The per-hertz suffix comes last, once the unit text stands in its buffer. The table
// below is indexed by LIB_LEVEL_UNIT, so its order must follow the enum.
constexpr std::array<const char*, 8> sUnitText{
    "dBm", "dBmV", "dB\xB5V", "V", "W", "dB", "VSWR", "%"};

// Engineering prefixes for the decimal exponents -24 to +24 in steps of 3.
constexpr std::int32_t nPrefixStr = 17;
// Entry i stands for the exponent 3 x i - 24, so entry 8 is the blank one. Every entry is two
// characters wide, like the two blanks of lib_FormatPlainUnit, which keeps the units aligned.
constexpr std::array<const char*, nPrefixStr> sPrefix{
    " y", " z", " a", " f", " p", " n", " \xB5", " m", "  ",
    " k", " M", " G", " T", " P", " E", " Z", " Y"};

// Number format by (exponent + 27) mod 3, and the divisor that goes with it.
constexpr std::array<const char*, 3> sNumberFormat{"%6.3f", "%6.2f", "%6.1f"};
// Must stay paired with sNumberFormat: 1234 x 10^-3 prints as 1.234 (divisor 1000), 1234 x 10^-2
// as 12.34 (divisor 100) and 1234 x 10^-1 as 123.4 (divisor 10), all without a prefix.
constexpr std::array<double, 3> sNumberDivisor{1000.0, 100.0, 10.0};

// Frequency prefixes, searched from the top.
struct FrequencyPrefix {
  double factor;
  // Equals the power of ten in factor, so the last digit shown stands for 1 Hz.
  int decimals;
  const char* prefix;
};
constexpr std::array<FrequencyPrefix, 4> sFrequencyPrefix{{
    {1e9, 9, "G"}, {1e6, 6, "M"}, {1e3, 3, "k"}, {1.0, 0, ""}}};

constexpr double kPowerDecade = 580549.012;      // 10 x FACTOR_DB
constexpr double kVoltageDecade = 1161198.02;    // used as the voltage decade
constexpr double kVoltageDecadeDelta = 1161098.024;  // 20 x FACTOR_DB, for voltage deltas
constexpr std::int32_t kTenthDbDivisor = 5806;   // level units per 0.1 dB

// Appends text behind what the buffer holds, within its size.
void lib_AppendText(char* buffer, std::size_t size, const char* text) {
  // If no terminating zero lies within size, used ends at size and nothing is written.
  std::size_t used = 0;
  while (used < size && buffer[used] != '\0') ++used;
  if (used < size) std::snprintf(buffer + used, size - used, "%s", text);
}

void lib_AssertBuffers(const char* szData, const char* szUnit) {
  IDB_ASSERT_MSG(szData != nullptr, "szData != NULL");
  IDB_ASSERT_MSG(szUnit != nullptr, "szUnit != NULL");
}

// The unit text after two blanks, for units without prefix.
void lib_FormatPlainUnit(LIB_LEVEL_UNIT unit, char* szUnit, std::size_t unitSize) {
  std::snprintf(szUnit, unitSize, "  %s", lib_UnitText(unit));
}

// VSWR of a reflection level; negative when the level has no VSWR
// (a reflection coefficient of 1 or more).
double lib_LevelToVswr(LIB_LEVEL level) {
  // A level of -1161198 gives gamma 0.1 and a VSWR of 1.1 / 0.9 = 1.222; level 0 gives gamma 1,
  // where the quotient would divide by zero. A real VSWR is at least 1, so -1 cannot be mistaken
  // for one.
  const double gamma = std::pow(10.0, level / kVoltageDecade);
  if (!(gamma < 1.0)) return -1.0;
  return (gamma + 1.0) / (1.0 - gamma);
}

// Reads the level as a power ratio: 0 is 100 %, -580549 is 10 %.
double lib_LevelToPercent(LIB_LEVEL level) {
  return 100.0 * std::pow(10.0, level / kPowerDecade);
}

// Formats a signed linear value d (V or W) through its level.
void lib_FormatLinearDelta(double d, LIB_LEVEL_UNIT unit, char* szData, std::size_t dataSize,
                           char* szUnit, std::size_t unitSize) {
  // Levels far up the 32-bit range make pow return infinity, and infinity minus infinity is NaN.
  // NaN fails both comparisons and so lands here with zero, whose logarithm is not finite.
  if (!(d > 0.0) && !(d < 0.0)) {  // zero (or no number at all)
    LIB_FormatWithPrefix(-27, 0, unit, szData, dataSize, szUnit, unitSize);
    return;
  }
  LIB_DECIMAL decimal{};
  // The voltage decade serves W as well: d is already a linear value, so its level is not doubled
  // as LIB_FormatLevel does for a power.
  LIB_LevelToDecimal(lib_TruncateToInt32(std::log10(std::fabs(d)) * kVoltageDecade), &decimal);
  // The logarithm was taken of the magnitude, so the sign has to be put back here.
  const std::int32_t mantissa = d > 0.0 ? decimal.mantissa : -decimal.mantissa;
  LIB_FormatWithPrefix(decimal.exponent, mantissa, unit, szData, dataSize, szUnit, unitSize);
}

}  // namespace

const char* lib_UnitText(LIB_LEVEL_UNIT unit) {
  // The enum is one byte wide and can hold values up to 255, which would index past the table.
  if (unit >= sUnitText.size()) IDB_FATAL("FALSE");
  return sUnitText[unit];
}

// The 64-bit parameters keep the sum of two 32-bit levels exact until it is clamped. Callers also
// pass a wide difference or product with offset 0 just to clamp it.
LIB_LEVEL lib_AddLevels(std::int64_t level, std::int64_t offset) {
  const std::int64_t sum = level + offset;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<LIB_LEVEL>(sum);
}

// Converting a double outside the int32 range is undefined in C++, so the limits are tested before
// the cast. NaN compares false with both limits and needs its own test.
std::int32_t lib_TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<LIB_LEVEL>(value);
}

void LIB_FormatNoLevel(LIB_LEVEL_UNIT unit, char* szData, std::size_t dataSize, char* szUnit,
                       std::size_t unitSize) {
  lib_AssertBuffers(szData, szUnit);
  std::snprintf(szData, dataSize, "--.-");
  lib_FormatPlainUnit(unit, szUnit, unitSize);
}

void LIB_FormatWithPrefix(std::int32_t exponent, std::int32_t mantissa, LIB_LEVEL_UNIT unit,
                          char* szData, std::size_t dataSize, char* szUnit, std::size_t unitSize) {
  lib_AssertBuffers(szData, szUnit);
  const char* unitText = lib_UnitText(unit);
  // e counts thousandths of the smallest prefix (10^-27); its remainder
  // by 3 picks the number of decimals.
  std::int32_t e = exponent + 27;
  // Stays 0 on the two small-value paths below, where the mantissa ends up counting units of
  // 10^-27 and needs three decimals.
  std::int32_t r = 0;
  if (e < -3) {
    e = 0;
    mantissa = 0;
  } else if (e < 0) {
    // Example: 1234 x 10^-29 has e = -2, so the mantissa becomes 12 and the text 0.012 with prefix
    // "y". Adding 3 leaves e between 0 and 2, which selects the first prefix.
    constexpr std::array<double, 3> kDivisor{1000.0, 100.0, 10.0};  // e = -3, -2, -1
    mantissa = static_cast<std::int32_t>(mantissa / kDivisor[e + 3] + 0.5);
    e += 3;
  } else {
    r = e % 3;
  }
  // Keeps the index inside sPrefix: the largest exponent accepted is 23, where e is 50 and e / 3
  // is 16.
  IDB_ASSERT(e / 3 < nPrefixStr);
  // 1500 x 10^4 has e = 31 and r = 1: 1500 / 100 prints as 15.00, and entry 31 / 3 = 10 is "M".
  std::snprintf(szData, dataSize, sNumberFormat[r], mantissa / sNumberDivisor[r]);
  std::snprintf(szUnit, unitSize, "%s%s", sPrefix[e / 3], unitText);
}

void LIB_FormatLevel(LIB_LEVEL level, LIB_LEVEL offset, LIB_LEVEL_UNIT unit, char* szData,
                     std::size_t dataSize, char* szUnit, std::size_t unitSize, bool perHertz) {
  lib_AssertBuffers(szData, szUnit);
  // Tested before the offset is added, since a negative offset would turn the marker INT32_MAX
  // into an ordinary level.
  if (level == INT32_MAX) {
    LIB_FormatNoLevel(unit, szData, dataSize, szUnit, unitSize);
    return;
  }
  const LIB_LEVEL value = lib_AddLevels(level, offset);
  LIB_DECIMAL decimal{};
  switch (unit) {
    // A level of 58055 gives (58055 + 2903) / 5806 = 10 tenths, and exponent -1 prints them as
    // 1.0.
    case UNIT_DBM:
    case UNIT_DBMV:
    case UNIT_DBUV:
    case UNIT_DB:
      // Tenths of a dB.
      LIB_FormatWithPrefix(-1, LIB_RoundDiv(kTenthDbDivisor, value), unit, szData, dataSize,
                           szUnit, unitSize);
      break;
    case UNIT_V:
      LIB_LevelToDecimal(value, &decimal);
      LIB_FormatWithPrefix(decimal.exponent, decimal.mantissa, unit, szData, dataSize, szUnit,
                           unitSize);
      break;
    case UNIT_W:
      // A power is the square of the amplitude: twice the level.
      LIB_LevelToDecimal(lib_AddLevels(value, value), &decimal);
      LIB_FormatWithPrefix(decimal.exponent, decimal.mantissa, unit, szData, dataSize, szUnit,
                           unitSize);
      break;
    case UNIT_VSWR: {
      const double vswr = lib_LevelToVswr(value);
      // 99.999 is the widest value that fits the six columns; the -1 of lib_LevelToVswr fails the
      // first test and gets the dashes.
      if (vswr >= 0.0 && vswr <= 99.999) {
        std::snprintf(szData, dataSize, "%6.3f", vswr);
      } else {
        std::snprintf(szData, dataSize, "--.---");
      }
      lib_FormatPlainUnit(unit, szUnit, unitSize);
      break;
    }
    case UNIT_PERCENT: {
      const double percent = lib_LevelToPercent(value);
      if (percent >= 0.0 && percent <= 9999.9) {
        std::snprintf(szData, dataSize, "%6.1f", percent);
      } else {
        std::snprintf(szData, dataSize, "----.-");
      }
      lib_FormatPlainUnit(unit, szUnit, unitSize);
      break;
    }
    default:
      IDB_FATAL("FALSE");
  }
  // Must follow the switch, because each case writes szUnit from its start.
  if (perHertz) lib_AppendText(szUnit, unitSize, unit == UNIT_V ? "/\xB6" : "/Hz");
}

void LIB_FormatLevelDelta(LIB_LEVEL level1, LIB_LEVEL level2, LIB_LEVEL offset,
                          LIB_LEVEL_UNIT unit, char* szData, std::size_t dataSize, char* szUnit,
                          std::size_t unitSize, bool perHertz) {
  lib_AssertBuffers(szData, szUnit);
  if (level1 == INT32_MAX || level2 == INT32_MAX) {
    LIB_FormatNoLevel(unit, szData, dataSize, szUnit, unitSize);
    return;
  }
  // The linear units need the offset in both levels, since it scales the difference of two powers
  // of ten.
  const LIB_LEVEL value1 = lib_AddLevels(level1, offset);
  const LIB_LEVEL value2 = lib_AddLevels(level2, offset);
  switch (unit) {
    case UNIT_DBM:
    case UNIT_DBMV:
    case UNIT_DBUV:
    case UNIT_DB: {
      // The offset cancels out of a difference of dB values.
      const LIB_LEVEL difference = lib_AddLevels(level2, -std::int64_t{level1});
      // Two levels in dBm differ by plain dB, hence UNIT_DB in place of unit. From -580549 to
      // -406384 the difference is 174165, which gives 30 tenths, or 3.0 dB.
      LIB_FormatWithPrefix(-1, LIB_RoundDiv(kTenthDbDivisor, difference), UNIT_DB, szData,
                           dataSize, szUnit, unitSize);
      break;
    }
    case UNIT_V:
      lib_FormatLinearDelta(std::pow(10.0, value2 / kVoltageDecadeDelta) -
                                std::pow(10.0, value1 / kVoltageDecadeDelta),
                            unit, szData, dataSize, szUnit, unitSize);
      break;
    case UNIT_W:
      lib_FormatLinearDelta(std::pow(10.0, value2 / kPowerDecade) -
                                std::pow(10.0, value1 / kPowerDecade),
                            unit, szData, dataSize, szUnit, unitSize);
      break;
    case UNIT_VSWR: {
      const double vswr1 = lib_LevelToVswr(value1);
      const double vswr2 = lib_LevelToVswr(value2);
      const double delta = vswr2 - vswr1;
      // A level without VSWR has no difference either.
      if (vswr1 >= 0.0 && vswr2 >= 0.0 && delta <= 99.999 && delta >= -9.999) {
        std::snprintf(szData, dataSize, "%6.3f", delta);
      } else {
        std::snprintf(szData, dataSize, "--.---");
      }
      lib_FormatPlainUnit(unit, szUnit, unitSize);
      break;
    }
    case UNIT_PERCENT: {
      const double delta = lib_LevelToPercent(value2) - lib_LevelToPercent(value1);
      // The limits differ because a minus sign takes one of the six columns.
      if (delta <= 9999.9 && delta >= -999.9) {
        std::snprintf(szData, dataSize, "%6.1f", delta);
      } else {
        std::snprintf(szData, dataSize, "----.-");
      }
      lib_FormatPlainUnit(unit, szUnit, unitSize);
      break;
    }
    default:
      IDB_FATAL("FALSE");
  }
  if (perHertz) lib_AppendText(szUnit, unitSize, unit == UNIT_V ? "c/\xB6" : "c/Hz");
}

void LIB_FormatFrequency(char* str, std::size_t size, double value) {
  IDB_ASSERT_MSG(str != nullptr, "str != NULL");
  // NaN fails this comparison too.
  IDB_ASSERT(value >= 0.0);
  for (const FrequencyPrefix& row : sFrequencyPrefix) {
    // The row is chosen before rounding, so 999.7 prints as "1000 Hz" and does not move up to kHz.
    if (row.factor <= value) {
      std::snprintf(str, size, "%1.*f %sHz", row.decimals, value / row.factor, row.prefix);
      return;
    }
  }
  // Reached only below 1 Hz, as the last factor is 1.
  LIB_FormatNoFrequency(str, size);
}

void LIB_FormatNoFrequency(char* out, std::size_t size) {
  IDB_ASSERT_MSG(out != nullptr, "out != NULL");
  std::snprintf(out, size, "--.-- Hz");
}
