// Tests of the floating level conversions, rounding and diagram rows.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "lib_level.h"
#include "lib_testing.h"
#include "lib_unit.h"

namespace {

// --- Unit conversions ----------------------------------------------------------

struct ConversionCase {
  // The level to convert, counted in the unit of `from`.
  double value;
  LIB_LEVEL_UNIT from;
  // 1 takes the `from` voltage units across 75 ohm, 0 across 50 ohm; `to75` does the same for the
  // target.
  std::uint8_t from75;
  // Subtracted from the converted value, while `offset` is added: 0 dBm with reference 10 and
  // offset 3 gives -7.
  double reference;
  LIB_LEVEL_UNIT to;
  std::uint8_t to75;
  double offset;
  double expected;
};

// In 50 ohm, 0 dBm is 46.9897 dBmV, so -50 dBm gives -3.0103 dBmV, and dBuV is 60 higher. In 75
// ohm the same power needs 10 x log10(1.5) = 1.76 dB more voltage. UNIT_DB lies 20 above dBm, so 3
// dB is -17 dBm. The rows with UNIT_PERCENT or UNIT_VSWR as target expect the number back
// unchanged.
TEST(LibConvertLevelUnit, KnownConversions) {
  const ConversionCase cases[] = {
      {-50.0, UNIT_DBM, 0, 0.0, UNIT_DBMV, 0, 0.0, -3.01029996},
      {-50.0, UNIT_DBM, 0, 0.0, UNIT_DBUV, 0, 0.0, 56.98970004},
      {-50.0, UNIT_DBM, 0, 0.0, UNIT_DBUV, 1, 0.0, 58.75061263},  // 75 ohm
      {0.0, UNIT_DBM, 0, 0.0, UNIT_V, 0, 0.0, std::sqrt(0.05)},  // 1 mW in 50 ohm
      {1.0, UNIT_V, 0, 0.0, UNIT_DBM, 0, 0.0, 13.01029996},
      {1.0, UNIT_V, 1, 0.0, UNIT_DBM, 0, 0.0, 11.24938737},
      {60.0, UNIT_DBUV, 1, 0.0, UNIT_DBMV, 1, 0.0, 0.0},
      {1.0, UNIT_W, 0, 0.0, UNIT_DBM, 0, 0.0, 30.0},
      {-30.0, UNIT_DBM, 0, 0.0, UNIT_W, 0, 0.0, 1e-6},
      {3.0, UNIT_DB, 0, 0.0, UNIT_DBM, 0, 0.0, -17.0},
      {-17.0, UNIT_DBM, 0, 0.0, UNIT_DB, 0, 0.0, 3.0},
      {-20.0, UNIT_DBM, 0, 0.0, UNIT_PERCENT, 0, 0.0, -20.0},
      {-20.0, UNIT_VSWR, 0, 0.0, UNIT_VSWR, 0, 0.0, -20.0},
      {0.0, UNIT_DBM, 0, 10.0, UNIT_DBM, 0, 3.0, -7.0},  // minus reference, plus offset
  };
  for (const ConversionCase& c : cases) {
    const double converted =
        LIB_ConvertLevelUnit(c.value, c.from, c.from75, c.reference, c.to, c.to75, c.offset);
    // The expected values are written to about eight decimals, so the tolerance has a fixed part
    // and one that grows with the value: for 58.75 it is about 7e-7.
    EXPECT_NEAR(converted, c.expected, 1e-7 + std::fabs(c.expected) * 1e-8)
        << c.value << " from " << int{c.from} << " to " << int{c.to};
  }
}

// UNIT_PERCENT is left out because it has no way back to dBm, as the next test shows.
TEST(LibConvertLevelUnit, RoundTripsThroughEveryUnit) {
  constexpr LIB_LEVEL_UNIT kUnits[] = {UNIT_DBM, UNIT_DBMV, UNIT_DBUV, UNIT_V, UNIT_W, UNIT_DB};
  for (const LIB_LEVEL_UNIT unit : kUnits) {
    for (const std::uint8_t impedance : {0, 1}) {
      const double value = LIB_ConvertLevelUnit(-42.5, UNIT_DBM, 0, 0.0, unit, impedance, 0.0);
      // The way back must name the same impedance as the way out; a voltage read across the other
      // one would come back 1.76 dB off.
      EXPECT_NEAR(LIB_ConvertLevelUnit(value, unit, impedance, 0.0, UNIT_DBM, 0, 0.0), -42.5, 1e-9)
          << "unit " << int{unit} << " 75 ohm " << int{impedance};
    }
  }
}

// The conversion goes through dBm, so a source without a dBm form and a target outside the units
// both end in an assertion. "FALSE" is the text of the failed condition.
TEST(LibConvertLevelUnit, RefusesUnitsWithoutDbmForm) {
  EXPECT_ASSERTION(LIB_ConvertLevelUnit(1.0, UNIT_PERCENT, 0, 0.0, UNIT_DBM, 0, 0.0), "FALSE");
  EXPECT_ASSERTION(
      LIB_ConvertLevelUnit(1.0, UNIT_DBM, 0, 0.0, static_cast<LIB_LEVEL_UNIT>(8), 0, 0.0), "FALSE");
}

// The third argument picks the direction. With 3, 50 percent of a 10 dB level becomes 10 + 10 x
// log10(0.5) = 6.99 dB. With 0 or 5, a level becomes a percentage of the second one, so equal
// levels give 100.
TEST(LibConvertPercentLevel, BothDirections) {
  EXPECT_NEAR(LIB_ConvertPercentLevel(50.0, 10.0, 3), 10.0 + 10.0 * std::log10(0.5), 1e-12);
  EXPECT_NEAR(LIB_ConvertPercentLevel(7.0, 10.0, 0), 100.0 * std::pow(10.0, -0.3), 1e-12);
  EXPECT_NEAR(LIB_ConvertPercentLevel(10.0, 10.0, 5), 100.0, 1e-12);
}

// INT32_MAX stands for a missing level and reads as 1e33. One dB is about 58055 units, so a factor
// of ten is 1161198 units for a voltage but 580549 for a power. Level 0 is thus 1 V or 1 W, and
// the second argument is an offset in the same units.
TEST(LibLevelToDouble, EveryUnitAndTheMissingLevel) {
  EXPECT_EQ(LIB_LevelToDouble(INT32_MAX, 0, UNIT_DBM), 1e33);
  EXPECT_NEAR(LIB_LevelToDouble(1161198, 0, UNIT_V), 10.0, 1e-5);
  EXPECT_NEAR(LIB_LevelToDouble(580549, 0, UNIT_W), 10.0, 1e-5);
  EXPECT_NEAR(LIB_LevelToDouble(-2902745, 0, UNIT_DBM), -50.0, 1e-4);
  EXPECT_NEAR(LIB_LevelToDouble(-2902745, 58055, UNIT_DBUV), -49.0, 1e-4);
  // Both operands are near the 32-bit limit, so their sum of about 4.29e9 must be formed in a
  // wider type before the division by 58055.
  EXPECT_NEAR(LIB_LevelToDouble(INT32_MAX - 1, INT32_MAX, UNIT_DB), 73981.13, 0.01);  // no wrap
  EXPECT_ASSERTION(LIB_LevelToDouble(0, 0, UNIT_VSWR), "FALSE");
}

// The result is 10^(dB / 20) / 2 cut to a whole number: 60 dB is an amplitude of 1000 and so gives
// 500, while 0 dB gives 0.5 and so 0.
TEST(LibLevelToAmplitude, HalfTheAmplitudeTruncated) {
  EXPECT_EQ(LIB_LevelToAmplitude(0), 0);  // 0.5
  // The dB-per-unit constant 0.0000172251 is a little coarse: 120 dB gives
  // 500000 within 0.005 %.
  EXPECT_NEAR(LIB_LevelToAmplitude(static_cast<LIB_LEVEL>(120.0 * FACTOR_DB)), 500000, 25);
  EXPECT_NEAR(LIB_LevelToAmplitude(static_cast<LIB_LEVEL>(60.0 * FACTOR_DB)), 500, 1);
  EXPECT_EQ(LIB_LevelToAmplitude(INT32_MAX), INT32_MAX);  // held, not undefined
}

// The conversion's quick way must give pow's truncated value at every level:
// densely where the amplitude leaves 0 and where it reaches the int32 limit,
// and at a stride over the whole range between, whose amplitudes are a hair
// from a whole number now and then.
TEST(LibLevelToAmplitude, EveryLevelAsThePowerOfTen) {
  // The plain formula that the quick way is measured against. Subtracting 6.020599913 dB halves
  // the amplitude.
  const auto defined = [](LIB_LEVEL level) {
    const double amplitude = std::pow(10.0, (level * 0.0000172251 - 6.020599913) / 20.0);
    // The limit is tested before the cast, since converting a double outside the int32 range is
    // undefined; an infinite power is caught here too.
    if (amplitude >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(amplitude);
  };
  struct Stretch {
    LIB_LEVEL from;
    // The end is exclusive. It must leave room for one more step, because the loop adds `step`
    // before it compares.
    LIB_LEVEL to;
    LIB_LEVEL step;
  };
  // The amplitude reaches 1 near level 349525 and the int32 limit near 11.18 million, so the
  // stretches with step 1 enclose both places. The last row's end is chosen so that the final
  // addition reaches INT32_MAX at most and does not overflow.
  const Stretch stretches[] = {
      {-200000, 400000, 1},          // 0, then the first whole amplitudes
      {400000, 11150000, 13},        // up to about 2^31
      {11150000, 11250000, 1},       // across the int32 limit
      {INT32_MIN, INT32_MAX - 99999999, 100000000},
  };
  int mismatches = 0;
  for (const Stretch& stretch : stretches) {
    for (LIB_LEVEL level = stretch.from; level < stretch.to; level += stretch.step) {
      // Every mismatch is counted, but just the first five are printed, so a broken formula does
      // not flood the log with millions of lines.
      if (LIB_LevelToAmplitude(level) != defined(level) && ++mismatches <= 5) {
        ADD_FAILURE() << "level " << level << ": " << LIB_LevelToAmplitude(level) << ", defined "
                      << defined(level);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// --- Integer rounding --------------------------------------------------------------

struct RoundCase {
  // The divisor comes first here, as in the call of LIB_RoundDiv.
  std::int32_t divisor;
  std::int32_t value;
  std::int32_t expected;
};

// 2903 is exactly half of 5806 and goes to 1, 2902 to 0, and negative values mirror this. The two
// extreme rows would fail if half the divisor were added in 32 bits before dividing.
TEST(LibRoundDiv, HalvesAwayFromZero) {
  const RoundCase cases[] = {
      {5806, 2903, 1},   {5806, -2903, -1},         {5806, 2902, 0},
      {5806, -2902, 0},  {10, 14, 1},               {10, 15, 2},
      {10, -15, -2},     {10, -14, -1},             {5806, INT32_MAX, 369873},
      {5806, INT32_MIN, -369873},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(LIB_RoundDiv(c.divisor, c.value), c.expected) << c.value << " / " << c.divisor;
  }
}

TEST(LibScaleToDb, ScalesAndRounds) {
  EXPECT_EQ(LIB_ScaleToDb(1, 16777216, 0, 0), 0);
  EXPECT_EQ(LIB_ScaleToDb(58055, 16777216, 0, 0), 1);
  EXPECT_EQ(LIB_ScaleToDb(1, 1, 0, 0), 289);  // 16777216 / 58055 = 288.99
  // 29028 is just over half of 58055, so the offset alone rounds up to 1.
  EXPECT_EQ(LIB_ScaleToDb(0, 1, 29028, 0), 1);
  EXPECT_EQ(LIB_ScaleToDb(0, 1, -29028, 1), 0);
}

// --- Diagram rows ----------------------------------------------------------------

struct RowCase {
  LIB_LEVEL level;
  LIB_LEVEL reference;
  std::int32_t factor;
  std::int32_t scale;
  // Rows run from 0 to 180 and results outside are clamped; -1 is kept for a missing level.
  std::int32_t row;
};

// On scale 0, 1048576 units are about 18.06 dB, an amplitude of 8. The factor multiplies the dB
// value, so factor 2 gives 8 x 8 = 64 and factor 3 gives 512, which is clamped. On scale 1, half a
// row (2048 units at factor 4096) is enough to reach the next row.
TEST(LibLevelToDisplayRow, RowsOfTheFourScales) {
  const RowCase cases[] = {
      // Scale 0: linear amplitude of factor x (level - reference).
      {3 * 349525 + 1000, 1000, 1, 0, 8},
      {1048576, 0, 2, 0, 64},
      {1048576, 0, 3, 0, 180},  // 512 clamped
      {0, 1048576, 1, 0, 0},
      // Scale 1: factor rows per 4096 units, each division truncated.
      {40960, 0, 4096, 1, 10},
      {40960, 0, 8192, 1, 20},
      {40960 + 2047, 0, 4096, 1, 10},
      {40960 + 2048, 0, 4096, 1, 11},
      {-40960, 0, 4096, 1, 0},
      {INT32_MAX - 1, INT32_MIN, 4096, 1, 180},  // no overflow
      // Scales 2 and 3: the display-row tables.
      {1082 * 512 + 100, 100, 0, 2, 2},
      {1071 * 512, 0, 0, 3, 2},
      {5400 * 512, 0, 0, 2, 180},
      {-1, 0, 0, 2, 0},
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(LIB_LevelToDisplayRow(c.level, c.reference, c.factor, c.scale), c.row)
        << "level " << c.level << " reference " << c.reference << " scale " << c.scale;
  }
}

// Scale 4 is in the list on purpose: the missing level must be recognised before the scale is
// checked, as any other level asserts there.
TEST(LibLevelToDisplayRow, MissingLevelHasNoRowOnAnyScale) {
  for (const std::int32_t scale : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(LIB_LevelToDisplayRow(INT32_MAX, 0, 4096, scale), -1) << scale;
  }
}

TEST(LibLevelToDisplayRow, RefusesUnknownScales) {
  EXPECT_ASSERTION(LIB_LevelToDisplayRow(0, 0, 1, 4), "FALSE");
}

// Mode 1 is a straight line, 100 + 5 x 7 = 135, and takes negative input. Mode 0 goes through the
// logarithmic level, so it refuses input below 0; there the third argument divides instead of
// multiplying.
TEST(LibLinearToLevelRow, BothModes) {
  EXPECT_EQ(LIB_LinearToLevelRow(5, 100, 7, 1), 135);
  EXPECT_EQ(LIB_LinearToLevelRow(-5, 100, 7, 1), 65);
  EXPECT_EQ(LIB_LinearToLevelRow(100, 1000, 1, 0), 1000 + LIB_UintToLevel(100) + 297798);
  EXPECT_EQ(LIB_LinearToLevelRow(100, 0, 4, 0), (LIB_UintToLevel(100) + 297798) / 4);
  EXPECT_ASSERTION(LIB_LinearToLevelRow(-1, 0, 1, 0), "Input >= 0");
  EXPECT_ASSERTION(LIB_LinearToLevelRow(1, 0, 1, 2), "FALSE");
}

}  // namespace
