// mbb_points_test.cpp - trace points of x-axis values and back.
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "imm.h"
#include "mbb.h"
#include "mbb_points.h"

namespace {

TEST(MbbPoints, ValuesBecomePointsOfTheXAxis) {
  IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(400000000);
  struct Case {
    double x;
    std::int16_t point;
  };
  constexpr Case kCases[] = {
      {99999999.0, -1},   {100000000.0, 0},   {100499999.0, 0},   {100500000.0, 1},
      {250000000.0, 150}, {400000000.0, 300}, {400000001.0, 301},
  };
  for (const Case& c : kCases) EXPECT_EQ(MBB_PointOfValue(c.x), c.point) << c.x;
  EXPECT_DOUBLE_EQ(MBB_ValueOfPoint(150), 250000000.0);
  EXPECT_TRUE(MBB_IsValidPoint(0));
  EXPECT_TRUE(MBB_IsValidPoint(300));
  EXPECT_FALSE(MBB_IsValidPoint(-1));
  EXPECT_FALSE(MBB_IsValidPoint(301));
}

TEST(MbbPoints, TheDistanceAxisRunsFromZeroToTheCableLength) {
  IMM_SetInstrumentMode(MBB_MODE_DTF);
  IBB_SetDtfLength(150.0);
  EXPECT_EQ(MBB_PointOfValue(75.0), 150);
  EXPECT_EQ(MBB_PointOfValue(150.5), 301);
  EXPECT_DOUBLE_EQ(MBB_ValueOfPoint(300), 150.0);
}

}  // namespace
