// mbb_power_test.cpp - the channel-power, time-slot and tracking-generator
// blocks: channel and slot points, the power object they set up, and what
// they program into the sweep.
#include "mbb_power.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "ibb_params.h"
#include "imm.h"
#include "mbb.h"
#include "mbb_results_testing.h"
#include "mbb_tgen.h"
#include "mmm.h"

namespace {

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

using mbb_test::gSac;
using mbb_test::ProducerLock;

class MbbPowerBlocks : public mbb_test::Boot {};

TEST_F(MbbPowerBlocks, ChannelPowerPlacesTheChannelAroundTheCentre) {
  Start([] {
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    MMM_SetPowerDob(hPower);
    MBB_Create(BB_PROB);
    MBB_Create(BB_CPWR);
    MBB_probSetRefOffset(2.0);
    IMM_SetInstrumentMode(MBB_MODE_ANALYSER);
    IBB_SetStartFreq(100000000);
    IBB_SetStopFreq(103000000);  // 10 kHz per point
    struct Case {
      double bandwidth;
      std::int16_t start;
      std::int16_t stop;
    };
    constexpr Case kCases[] = {
        {1000000.0, 100, 200},
        {30000.0, 149, 152},   // 101.485 MHz rounds to 149, 101.515 MHz to 152
        {5000000.0, -1, 301},  // wider than the span
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.bandwidth);
      MBB_cpwrSetBandwidth(c.bandwidth);
      MBB_RunHandler(BB_CPWR, MBB_SLOT_PUBLISH);
      EXPECT_EQ(IBB_GetChannelStartPoint(), c.start);
      EXPECT_EQ(IBB_GetChannelStopPoint(), c.stop);
      ProducerLock lock(hPower);
      EXPECT_EQ(DOB_PwrQueryLine1Position(hPower), static_cast<std::uint16_t>(c.start));
      EXPECT_EQ(DOB_PwrQueryLine2Position(hPower), static_cast<std::uint16_t>(c.stop));
      EXPECT_EQ(DOB_PwrQueryActive(hPower), 1);
      EXPECT_EQ(DOB_PwrQueryLevel(hPower), INT32_MAX);
      EXPECT_EQ(DOB_PwrQueryUnit(hPower), MBB_UNIT_DB_M);
      EXPECT_EQ(DOB_PwrQueryUnitOffset(hPower),
                static_cast<LIB_LEVEL>(2.0 * FACTOR_DB - MBB_condUnitOffset(MBB_UNIT_DB_M, 0)));
    }
  });
}

TEST_F(MbbPowerBlocks, TheTimeSlotBecomesPointsOfTheSweepTime) {
  Start([] {
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    MMM_SetPowerDob(hPower);
    MBB_Create(BB_TDMA);
    IBB_SetSweepTime(0.001f);
    MBB_RunHandler(BB_TDMA, MBB_SLOT_BUILD);
    EXPECT_EQ(IBB_GetChannelStartPoint(), 15);  // 50 us of 1 ms: 15.0
    EXPECT_EQ(IBB_GetChannelStopPoint(), 156);  // 520 us: 156.0
    MBB_tdmaSetStartTime(0.0001);
    MBB_tdmaSetStopTime(0.00099);
    MBB_tdmaSetUnit(MBB_UNIT_WATT);
    MBB_RunHandler(BB_TDMA, MBB_SLOT_BUILD);
    EXPECT_EQ(IBB_GetChannelStartPoint(), 30);
    EXPECT_EQ(IBB_GetChannelStopPoint(), 297);
    ProducerLock lock(hPower);
    EXPECT_EQ(DOB_PwrQueryUnit(hPower), MBB_UNIT_WATT);
    EXPECT_EQ(DOB_PwrQueryLine2Position(hPower), 297);
  });
}

// A slot that a PC made longer than the sweep ends one point past it, as a
// channel wider than the span does.
TEST_F(MbbPowerBlocks, ASlotBeyondTheSweepEndsOnePointPastIt) {
  Start([] {
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    MMM_SetPowerDob(hPower);
    MBB_Create(BB_TDMA);
    IBB_SetSweepTime(0.004f);
    MBB_tdmaSetStartTime(0.002);
    MBB_tdmaSetStopTime(24.5);  // 1.8e6 points of this sweep
    MBB_RunHandler(BB_TDMA, MBB_SLOT_BUILD);
    EXPECT_EQ(IBB_GetChannelStartPoint(), 150);
    EXPECT_EQ(IBB_GetChannelStopPoint(), 301);
  });
}

TEST_F(MbbPowerBlocks, TheTrackingGeneratorStartsOffAndFollowsItsSwitch) {
  Start([] {
    MBB_tgenSetEnable(1);
    MBB_Create(BB_TGEN);  // creation switches it off again
    MBB_RunHandler(BB_TGEN, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.trackingGeneratorEnable, 0);
    MBB_tgenSetEnable(1);
    MBB_RunHandler(BB_TGEN, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.trackingGeneratorEnable, 1);
  });
}

}  // namespace
