// Tests of the board drivers' numeric helpers.
#include <gtest/gtest.h>

#include "drv_main.h"

namespace {

TEST(DriverNumbers, BitFields) {
  struct Case {
    std::uint32_t high, low;
    std::uint8_t lsbPos, width;
    std::uint32_t expected;
  };
  // The two words form one 64-bit value with `high` on top. In the second row the field covers
  // bits 28 to 35: the low word supplies 0xB and the high word 0xA above it, giving 0xAB.
  constexpr Case kCases[] = {
      {0, 0xFF0, 4, 8, 0xFF},
      {0xA, 0xB0000000, 28, 8, 0xAB},
      {0x12345678, 0x9ABCDEF0, 0, 32, 0x9ABCDEF0},
      {0x12345678, 0x9ABCDEF0, 32, 32, 0x12345678},
      {0x80000000, 0, 63, 1, 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 60, 8, 0xF},  // bits past 63 read as 0
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(DRV_GetBitField(c.high, c.low, c.lsbPos, c.width), c.expected)
        << int(c.lsbPos) << " " << int(c.width);
  }
  EXPECT_EXIT(DRV_GetBitField(0, 0, 0, 0), testing::ExitedWithCode(1),
              "\\(width >= 1\\) && \\(width <= 32\\)");
  EXPECT_EXIT(DRV_GetBitField(0, 0, 0, 33), testing::ExitedWithCode(1), "width <= 32");
  EXPECT_EXIT(DRV_GetBitField(0, 0, 64, 1), testing::ExitedWithCode(1), "lsbPos <= 63");
}

TEST(DriverNumbers, FixedPointBothWays) {
  struct Case {
    double x;
    std::uint32_t integer, fraction;
  };
  // The integer part counts 1/256 and the fraction counts 2^-32 of that: 1000.25 x 256 = 256064,
  // and 0.001953125 x 256 = 0.5, which is 0x80000000 in the fraction. All inputs are exact in
  // binary, so the way back must reproduce them.
  constexpr Case kCases[] = {
      {1.5, 384, 0},        {0.00390625, 1, 0}, {0.001953125, 0, 0x80000000u},
      {1000.25, 256064, 0}, {0.0, 0, 0},
  };
  for (const Case& c : kCases) {
    const DRV_FIXED fixed = DRV_DoubleToFixed(c.x);
    EXPECT_EQ(fixed.integer, c.integer) << c.x;
    EXPECT_EQ(fixed.fraction, c.fraction) << c.x;
    EXPECT_DOUBLE_EQ(DRV_FixedToDouble(fixed.integer, fixed.fraction), c.x);
  }
  EXPECT_DOUBLE_EQ(DRV_FixedToDouble(1, 0x80000000u), 1.5 / 256);
}

TEST(DriverNumbers, HighestBitOfTheFortyEightBitValue) {
  EXPECT_EQ(DRV_GetHighestBit(0, 1), 0);
  EXPECT_EQ(DRV_GetHighestBit(1, 0), 32);
  // Bit 15 of the integer word is the top of the 48 bits: 32 + 15 = 47.
  EXPECT_EQ(DRV_GetHighestBit(0x8000, 0xFFFFFFFF), 47);
  EXPECT_EQ(DRV_GetHighestBit(0xFFFF0000, 0x00010000), 16);  // integer bits 16-31 are not part
  // Zero has no highest bit, so it asserts instead of returning a position.
  EXPECT_EXIT(DRV_GetHighestBit(0, 0), testing::ExitedWithCode(1), "mask != 0x0UL");
  EXPECT_EQ(DRV_Delay(225), 225u);
}

}  // namespace
