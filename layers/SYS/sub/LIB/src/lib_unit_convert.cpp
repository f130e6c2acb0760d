// lib_unit_convert.cpp - floating level conversions and diagram rows.
#include <array>
#include <cmath>
#include <cstdint>

#include "idb.h"
#include "lib_level.h"
#include "lib_unit.h"
#include "lib_unit_local.h"

namespace {

constexpr double kDbmToDbmv = 46.98970004;
constexpr double kDbmToDbuv = 106.98970004;
constexpr double kDbmOf1Volt = 13.01029996;  // 1 V in 50 ohm
constexpr double k50To75Ohm = 1.76091259;
constexpr double kDbmToDbw = 30.0;
constexpr double kDbmToDb = 20.0;
constexpr double kPowerDecade = 580549.012;    // 10 x FACTOR_DB
constexpr double kVoltageDecade = 1161198.02;  // used as the voltage decade
constexpr std::int32_t kMaxRow = 180;
constexpr double kLn10 = 2.302585092994045684;
constexpr double kQuickAmplitudeMargin = 1e-12;
constexpr double kQuickAmplitudeLimit = 2147483000.0;

// The amplitude's exponent, exponent x ln 10 = kLevelScale x level -
// kLevelOffset (the constants of the defined form over 20, times ln 10).
constexpr double kLevelScale = 0.0000172251 / 20.0 * kLn10;
constexpr double kLevelOffset = 6.020599913 / 20.0 * kLn10;
// exp of a level below 2^24 as the product of exp(-kLevelOffset) and the
// tabled exponents of its three bytes: six roundings, each within an ulp,
// put it within some 1e-15 of exp of the exponent, far inside
// kQuickAmplitudeMargin.
constexpr int kByteBits = 8;
constexpr std::int32_t kByteCells = 1 << kByteBits;
constexpr std::int32_t kTabledLevels = 1 << (3 * kByteBits);
struct lib_LevelExponents {
  double offset;
  std::array<std::array<double, kByteCells>, 3> byte;  // byte i of the level
};

const lib_LevelExponents& lib_Exponents() {
  static const lib_LevelExponents kExponents = [] {
    lib_LevelExponents e{};
    e.offset = std::exp(-kLevelOffset);
    for (int i = 0; i < 3; ++i) {
      for (std::int32_t b = 0; b < kByteCells; ++b) {
        e.byte[i][b] = std::exp(static_cast<double>(b << (i * kByteBits)) * kLevelScale);
      }
    }
    return e;
  }();
  return kExponents;
}

// exp(exponent x ln 10) of a level's amplitude.
double lib_QuickAmplitude(LIB_LEVEL level, double exponent) {
  if ((level < 0) || (level >= kTabledLevels)) return std::exp(exponent * kLn10);
  const lib_LevelExponents& e = lib_Exponents();
  const auto bits = static_cast<std::uint32_t>(level);
  return e.offset * e.byte[2][bits >> (2 * kByteBits)] * e.byte[1][(bits >> kByteBits) & (kByteCells - 1)] *
         e.byte[0][bits & (kByteCells - 1)];
}

}  // namespace

double LIB_ConvertLevelUnit(double value, LIB_LEVEL_UNIT fromUnit, std::uint8_t from75Ohm,
                            double reference, LIB_LEVEL_UNIT toUnit, std::uint8_t to75Ohm,
                            double offset) {
  const double fromImpedance = from75Ohm == 1 ? k50To75Ohm : 0.0;
  double dbm = 0.0;
  switch (fromUnit) {
    case UNIT_DBM:
    case UNIT_VSWR:
      dbm = value;
      break;
    case UNIT_DBMV:
      dbm = value - kDbmToDbmv - fromImpedance;
      break;
    case UNIT_DBUV:
      dbm = value - kDbmToDbuv - fromImpedance;
      break;
    case UNIT_V:
      dbm = 20.0 * std::log10(value) + kDbmOf1Volt - fromImpedance;
      break;
    case UNIT_W:
      dbm = 10.0 * std::log10(value) + kDbmToDbw;
      break;
    case UNIT_DB:
      dbm = value - kDbmToDb;
      break;
    default:
      IDB_FATAL("FALSE");
  }
  double y = dbm - reference + offset;
  const double toImpedance = to75Ohm == 1 ? k50To75Ohm : 0.0;
  switch (toUnit) {
    case UNIT_DBM:
    case UNIT_VSWR:
    case UNIT_PERCENT:
      return y;
    case UNIT_DBMV:
      return y + toImpedance + kDbmToDbmv;
    case UNIT_DBUV:
      return y + toImpedance + kDbmToDbuv;
    case UNIT_V:
      y += toImpedance;
      return std::pow(10.0, (y - kDbmOf1Volt) / 20.0);
    case UNIT_W:
      return std::pow(10.0, (y - kDbmToDbw) / 10.0);
    case UNIT_DB:
      return y + kDbmToDb;
    default:
      IDB_FATAL("FALSE");
  }
}

