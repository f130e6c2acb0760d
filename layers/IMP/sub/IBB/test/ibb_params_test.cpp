// ibb_params_test.cpp - the shared measurement parameters' initial and
// derived values: distance-to-fault bin offset, spans of reversed ranges,
// x axis and the event-flag filter.
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "imm.h"

namespace {

TEST(IbbParams, InitialValuesAndTheBinOffsetFollowingTheSpan) {
  IBB_InitParams();
  EXPECT_EQ(IBB_GetDtfBinScale(), 3.71e-9);
  EXPECT_EQ(IBB_GetDtfLevelOffset(), 99418);
  EXPECT_EQ(IBB_GetDtfLossPerPoint(), 3300);
  EXPECT_EQ(IBB_GetDtfBinOffset(), 0);
  IBB_SetStartFreq(10000000);
  IBB_SetStopFreq(1010000000);
  // 3.71e-9 x 1024 x 1e9 / 301 = 12.62
  EXPECT_EQ(IBB_GetDtfBinOffset(), 13);
  IBB_SetDtfBinScale(1e-9);
  IBB_SetStopFreq(1010000001);  // recomputed with the new scale
  EXPECT_EQ(IBB_GetDtfBinOffset(), 3);
}

TEST(IbbParams, AReversedRangeIsAZeroSpanAndNeverAHugeOne) {
  IBB_InitParams();
  IMM_SetInstrumentMode(0);
  IBB_SetStartFreq(3000000000u);
  IBB_SetStopFreq(0);
  EXPECT_EQ(IBB_GetSpan(), 0u);
  EXPECT_TRUE(IBB_IsZeroSpan());
  EXPECT_EQ(IBB_GetDtfBinOffset(), 0);
  IBB_SetStopFreq(3000000100u);
  EXPECT_EQ(IBB_GetSpan(), 100u);
  EXPECT_FALSE(IBB_IsZeroSpan());
}

TEST(IbbParams, TheXAxisShowsFrequencyTimeOrDistance) {
  IBB_InitParams();
  IMM_SetInstrumentMode(0);
  IBB_SetStartFreq(1000);
  IBB_SetStopFreq(2000);
  IBB_SetTriggerDelay(0.5f);
  IBB_SetSweepTime(0.25f);
  IBB_SetDtfLength(80.0);
  EXPECT_EQ(IBB_GetXAxisStart(), 1000.0);
  EXPECT_EQ(IBB_GetXAxisStop(), 2000.0);
  IBB_SetStopFreq(1000);
  EXPECT_EQ(IBB_GetXAxisStart(), 0.5);
  EXPECT_EQ(IBB_GetXAxisStop(), 0.75);
  for (std::int32_t mode : {2, 3, 6, 7, 8}) {
    IMM_SetInstrumentMode(mode);
    EXPECT_EQ(IBB_GetXAxisStart(), 0.0);
    EXPECT_EQ(IBB_GetXAxisStop(), 80.0);
  }
}

TEST(IbbParams, EventFlagsAreDroppedOnlyAboveThirtyMegahertzWithTooMuchIfGain) {
  struct Case {
    std::uint32_t start;
    std::uint32_t stop;
    std::int32_t ifGain;
    std::uint8_t kept;
  };
  constexpr Case kCases[] = {
      {1000000, 30000000, 3, 1},    // ends at 30 MHz: kept
      {1000000, 30000001, 0, 1},    // start below 1.5 MHz allows 0
      {1000000, 30000001, 1, 0},
      {1500000, 30000001, 1, 1},    // below 2 MHz allows 1
      {1500000, 30000001, 2, 0},
      {2500000, 30000001, 2, 1},    // up to 2.5 MHz allows 2
      {2500000, 30000001, 3, 0},
      {2500001, 3000000000u, 3, 1}, // above: 3
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.stop << " gain " << c.ifGain);
    IBB_InitParams();
    IBB_SetStartFreq(c.start);
    IBB_SetStopFreq(c.stop);
    IBB_SetIfGainIndex(c.ifGain);
    EXPECT_EQ(IBB_FilterEventFlags(1), c.kept);
  }
}

}  // namespace
