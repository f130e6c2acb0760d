// Tests of the level, level-difference and frequency texts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib_level.h"
#include "lib_testing.h"
#include "lib_unit.h"

namespace {

// Levels of round values.
LIB_LEVEL Db(double db) { return static_cast<LIB_LEVEL>(std::lround(db * FACTOR_DB)); }
// The level of a voltage reflection coefficient (the VSWR scale's decade).
LIB_LEVEL ReflectionLevel(double gamma) {
  // A coefficient of 1 is level 0 and 0.5 is about -349555. The argument must be above 0, as the
  // logarithm has no finite value there.
  return static_cast<LIB_LEVEL>(std::lround(std::log10(gamma) * 1161198.02));
}
// The level of a power ratio (a decade is 580549.012 units).
LIB_LEVEL PowerLevel(double ratio) {
  // Half the voltage decade, because power goes with the square of the voltage: a ratio of 0.25
  // gives about -349525.
  return static_cast<LIB_LEVEL>(std::lround(std::log10(ratio) * 580549.012));
}

// Holds copies of both texts, so that they outlive the local buffers the formatters write to.
struct Texts {
  std::string number;
  std::string unit;
};

// Passes the full buffer sizes, so nothing is cut here; cutting is tested with direct calls.
Texts FormatLevel(LIB_LEVEL level, LIB_LEVEL offset, LIB_LEVEL_UNIT unit, bool perHertz) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  LIB_FormatLevel(level, offset, unit, number, sizeof number, unitText, sizeof unitText, perHertz);
  return {number, unitText};
}

// Fixes the offset at 0; the offset has a test of its own that calls LIB_FormatLevelDelta
// directly.
Texts FormatDelta(LIB_LEVEL level1, LIB_LEVEL level2, LIB_LEVEL_UNIT unit, bool perHertz) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  LIB_FormatLevelDelta(level1, level2, 0, unit, number, sizeof number, unitText, sizeof unitText,
                       perHertz);
  return {number, unitText};
}

// The value shown is mantissa x 10^exponent in the given unit.
Texts FormatWithPrefix(std::int32_t exponent, std::int32_t mantissa, LIB_LEVEL_UNIT unit) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  LIB_FormatWithPrefix(exponent, mantissa, unit, number, sizeof number, unitText, sizeof unitText);
  return {number, unitText};
}

// --- Levels ------------------------------------------------------------------

struct LevelCase {
  LIB_LEVEL level;
  // Added to the level before it is formatted, in the same units.
  LIB_LEVEL offset;
  LIB_LEVEL_UNIT unit;
  // Asks for the density form of the unit, such as dBm/Hz.
  bool perHertz;
  const char* number;
  const char* unit_text;
};

// Numbers are padded to six characters, while a missing level shows the shorter "--.-" and a unit
// without prefix. Level 0 is 1 V or 1 W and appears as 1000.0 of the next smaller prefix. A VSWR
// is (1 + g) / (1 - g): 0.5 gives 3.000, and 0.999 would give 1999, so dashes stand in. Percent
// values are power ratios; 9900.0 still fits the field, but 10100.0 does not.
TEST(LibFormatLevel, TextsOfEveryUnit) {
  const LevelCase cases[] = {
      {-2902745, 0, UNIT_DBM, false, " -50.0", "  dBm"},
      {-2902745, Db(3.0), UNIT_DBM, false, " -47.0", "  dBm"},
      {Db(12.34), 0, UNIT_DBMV, false, "  12.3", "  dBmV"},
      {Db(-0.05), 0, UNIT_DBUV, false, "  -0.1", "  dB\xB5V"},  // tenths round away from 0
      {Db(6.0), 0, UNIT_DB, false, "   6.0", "  dB"},
      {-2902745, 0, UNIT_DBM, true, " -50.0", "  dBm/Hz"},
      {0, 0, UNIT_V, false, "1000.0", " mV"},
      {0, 0, UNIT_V, true, "1000.0", " mV/\xB6"},
      {Db(-120.0), 0, UNIT_V, false, "1000.0", " nV"},
      {Db(20.0), 0, UNIT_V, false, "10.000", "  V"},
      {0, 0, UNIT_W, false, "1000.0", " mW"},
      {Db(-15.0), 0, UNIT_W, false, " 31.62", " mW"},  // amplitude -15 dB is power -30 dB
      {0, Db(-10.0), UNIT_W, false, "100.00", " mW"},
      {ReflectionLevel(0.5), 0, UNIT_VSWR, false, " 3.000", "  VSWR"},
      {ReflectionLevel(0.01), 0, UNIT_VSWR, false, " 1.020", "  VSWR"},
      {ReflectionLevel(0.999), 0, UNIT_VSWR, false, "--.---", "  VSWR"},  // above 99.999
      {0, 0, UNIT_VSWR, false, "--.---", "  VSWR"},         // total reflection
      {Db(1.0), 0, UNIT_VSWR, false, "--.---", "  VSWR"},   // more than total
      {0, 0, UNIT_PERCENT, false, " 100.0", "  %"},
      {PowerLevel(0.25), 0, UNIT_PERCENT, false, "  25.0", "  %"},
      {PowerLevel(99.0), 0, UNIT_PERCENT, false, "9900.0", "  %"},
      {PowerLevel(101.0), 0, UNIT_PERCENT, false, "----.-", "  %"},
      {INT32_MAX, 0, UNIT_DBM, false, "--.-", "  dBm"},
      {INT32_MAX, Db(10.0), UNIT_V, false, "--.-", "  V"},
  };
  for (const LevelCase& c : cases) {
    const Texts texts = FormatLevel(c.level, c.offset, c.unit, c.perHertz);
    EXPECT_EQ(texts.number, c.number) << "level " << c.level << " unit " << int{c.unit};
    EXPECT_EQ(texts.unit, c.unit_text) << "level " << c.level << " unit " << int{c.unit};
  }
}

