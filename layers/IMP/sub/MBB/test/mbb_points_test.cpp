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

// The zero-span axis comes from the float sweep time and trigger delay;
// the marker setters clamp their double positions to the delay and to
// delay plus sweep time, and those ends must stay on the trace.
TEST(MbbPoints, TheEndsOfTheTimeAxisAreItsFirstAndLastPoint) {
  IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
  IBB_SetStartFreq(1500000000);
  IBB_SetStopFreq(1500000000);
  struct Case {
    double sweepTime;
    double triggerDelay;
  };
  constexpr Case kCases[] = {
      {0.01, 0.0},  {0.005, 0.0},   {0.02, 0.0},  {0.7, 0.0},  {0.01, 0.2},
      {0.01, 0.001}, {0.01, 0.012}, {1.0, 0.2},   {0.001, 1.0}, {100.0, 100.0},
  };
  for (const Case& c : kCases) {
    IBB_SetSweepTime(static_cast<float>(c.sweepTime));
    IBB_SetTriggerDelay(static_cast<float>(c.triggerDelay));
    const double end = c.triggerDelay + c.sweepTime;
    const double step = c.sweepTime / 300.0;
    EXPECT_EQ(MBB_PointOfValue(c.triggerDelay), 0) << c.sweepTime << " " << c.triggerDelay;
    EXPECT_EQ(MBB_PointOfValue(end), 300) << c.sweepTime << " " << c.triggerDelay;
    EXPECT_EQ(MBB_PointOfValue(c.triggerDelay + c.sweepTime / 2.0), 150) << c.sweepTime;
    // A whole point outside the axis is still off the trace.
    EXPECT_EQ(MBB_PointOfValue(c.triggerDelay - step), MBB_POINT_LEFT) << c.sweepTime;
    EXPECT_EQ(MBB_PointOfValue(end + step), MBB_POINT_RIGHT) << c.sweepTime;
  }
}

TEST(MbbPoints, OnlyTheTimeAxisHasATolerance) {
  IBB_SetSweepTime(0.01f);
  IBB_SetTriggerDelay(0.2f);
  IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(400000000);
  EXPECT_EQ(IBB_GetXAxisTolerance(), 0.0);
  IMM_SetInstrumentMode(MBB_MODE_DTF);
  EXPECT_EQ(IBB_GetXAxisTolerance(), 0.0);
  IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
  IBB_SetStopFreq(100000000);
  EXPECT_GT(IBB_GetXAxisTolerance(), 0.0);
  EXPECT_LT(IBB_GetXAxisTolerance(), 0.01 / 300.0 / 1000.0);
}

}  // namespace
