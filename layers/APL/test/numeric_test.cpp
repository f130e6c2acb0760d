// numeric_test.cpp - tolerant comparisons, decimal exponents and rounding
// of setting values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "apl_util.h"
#include "idb.h"
#include "imc_util.h"

namespace {

struct RoundingCase {
  const char* name;
  // Called in the test body, not when the table is built; taking no arguments lets one table hold
  // calls of different functions.
  std::function<double()> compute;
  double expected;
};

class Rounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, GivesTheExpectedValue) {
  // Allows four units in the last place. It also takes -0.0 as equal to 0, so the negative-zero
  // case has to ask signbit.
  EXPECT_DOUBLE_EQ(GetParam().compute(), GetParam().expected);
}

// The arguments are value, step and significant digits, with 0 for a step or digit count not used.
// Halves go upwards, so -2.5 gives -2. With both set, 0.012345 ends at two digits as 0.012. The
// sum 0.1 + 0.2 lies just above 0.3, and a strict round-up in steps of 0.1 would give 0.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rounding,
    testing::Values(
        RoundingCase{"HalfUpPositive", [] { return IMC_Round(2.5, 1, 0); }, 3},
        RoundingCase{"HalfTowardZeroNegative", [] { return IMC_Round(-2.5, 1, 0); }, -2},
        RoundingCase{"UpNegative", [] { return IMC_RoundUp(-20.4, 1, 0); }, -20},
        RoundingCase{"DownNegative", [] { return IMC_RoundDown(-20.4, 1, 0); }, -21},
        RoundingCase{"NearestThreeDigits", [] { return IMC_Round(1234, 0, 3); }, 1230},
        RoundingCase{"UpThreeDigits", [] { return IMC_RoundUp(1234, 0, 3); }, 1240},
        RoundingCase{"DownThreeDigits", [] { return IMC_RoundDown(1234, 0, 3); }, 1230},
        RoundingCase{"ResolutionThenDigits", [] { return IMC_Round(0.012345, 1e-5, 2); }, 0.012},
        // A last-place error does not push a value to the next step.
        RoundingCase{"UpToleratesLastPlace", [] { return IMC_RoundUp(0.1 + 0.2, 0.1, 0); }, 0.3},
        RoundingCase{"NegativeZeroHasNoSign",
                     [] { return std::signbit(IMC_Round(-0.2, 1, 0)) ? 1.0 : 0.0; }, 0},
        RoundingCase{"Pow10Negative", [] { return APL_F64_Pow10(-3); }, 0.001}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

struct Frexp10Case {
  const char* name;
  double x;
  // Picks the function, which matters at powers of ten: 1000 is 0.1 * 10^4 in the plain form and 1
  // * 10^3 in the upper one.
  bool upper;
  double mantissa;
  std::int32_t exponent;
};

class DecimalExponent : public testing::TestWithParam<Frexp10Case> {};

TEST_P(DecimalExponent, SplitsIntoMantissaAndExponent) {
  const Frexp10Case& c = GetParam();
  // A value no case expects, so a function that leaves the exponent unwritten fails, even for
  // zero.
  std::int32_t exponent = 99;
  const double mantissa =
      c.upper ? APL_F64_Frexp10Upper(c.x, &exponent) : APL_F64_Frexp10(c.x, &exponent);
  EXPECT_DOUBLE_EQ(mantissa, c.mantissa);
  EXPECT_EQ(exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalExponent,
                         testing::Values(Frexp10Case{"Thousand", 1000, false, 0.1, 4},
                                         Frexp10Case{"ThousandUpper", 1000, true, 1, 3},
                                         Frexp10Case{"Small", 0.012345, false, 0.12345, -1},
                                         Frexp10Case{"Zero", 0, false, 0, 0}),
                         [](const testing::TestParamInfo<Frexp10Case>& info) {
                           return std::string(info.param.name);
                         });

// Near 3e9 neighbouring doubles are about 4.8e-7 apart: 1e-6 is some two units and counts as
// equal, 1 is about two million and does not.
TEST(TolerantComparison, AllowsAFewUnitsInTheLastPlaceOfTheReference) {
  EXPECT_TRUE(APL_F64_IsEqual(0.1 + 0.2, 0.3));
  EXPECT_FALSE(APL_F64_IsGreater(3e9 + 1e-6, 3e9));
  EXPECT_TRUE(APL_F64_IsGreater(3e9 + 1, 3e9));
  // The spacing of doubles at zero is far below 1e-20, so a zero reference needs a wider
  // tolerance.
  EXPECT_TRUE(APL_F64_IsEqual(1e-20, 0));
  EXPECT_TRUE(APL_F64_IsSmallerOrEqual(2999999999.9999995, 3e9));
  EXPECT_TRUE(APL_F64_IsGreaterOrEqual(2999999999.9999995, 3e9));
  EXPECT_FALSE(APL_F64_IsSmaller(2999999999.9999995, 3e9));
  EXPECT_TRUE(APL_F64_IsSmaller(2999999999.0, 3e9));
}

TEST(NumericAssertions, OutOfRangeArgumentsStopTheFirmware) {
  // If the call returns without an assertion, the death test fails, because the child did not
  // exit.
  const auto exits = [](const std::function<void()>& call) {
    IDB_SetExitOnAssertion(1);
    call();
  };
  EXPECT_EXIT(exits([] { APL_F64_Pow10(300); }), testing::ExitedWithCode(1), "n < 300");
  EXPECT_EXIT(exits([] { APL_F64_Pow10(-300); }), testing::ExitedWithCode(1), "n < 300");
  EXPECT_EXIT(exits([] { IMC_Round(1, 0, 0); }), testing::ExitedWithCode(1), "dig == 0");
  EXPECT_EXIT(exits([] { IMC_Round(1, -1, 2); }), testing::ExitedWithCode(1),
              "APL_F64_IsGreaterOrEqual");
}

}  // namespace