TEST(LibFormatLevel, StaysInsideSmallBuffers) {
  char buffer[8];
  // The fill lets the checks below see a byte written past the size that was passed in.
  std::memset(buffer, 'x', sizeof buffer);
  char unitText[8];
  std::memset(unitText, 'x', sizeof unitText);
  // The sizes are smaller than the real buffers. Size 4 leaves room for three characters and the
  // terminator, so " -50.0" is cut to " -5"; size 5 cuts the unit to four characters.
  LIB_FormatLevel(-2902745, 0, UNIT_DBUV, buffer, 4, unitText, 5, true);
  EXPECT_STREQ(buffer, " -5");
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_STREQ(unitText, "  dB");
  EXPECT_EQ(unitText[5], 'x');
  // A size of 0 writes nothing at all.
  LIB_FormatLevel(0, 0, UNIT_DBM, buffer, 0, unitText, 0, true);
  // The blank is left over from the call before; even a lone terminator would have replaced it.
  EXPECT_EQ(buffer[0], ' ');
  EXPECT_EQ(unitText[0], ' ');
}

TEST(LibFormatLevel, RefusesBadArguments) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  EXPECT_ASSERTION(LIB_FormatLevel(0, 0, static_cast<LIB_LEVEL_UNIT>(8), number, sizeof number,
                                   unitText, sizeof unitText, false),
                   "FALSE");
  // The unit is checked even for a missing level, where no number has to be converted.
  EXPECT_ASSERTION(LIB_FormatLevel(INT32_MAX, 0, static_cast<LIB_LEVEL_UNIT>(8), number,
                                   sizeof number, unitText, sizeof unitText, false),
                   "FALSE");
  EXPECT_ASSERTION(LIB_FormatLevel(0, 0, UNIT_DBM, nullptr, 4, unitText, sizeof unitText, false),
                   "szData != NULL");
  EXPECT_ASSERTION(LIB_FormatLevel(0, 0, UNIT_DBM, number, sizeof number, nullptr, 4, false),
                   "szUnit != NULL");
}

// --- Level differences ------------------------------------------------------------

struct DeltaCase {
  LIB_LEVEL level1;
  // The difference counts from `level1` to `level2`, so it is positive when the second level is
  // higher.
  LIB_LEVEL level2;
  LIB_LEVEL_UNIT unit;
  bool perHertz;
  const char* number;
  const char* unit_text;
};

