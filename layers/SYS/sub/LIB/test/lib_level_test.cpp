// Tests of the fixed-point level conversions and their tables.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "lib_level.h"
#include "lib_level_local.h"
#include "lib_testing.h"

namespace {

// Three doublings of the amplitude are 2^20 units, so one octave is 349525.33 units and one dB
// about 58055.
constexpr double kUnitsPerOctave = 1048576.0 / 3.0;

// The level of an amplitude by its definition, 2^(level / (2^20 / 3)).
double LevelOf(double amplitude) { return kUnitsPerOctave * std::log2(amplitude); }
// The inverse of LevelOf: level 1161098, which is 20 dB, gives an amplitude of 10.
double AmplitudeOf(double level) { return std::exp2(level / kUnitsPerOctave); }

// --- Tables ------------------------------------------------------------------

TEST(LibLevelTables, EveryEntryIsWithinOneUnitOfItsRule) {
  for (std::int32_t k = 0; k < pwr2Size; ++k) {
    // Entries are rounded from the exact product, so errors do not add up: entry 2 is 699050.67
    // rounded to 699051, not twice entry 1.
    ASSERT_NEAR(lib_octaveTable[k], k * kUnitsPerOctave, 0.5) << "octave entry " << k;
  }
  for (std::int32_t k = 0; k < logSize; ++k) {
    // Entry k is the level of 1 + k / 8192. Entry 1 is 61.55 by the rule and 61 in the table, so
    // the tolerance is a whole unit rather than half of one.
    ASSERT_NEAR(lib_logTable[k], kUnitsPerOctave * std::log2(1.0 + k / 8192.0), 1.0)
        << "log entry " << k;
  }
  for (std::int32_t k = 0; k < linSize; ++k) {
    // Entry k is the amplitude of level 32 x k, scaled by 2^20. Entry 1 is 1048576 x 2^(32 /
    // 349525.33), about 1048642.5.
    ASSERT_NEAR(lib_linTable[k], 1048576.0 * std::exp2(32.0 * k / kUnitsPerOctave), 1.0)
        << "linear entry " << k;
  }
}

TEST(LibLevelTables, KnownEntries) {
  EXPECT_EQ(lib_octaveTable[1], 349525);
  EXPECT_EQ(lib_octaveTable[2], 699051);
  EXPECT_EQ(lib_octaveTable[3], 1048576);
  EXPECT_EQ(lib_logTable[1], 61);
  EXPECT_EQ(lib_logTable[2], 123);
  EXPECT_EQ(lib_logTable[8192], 349525);
  // Entry 8192 is exactly one octave; this one lies a step beyond it, at 349525.33 + 30.8.
  EXPECT_EQ(lib_logTable[8193], 349556);
  EXPECT_EQ(lib_linTable[0], 1048576);
  EXPECT_EQ(lib_linTable[1], 1048643);
  // Level 32 x 10924 = 349568 is some 43 units past the octave, hence a value just above 2 x 2^20
  // = 2097152.
  EXPECT_EQ(lib_linTable[10924], 2097330);
}

// --- Display-row tables ---------------------------------------------------------

struct RowAnchor {
  std::int32_t selector;
  // Counted in steps of 512 level units, the resolution at which the row tables are indexed.
  std::int32_t step;
  std::uint8_t row;
};

// "Row r from step s": step s has row r, step s - 1 a lower row.
constexpr RowAnchor kRowAnchors[] = {
    {1, 3, 1}, {1, 1082, 2}, {1, 2878, 10}, {1, 4977, 100}, {1, 5400, 180},
    {0, 2, 1}, {0, 1071, 2}, {0, 2787, 10}, {0, 4368, 100}, {0, 4572, 180},
};

TEST(LibLevelDifferenceToRow, AnchorsOfBothTables) {
  for (const RowAnchor& anchor : kRowAnchors) {
    // Step 3, for example, begins at difference 1536. One unit less, 1535, still belongs to step 2
    // and must give a lower row.
    const std::int32_t difference = anchor.step * 512;
    EXPECT_EQ(LIB_LevelDifferenceToRow(difference, anchor.selector), anchor.row)
        << "selector " << anchor.selector << " step " << anchor.step;
    EXPECT_LT(LIB_LevelDifferenceToRow(difference - 1, anchor.selector), anchor.row)
        << "selector " << anchor.selector << " step " << anchor.step;
  }
}

TEST(LibLevelDifferenceToRow, TablesRiseWithoutGapsOfMoreThanTheirGrowth) {
  for (const std::int32_t selector : {0, 1}) {
    std::uint8_t previous = 0;
    // Runs past step 5400, where the longer table reaches row 180, so the held end of both tables
    // is covered too.
    for (std::int32_t step = 0; step < 5500; ++step) {
      const std::uint8_t row = LIB_LevelDifferenceToRow(step * 512, selector);
      // Neighbouring steps may share a row, but the row never falls as the difference grows.
      ASSERT_GE(row, previous) << "selector " << selector << " step " << step;
      ASSERT_LE(row, 180);
      previous = row;
    }
    EXPECT_EQ(previous, 180);
  }
}

TEST(LibLevelDifferenceToRow, EdgeCases) {
  // Negative differences have no table step and give row 0, down to INT32_MIN.
  EXPECT_EQ(LIB_LevelDifferenceToRow(-1, 1), 0);
  EXPECT_EQ(LIB_LevelDifferenceToRow(INT32_MIN, 0), 0);
  EXPECT_EQ(LIB_LevelDifferenceToRow(0, 1), 0);
  EXPECT_EQ(LIB_LevelDifferenceToRow(5400 * 512, 1), 180);
  // Steps past the end of a table keep the top row, 180.
  EXPECT_EQ(LIB_LevelDifferenceToRow(5401 * 512, 1), 180);
  EXPECT_EQ(LIB_LevelDifferenceToRow(4572 * 512, 0), 180);
  EXPECT_EQ(LIB_LevelDifferenceToRow(INT32_MAX, 7), 180);
  // Any selector but 1 takes the second table.
  EXPECT_EQ(LIB_LevelDifferenceToRow(2 * 512, 7), 1);
  // The same difference tells the tables apart: row 1 starts at step 3 in the first table and at
  // step 2 in the second.
  EXPECT_EQ(LIB_LevelDifferenceToRow(2 * 512, 1), 0);
}

// --- Linear values to levels ------------------------------------------------------

TEST(LibUintToLevel, KnownValues) {
  // Zero has no logarithm. It takes the level one octave below 1, the same as an amplitude of 0.5.
  EXPECT_EQ(LIB_UintToLevel(0), -349525);
  EXPECT_EQ(LIB_UintToLevel(1), 0);
  EXPECT_EQ(LIB_UintToLevel(2), 349525);
  // Ten octaves are 3495253.3 units; ten times the rounded 349525 would give 3495250.
  EXPECT_EQ(LIB_UintToLevel(1024), 3495253);
}

TEST(LibUintToLevel, FollowsTheLogarithmOverTheWholeRange) {
  // 16383 and 16385 lie on either side of 2^14, where values begin to lose low bits; the last
  // entries need all 32 bits.
  constexpr std::uint32_t kValues[] = {3,      7,        10,         100,       12345,
                                       16383,  16385,    1000000,    87654321,  2147483648u,
                                       4000000000u, UINT32_MAX};
  for (const std::uint32_t value : kValues) {
    // Values above 14 bits lose their low bits: at most 61 units below.
    EXPECT_NEAR(LIB_UintToLevel(value), LevelOf(value), 62.0) << value;
  }
}

struct FloatCase {
  float value;
  // The exponent bias used to read the value, which scales it by 2^(127 - bias). 127 is the bias
  // of an IEEE single, so it leaves the value as it is.
  std::uint8_t bias;
  LIB_LEVEL level;
};

TEST(LibFloatToLevel, KnownValues) {
  const FloatCase cases[] = {
      {1.0f, 127, 0},
      {0.5f, 127, -349525},
      {2.0f, 127, 349525},
      {-2.0f, 127, 349525},  // the level of |value|
      {0.0f, 127, -349525},
      {-0.0f, 127, -349525},
      {1.0f, 81, lib_octaveTable[46]},  // bias 81 reads value x 2^46
      {1.0f / 1024.0f, 127, -lib_octaveTable[10]},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(LIB_FloatToLevel(c.value, c.bias), c.level) << c.value << " bias " << int{c.bias};
  }
}

TEST(LibFloatToLevel, InterpolatesBetweenLogEntries) {
  constexpr float kValues[] = {1.1f, 1.5f, 3.14159f, 10.0f, 1e-9f, 1e20f, 123456.789f};
  for (const float value : kValues) {
    // Log entries lie up to 62 units apart, so a tolerance of 2 holds only if the mantissa bits
    // between two entries are used as well.
    EXPECT_NEAR(LIB_FloatToLevel(value, 127), LevelOf(value), 2.0) << value;
  }
}

// --- Levels to linear values -------------------------------------------------------

// Both conversions round to the nearest integer on either side of 2^21.
struct LinearCase {
  const char* what;
  LIB_LEVEL level;
  std::int32_t linear;
  std::int32_t interpolated;
};

// Rounding to nearest decides the small cases: -1 dB is 0.89 and gives 1, -20 dB is 0.1 and gives
// 0. The level just below 11 octaves is under 2 units short, an amplitude of 2047.99, and gives
// 2048.
constexpr LinearCase kLinearCases[] = {
    {"0 dB", 0, 1, 1},
    {"20 dB", 1161098, 10, 10},
    {"-20 dB", -1161098, 0, 0},
    {"-1 dB", -58055, 1, 1},
    {"40 dB", 2322196, 100, 100},
    {"10 octaves", 3495253, 1024, 1024},
    {"just below 11 octaves", 3844777, 2048, 2048},
    {"20 octaves", 6990507, 1048576, 1048576},
    // Above 2^21 the amplitude is scaled up and half a step added.
    {"28 octaves", 9786709, (1 << 28) + 128, (1 << 28) + 128},
    {"29 octaves", 10136235, INT32_MAX, INT32_MAX},
    {"-30 octaves", -10485760, 0, 0},
    {"+500 dB", static_cast<LIB_LEVEL>(500 * FACTOR_DB), INT32_MAX, INT32_MAX},
    {"-500 dB", static_cast<LIB_LEVEL>(-500 * FACTOR_DB), 0, 0},
};

TEST(LibLevelToLinear, KnownValuesOfBothConversions) {
  for (const LinearCase& c : kLinearCases) {
    EXPECT_EQ(LIB_LevelToLinear(c.level), c.linear) << c.what;
    EXPECT_EQ(LIB_LevelToLinearInterpolated(c.level), c.interpolated) << c.what;
  }
  // The octave cases above are written as literals; these checks tie them to the table entries
  // they are meant to equal.
  EXPECT_EQ(lib_octaveTable[10], 3495253);
  EXPECT_EQ(lib_octaveTable[20], 6990507);
  EXPECT_EQ(lib_octaveTable[28], 9786709);
  EXPECT_EQ(lib_octaveTable[29], 10136235);
}

TEST(LibLevelToLinear, SaturatesHighAndVanishesLow) {
  EXPECT_EQ(LIB_LevelToLinear(lib_octaveTable[29]), INT32_MAX);  // 2^29 and above
  // 299 x 349525 still fits a 32-bit level, so such inputs can reach the function and must not
  // index past the octave table.
  EXPECT_EQ(LIB_LevelToLinear(299 * 349525), INT32_MAX);
  EXPECT_EQ(LIB_LevelToLinear(INT32_MAX), INT32_MAX);
  // A level too low for the tables is no amplitude, not the largest one.
  EXPECT_EQ(LIB_LevelToLinear(-299 * 349525), 0);
  EXPECT_EQ(LIB_LevelToLinear(-298 * 349525 - 1000), 0);
  // INT32_MIN has no positive counterpart in 32 bits, so it cannot be handled by simply negating
  // the level.
  EXPECT_EQ(LIB_LevelToLinear(INT32_MIN), 0);
  EXPECT_EQ(LIB_LevelToLinear(-lib_octaveTable[31]), 0);
}

TEST(LibLevelToLinear, RoundsTheAmplitude) {
  // Without interpolation the table's step of 32 units leaves the amplitude
  // up to 0.01 % low; the result is that value rounded to an integer.
  for (const double amplitude : {0.6, 3.0, 9.5, 10.0, 99.0, 1000.0, 54321.0, 2000000.0, 1.0e8}) {
    // The 40 units are more than one table step of 32, so rounding down to a table entry still
    // does not fall below the intended amplitude.
    const auto level = static_cast<LIB_LEVEL>(LevelOf(amplitude) + 40.0);
    const std::int32_t linear = LIB_LevelToLinear(level);
    EXPECT_LE(linear, std::round(AmplitudeOf(level)) + 1.0) << amplitude;
    // The bounds are lopsided because the table step only lowers the amplitude: 0.01 % is allowed
    // below and one integer step for rounding on either side.
    EXPECT_GE(linear, std::round(AmplitudeOf(level) * 0.9999) - 1.0) << amplitude;
  }
}

TEST(LibLevelToLinearInterpolated, FollowsTheAmplitude) {
  for (const double amplitude : {1.5, 10.0, 333.0, 4096.5, 100000.0, 7.5e6, 5.0e8}) {
    const auto level = static_cast<LIB_LEVEL>(LevelOf(amplitude));
    // The fixed 1.0 covers rounding to an integer and matters for small amplitudes; the relative
    // part dominates for large ones, about 1000 at 5.0e8.
    EXPECT_NEAR(LIB_LevelToLinearInterpolated(level), amplitude, 1.0 + amplitude * 2e-6)
        << amplitude;
  }
}

TEST(LibLevelToLinearInterpolated, RefusesLevelsBeyond500Db) {
  // Exactly 500 dB is accepted, as the case table shows. LIB_LevelToLinear has no such limit and
  // takes levels up to INT32_MAX.
  EXPECT_ASSERTION(LIB_LevelToLinearInterpolated(static_cast<LIB_LEVEL>(500.1 * FACTOR_DB)),
                   "input <= ( 500 * FACTOR_DB)");
  EXPECT_ASSERTION(LIB_LevelToLinearInterpolated(static_cast<LIB_LEVEL>(-500.1 * FACTOR_DB)),
                   "input >= ( -500 * FACTOR_DB)");
}

// --- Levels to decimal amplitudes ---------------------------------------------------

TEST(LibLevelToDecimal, LevelZeroIsOne) {
  LIB_DECIMAL decimal{};
  LIB_LevelToDecimal(0, &decimal);
  // The mantissa may be 10000 itself, so 1 is given as 10000 x 10^-4 and not as 1000 x 10^-3.
  EXPECT_EQ(decimal.mantissa, 10000);
  EXPECT_EQ(decimal.exponent, -4);
}

TEST(LibLevelToDecimal, KeepsTheAmplitudeOverAllRanges) {
  // dB values cover negative and positive octaves, the path below 2^-10,
  // the path above 2^31 (more than 10 octaves above 2^21) and exact decades.
  for (const double db : {-250.0, -160.0, -73.3, -20.0, -6.0, -0.5, 0.01, 3.0, 20.0, 66.6, 120.0,
                          185.0, 200.0, 250.0}) {
    const auto level = static_cast<LIB_LEVEL>(db * FACTOR_DB);
    LIB_DECIMAL decimal{};
    LIB_LevelToDecimal(level, &decimal);
    EXPECT_LE(decimal.mantissa, 10000) << db;
    EXPECT_GE(decimal.mantissa, 1000) << db;
    const double value = decimal.mantissa * std::pow(10.0, decimal.exponent);
    // With a mantissa of at least 1000, rounding it to an integer costs at most 0.5 / 1000 = 5e-4.
    EXPECT_NEAR(value / AmplitudeOf(level), 1.0, 5e-4) << db << " dB";
  }
}

TEST(LibLevelToDecimal, NeedsAnOutput) {
  EXPECT_ASSERTION(LIB_LevelToDecimal(0, nullptr), "Output != 0");
}

// log10 of the amplitude a decimal stands for.
double DecimalLog10(const LIB_DECIMAL& decimal) {
  // Mantissa 10000 with exponent -4 gives 4 - 4 = 0, the logarithm of an amplitude of 1.
  return std::log10(static_cast<double>(decimal.mantissa)) + decimal.exponent;
}

TEST(LibLevelToDecimal, FollowsTheAmplitudeOverTheWholeOctaveTable) {
  // Far from level 0 the octave table's rounding moves the rest of a level
  // out of its octave (from about +578 dB and -770 dB on); every level the
  // table holds still converts, within the tables' precision.
  constexpr LIB_LEVEL kLast = 299 * 349525 - 1;
  // 4999 is not a multiple of the 32-unit table step, so the 41,800 or so samples fall at changing
  // places within the octaves.
  for (std::int64_t level = -kLast; level <= kLast; level += 4999) {
    LIB_DECIMAL decimal{};
    LIB_LevelToDecimal(static_cast<LIB_LEVEL>(level), &decimal);
    ASSERT_LE(decimal.mantissa, 10000) << level;
    ASSERT_GE(decimal.mantissa, 1000) << level;
    const double expected = static_cast<double>(level) / kUnitsPerOctave * std::log10(2.0);
    // 3e-4 in log10 is about 0.07 % of the amplitude.
    ASSERT_NEAR(DecimalLog10(decimal), expected, 3e-4) << level;
  }
}

TEST(LibLevelToDecimal, SaturatesBeyondTheOctaveTable) {
  constexpr LIB_LEVEL kLast = 299 * 349525 - 1;
  LIB_DECIMAL highest{};
  LIB_DECIMAL lowest{};
  // The two outermost levels that still convert set the values expected of everything beyond them.
  // They must be filled before the cases below compare against them.
  LIB_LevelToDecimal(kLast, &highest);
  LIB_LevelToDecimal(-kLast, &lowest);
  struct Case {
    LIB_LEVEL level;
    // Refers to highest or lowest above, which outlive the loop.
    const LIB_DECIMAL& saturated;
  };
  for (const Case c : {Case{kLast + 1, highest}, Case{INT32_MAX - 1, highest},
                       Case{INT32_MAX, highest}, Case{-kLast - 1, lowest},
                       Case{-INT32_MAX, lowest}, Case{INT32_MIN, lowest}}) {
    LIB_DECIMAL decimal{};
    LIB_LevelToDecimal(c.level, &decimal);
    EXPECT_EQ(decimal.mantissa, c.saturated.mantissa) << c.level;
    EXPECT_EQ(decimal.exponent, c.saturated.exponent) << c.level;
  }
  // 299 x log10(2) is 90.01.
  EXPECT_NEAR(DecimalLog10(highest), 90.0, 0.1);  // 2^299
  EXPECT_NEAR(DecimalLog10(lowest), -90.0, 0.1);
}

}  // namespace
