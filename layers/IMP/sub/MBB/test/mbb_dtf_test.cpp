// mbb_dtf_test.cpp - the distance-to-fault block: span and length queries,
// the cable-loss curve, and what publish and build hand to the chain.
#include "mbb_dtf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "imm.h"
#include "mbb.h"
#include "mbb_dtf_local.h"
#include "mbb_results_testing.h"

namespace {

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

// A cable of velocity 2e8 m/s whose loss rises from 0.1 dB/m at 100 MHz to
// 0.3 dB/m at 1100 MHz, then has a point without a loss value at 2000 MHz.
DTF_CABLE_SPEC TestCable() {
  DTF_CABLE_SPEC cable{};
  cable.velocity = 2e8;
  cable.nrOfLossPoints = 3;
  cable.loss[0] = {100.0, 0.1};
  cable.loss[1] = {1100.0, 0.3};
  cable.loss[2] = {2000.0, 0.0};
  cable.loss[3] = {2500.0, 9.9};  // beyond the count: never read
  return cable;
}

TEST(MbbDtfQueries, SpanAndLengthsFollowVelocityLossAndRange) {
  const DTF_CABLE_SPEC cable = TestCable();
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case kCases[] = {
      {"span of 100 m", MBB_dtfQuerySpan(100.0, &cable), 88477539.0625},
      {"span of 10 m", MBB_dtfQuerySpan(10.0, &cable), 884775390.625},
      {"max length at 0.1 dB/m", MBB_dtfQueryMaxLength(100e6, &cable), 100.0},
      {"max length at 0.2 dB/m", MBB_dtfQueryMaxLength(600e6, &cable), 50.0},
      // Room around 1 GHz: 990 MHz below, so a span of 1.98 GHz.
      {"min length at 1 GHz", MBB_dtfQueryMinLength(1e9, &cable), 2e8 * 44.23876953125 / 1.98e9},
      // Room around 2.9 GHz: 100 MHz above.
      {"min length at 2.9 GHz", MBB_dtfQueryMinLength(2.9e9, &cable), 2e8 * 44.23876953125 / 2e8},
      {"min length without room", MBB_dtfQueryMinLength(10e6, &cable), 1e7},
      {"min length at the top", MBB_dtfQueryMinLength(3e9, &cable), 1e7},
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.name;
  EXPECT_ASSERTION(MBB_dtfQueryMaxLength(9e6, &cable), "center >= MBB_DTF_MIN_FREQ");
  EXPECT_ASSERTION(MBB_dtfQueryMinLength(3.1e9, &cable), "center <= MBB_DTF_MAX_FREQ");
  EXPECT_ASSERTION(MBB_dtfQuerySpan(100.0, nullptr), "in != NULL");
}

TEST(MbbDtfCableLoss, TheLossCurveIsInterpolatedBetweenItsPoints) {
  DTF_CABLE_SPEC cable = TestCable();
  struct Case {
    double hz;
    double loss;
  };
  constexpr Case kCases[] = {
      {10e6, 0.1},    // below the first point
      {100e6, 0.1},   // on the first point
      {600e6, 0.2},   // half-way
      {1100e6, 0.3},  // on the second point
      {1500e6, 0.3},  // the upper point has no loss: the one before it
      {2900e6, 0.0},  // beyond the last counted point: its loss
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(mbb_DtfCableLoss(c.hz, &cable), c.loss) << c.hz;
  // A count beyond the record's 20 points reads only those.
  cable.nrOfLossPoints = 500;
  for (auto& point : cable.loss) point = {3000.0, 0.5};
  EXPECT_DOUBLE_EQ(mbb_DtfCableLoss(2900e6, &cable), 0.5);
  cable.nrOfLossPoints = 0;
  EXPECT_DOUBLE_EQ(mbb_DtfCableLoss(2900e6, &cable), 0.0);
  EXPECT_ASSERTION(mbb_DtfCableLoss(1e9, nullptr), "c != NULL");
  EXPECT_ASSERTION(mbb_DtfCableLoss(5e6, &cable), "Center >= MBB_DTF_MIN_FREQ");
}

class MbbDtfBlock : public mbb_test::Boot {};

TEST_F(MbbDtfBlock, PublishHandsLossPerPointAndThresholdToTheChain) {
  Start([] {
    MBB_Create(BB_PROB);
    MBB_Create(BB_COND);
    MBB_Create(BB_STRA);
    MBB_Create(BB_DTF);
    const DTF_CABLE_SPEC cable = TestCable();
    MBB_dtfSetCable(&cable);
    MBB_dtfSetLength(100.0);
    MBB_dtfSetThreshold(-30.0);
    MBB_dtfSetThresholdEnable(1);
    // 100 m over a span centred at 600 MHz (0.2 dB/m).
    const double span = MBB_dtfQuerySpan(100.0, &cable);
    IBB_SetStartFreq(static_cast<std::uint32_t>(600e6 - span / 2));
    IBB_SetStopFreq(static_cast<std::uint32_t>(600e6 + span / 2));

    MBB_straSetInstrumentMode(MBB_MODE_DTF);
    MBB_RunHandler(BB_DTF, MBB_SLOT_PUBLISH);
    const double center = (IBB_GetStartFreq() + static_cast<double>(IBB_GetStopFreq())) / 2.0;
    EXPECT_EQ(IBB_GetDtfLossPerPoint(), static_cast<LIB_LEVEL>(mbb_DtfCableLoss(center, &cable) *
                                                               385.74685182724255 * 100.0));
    EXPECT_NEAR(IBB_GetDtfLossPerPoint(), 0.2 * 2 * FACTOR_DB / 301 * 100, 2);
    EXPECT_EQ(IBB_GetDtfThreshold(), MBB_condLevelToInternal(-30.0f, MBB_UNIT_DB, 0, 0));
    EXPECT_EQ(MBB_dtfGetThresholdEnable(), 1);
    EXPECT_EQ(MBB_dtfGetThresholdLevel(), IBB_GetDtfThreshold());

    // Calibration modes compensate no loss; the linear range takes the
    // threshold as percent of the display height.
    MBB_straSetInstrumentMode(MBB_MODE_CAL_LOAD_DTF);
    MBB_condSetRange(MBB_RANGE_LINEAR);
    MBB_dtfSetThreshold(50.0);
    MBB_RunHandler(BB_DTF, MBB_SLOT_PUBLISH);
    EXPECT_EQ(IBB_GetDtfLossPerPoint(), 0);
    EXPECT_EQ(IBB_GetDtfThreshold(), MBB_trigPercentToLevel(50));

    MBB_RunHandler(BB_DTF, MBB_SLOT_BUILD);
    EXPECT_EQ(IBB_GetDtfLength(), 100.0);
  });
}

TEST_F(MbbDtfBlock, PublishRefusesASpanThatDoesNotShowTheLength) {
  Start([] {
    MBB_Create(BB_STRA);
    MBB_Create(BB_DTF);
    MBB_straSetInstrumentMode(MBB_MODE_DTF);
    IBB_SetStartFreq(500000000);
    IBB_SetStopFreq(500000000 + 88477539 + 20);  // 100 m needs 88477539 Hz
    EXPECT_ASSERTION(
        MBB_RunHandler(BB_DTF, MBB_SLOT_PUBLISH),
        "(MBB_dtfQuerySpan( pD->length, &pD->cable) - (stopFreq - startFreq)) >= -10.0");
    IBB_SetStartFreq(5000000);
    EXPECT_ASSERTION(MBB_RunHandler(BB_DTF, MBB_SLOT_PUBLISH), "startFreq >= MBB_DTF_MIN_FREQ");
  });
}

}  // namespace