// Logarithmic units subtract the levels and show plain dB, or dBc/Hz as a density. Linear units
// convert each level first and then subtract: 0 and 20 dB in volts are 1 V and 10 V. Reflections
// of 0.5 and 1/3 are VSWR 3 and 2, hence -1.000. A percent difference of 1000.0 or more no longer
// fits with its sign, so it becomes dashes. If either level is missing, the unit stays the
// absolute one.
TEST(LibFormatLevelDelta, TextsOfEveryUnit) {
  // The voltage difference is computed with the decade 20 x FACTOR_DB and
  // formatted through the decade 1161198.02, so 9 V shows as 9.002 V.
  const DeltaCase cases[] = {
      {Db(-50.0), Db(-47.0), UNIT_DBM, false, "   3.0", "  dB"},
      {Db(-47.0), Db(-50.0), UNIT_DBUV, false, "  -3.0", "  dB"},
      {Db(-47.0), Db(-50.0), UNIT_DB, true, "  -3.0", "  dBc/Hz"},
      {0, Db(20.0), UNIT_V, false, " 9.002", "  V"},
      {Db(20.0), 0, UNIT_V, false, "-9.002", "  V"},
      {0, Db(20.0), UNIT_V, true, " 9.002", "  Vc/\xB6"},
      {Db(-60.0), Db(-60.0), UNIT_V, false, " 0.000", " yV"},
      {0, PowerLevel(10.0), UNIT_W, false, " 9.002", "  W"},
      {0, PowerLevel(0.5), UNIT_W, true, "-500.0", " mWc/Hz"},
      {ReflectionLevel(0.5), ReflectionLevel(1.0 / 3.0), UNIT_VSWR, false, "-1.000", "  VSWR"},
      {ReflectionLevel(1.0 / 3.0), ReflectionLevel(0.5), UNIT_VSWR, false, " 1.000", "  VSWR"},
      {ReflectionLevel(0.01), ReflectionLevel(0.999), UNIT_VSWR, false, "--.---", "  VSWR"},
      {ReflectionLevel(0.5), Db(1.0), UNIT_VSWR, false, "--.---", "  VSWR"},  // no VSWR
      {0, PowerLevel(10.0), UNIT_PERCENT, false, " 900.0", "  %"},
      {PowerLevel(10.0), 0, UNIT_PERCENT, false, "-900.0", "  %"},
      {PowerLevel(11.0), 0, UNIT_PERCENT, false, "----.-", "  %"},
      {0, PowerLevel(101.0), UNIT_PERCENT, false, "----.-", "  %"},
      {INT32_MAX, 0, UNIT_DBM, false, "--.-", "  dBm"},
      {0, INT32_MAX, UNIT_W, false, "--.-", "  W"},
  };
  for (const DeltaCase& c : cases) {
    // The offset is 0 in all these rows, so the difference depends on the two levels alone.
    const Texts texts = FormatDelta(c.level1, c.level2, c.unit, c.perHertz);
    EXPECT_EQ(texts.number, c.number) << c.level1 << " to " << c.level2 << " unit " << int{c.unit};
    EXPECT_EQ(texts.unit, c.unit_text) << c.level1 << " to " << c.level2 << " unit "
                                       << int{c.unit};
  }
}

// An offset common to both levels cancels in a dB difference, but it scales a linear one.
TEST(LibFormatLevelDelta, OffsetMovesLinearValuesOnly) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  // The 40 dB offset must leave no trace in the 3.0 dB.
  LIB_FormatLevelDelta(0, Db(3.0), Db(40.0), UNIT_DBM, number, sizeof number, unitText,
                       sizeof unitText, false);
  EXPECT_STREQ(number, "   3.0");
  // With the offset the levels are -60 dB and -40 dB, or 1 mV and 10 mV. Without it the difference
  // would be about 0.9 V.
  LIB_FormatLevelDelta(Db(-20.0), 0, Db(-40.0), UNIT_V, number, sizeof number, unitText,
                       sizeof unitText, false);
  EXPECT_STREQ(number, " 8.996");  // 9 mV through the two voltage decades
  EXPECT_STREQ(unitText, " mV");
}

TEST(LibFormatLevelDelta, RefusesBadArguments) {
  char number[LIB_LEVEL_TEXT_SIZE];
  char unitText[LIB_UNIT_TEXT_SIZE];
  EXPECT_ASSERTION(LIB_FormatLevelDelta(0, 0, 0, static_cast<LIB_LEVEL_UNIT>(9), number,
                                        sizeof number, unitText, sizeof unitText, false),
                   "FALSE");
  // A null unit buffer is refused even when its size is 0.
  EXPECT_ASSERTION(LIB_FormatLevelDelta(0, 0, 0, UNIT_DB, number, sizeof number, nullptr, 0, false),
                   "szUnit != NULL");
}