double LIB_ConvertPercentLevel(double value, double reference, std::int32_t unit) {
  if (unit == 3) return reference + 10.0 * std::log10(value / 100.0);
  return 100.0 * std::pow(10.0, (value - reference) / 10.0);
}

double LIB_LevelToDouble(LIB_LEVEL level, LIB_LEVEL offset, LIB_LEVEL_UNIT unit) {
  if (level == INT32_MAX) return 1e33;
  const double value = static_cast<double>(level) + offset;
  switch (unit) {
    case UNIT_V:
      return std::pow(10.0, value / kVoltageDecade);
    case UNIT_W:
      return std::pow(10.0, value / kPowerDecade);
    case UNIT_DBM:
    case UNIT_DBMV:
    case UNIT_DBUV:
    case UNIT_DB:
      return value / FACTOR_DB;
    default:
      IDB_FATAL("FALSE");
  }
}

std::int32_t LIB_LevelToAmplitude(LIB_LEVEL level) {
  const double exponent = (level * 0.0000172251 - 6.020599913) / 20.0;
  // The sweep asks for one amplitude per point: exp, here of tabled
  // exponents, is several times quicker than pow, and its value lies within
  // a relative kQuickAmplitudeMargin of pow's. Where both ends of that margin
  // truncate alike, so does pow's value; elsewhere (an amplitude a hair
  // from a whole number, or one past the int32 range) pow decides.
  const double quick = lib_QuickAmplitude(level, exponent);
  if (quick < kQuickAmplitudeLimit) {
    const double margin = quick * kQuickAmplitudeMargin;
    const auto low = static_cast<std::int32_t>(quick - margin);
    if (low == static_cast<std::int32_t>(quick + margin)) return low;
  }
  return lib_TruncateToInt32(std::pow(10.0, exponent));
}

std::int32_t LIB_RoundDiv(std::int32_t divisor, std::int32_t value) {
  // 64-bit, so that adding half the divisor cannot overflow.
  const std::int64_t half = divisor / 2;
  const std::int64_t wide = value;
  return static_cast<std::int32_t>((wide >= 0 ? wide + half : wide - half) / divisor);
}

std::int32_t LIB_ScaleToDb(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const std::int64_t scaled = static_cast<std::int64_t>(a) * (16777216 / b) + c + d;
  return LIB_RoundDiv(58055, lib_AddLevels(scaled, 0));
}

std::int32_t LIB_LevelToDisplayRow(LIB_LEVEL level, LIB_LEVEL reference, std::int32_t factor,
                                   std::int32_t scale) {
  if (level == INT32_MAX) return -1;
  // Differences and products in 64 bits, held in the 32-bit range: an
  // extreme level then lands on the first or last row instead of wrapping.
  const std::int64_t difference = static_cast<std::int64_t>(level) - reference;
  std::int64_t row = 0;
  switch (scale) {
    case 0:
      row = LIB_LevelToLinear(lib_AddLevels(difference * factor, 0));
      break;
    case 1: {
      const std::int64_t t = (difference + 2048) / 4096;
      row = (t * factor + 2048) / 4096;
      break;
    }
    case 2:
      row = LIB_LevelDifferenceToRow(lib_AddLevels(difference, 0), 1);
      break;
    case 3:
      row = LIB_LevelDifferenceToRow(lib_AddLevels(difference, 0), 0);
      break;
    default:
      IDB_FATAL("FALSE");
  }
  if (row < 0) return 0;
  if (row > kMaxRow) return kMaxRow;
  return static_cast<std::int32_t>(row);
}

LIB_LEVEL LIB_LinearToLevelRow(std::int32_t value, LIB_LEVEL base, std::int32_t divisor,
                               std::int32_t mode) {
  switch (mode) {
    case 1:
      return lib_AddLevels(base, static_cast<std::int64_t>(value) * divisor);
    case 0:
      IDB_ASSERT_MSG(value >= 0, "Input >= 0");
      return lib_AddLevels(
          base, (static_cast<std::int64_t>(LIB_UintToLevel(static_cast<std::uint32_t>(value))) +
                 297798) /
                    divisor);
    default:
      IDB_FATAL("FALSE");
  }
}