// --- Engineering prefixes -----------------------------------------------------------

struct PrefixCase {
  // Power of ten applied to the whole-number mantissa: -7 with 4567 is 456.7 microvolts.
  std::int32_t exponent;
  std::int32_t mantissa;
  const char* number;
  const char* unit_text;
};

// The mantissa's digits set the decimals: 1234 keeps four digits and 10000 five. That is why
// 10000e-4, which is 1 V, shows as 1000.0 mV, not as 1.0000 V. Below the smallest prefix the
// digits no longer shift; they are rounded at three decimals, so 12345e-30 leaves 0.012.
TEST(LibFormatWithPrefix, PrefixesAndDecimals) {
  const PrefixCase cases[] = {
      {-1, -500, " -50.0", "  V"},
      {-4, 10000, "1000.0", " mV"},
      {-3, 1234, " 1.234", "  V"},
      {-2, 1234, " 12.34", "  V"},
      {0, 1234, " 1.234", " kV"},
      {-7, 4567, " 456.7", " \xB5V"},
      {-27, 0, " 0.000", " yV"},
      {-30, 12345, " 0.012", " yV"},  // below the smallest prefix: rounded to it
      {-28, 12345, " 1.235", " yV"},
      {-31, 99999, " 0.000", " yV"},  // far below: zero
      {20, 1000, " 100.0", " ZV"},
      {22, 10000, "100.00", " YV"},
  };
  for (const PrefixCase& c : cases) {
    const Texts texts = FormatWithPrefix(c.exponent, c.mantissa, UNIT_V);
    EXPECT_EQ(texts.number, c.number) << c.mantissa << "e" << c.exponent;
    EXPECT_EQ(texts.unit, c.unit_text) << c.mantissa << "e" << c.exponent;
  }
}

TEST(LibFormatWithPrefix, RefusesExponentsBeyondThePrefixes) {
  // 10000e24 is 1e28, which would need a prefix above the "Y" that ends the table. The expected
  // text is the failed bounds check on that table.
  EXPECT_ASSERTION(FormatWithPrefix(24, 10000, UNIT_W), "e / 3 < nPrefixStr");
}

// --- Frequencies -----------------------------------------------------------------

struct FrequencyCase {
  // The frequency in Hz.
  double value;
  const char* text;
};

// The decimals always reach down to 1 Hz: three for kHz, six for MHz, nine for GHz. Anything below
// 1 Hz, zero included, has no digits to show and becomes dashes.
TEST(LibFormatFrequency, PrefixesAndDecimals) {
  const FrequencyCase cases[] = {
      {1500000.0, "1.500000 MHz"}, {2.5e9, "2.500000000 GHz"}, {1000.0, "1.000 kHz"},
      {999.0, "999 Hz"},           {1.0, "1 Hz"},              {999999.0, "999.999 kHz"},
      {0.5, "--.-- Hz"},           {0.0, "--.-- Hz"},
  };
  for (const FrequencyCase& c : cases) {
    char text[LIB_FREQUENCY_TEXT_SIZE];
    LIB_FormatFrequency(text, sizeof text, c.value);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST(LibFormatFrequency, StaysInsideItsBuffer) {
  char text[12];
  std::memset(text, 'x', sizeof text);
  // The value needs far more than 8 bytes, so seven characters and the terminator remain, and the
  // byte at index 8 must keep its fill.
  LIB_FormatFrequency(text, 8, 1e33);  // the no-count value of the counter
  EXPECT_EQ(std::strlen(text), 7u);
  EXPECT_EQ(text[8], 'x');
}

// Zero is shown as dashes, but a negative frequency breaks the precondition and asserts, as does a
// null buffer.
TEST(LibFormatFrequency, NoFrequencyAndBadArguments) {
  char text[LIB_FREQUENCY_TEXT_SIZE];
  LIB_FormatNoFrequency(text, sizeof text);
  EXPECT_STREQ(text, "--.-- Hz");
  EXPECT_ASSERTION(LIB_FormatFrequency(text, sizeof text, -1.0), "value >= 0.0");
  EXPECT_ASSERTION(LIB_FormatFrequency(nullptr, 4, 1.0), "str != NULL");
  EXPECT_ASSERTION(LIB_FormatNoFrequency(nullptr, 4), "out != NULL");
}

}  // namespace
