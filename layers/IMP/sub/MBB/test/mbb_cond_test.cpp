// mbb_cond_test.cpp - the conditioner: user units to internal levels, the
// attenuator and IF-gain steps of a reference level (with the IF-gain limit
// of spans that end at or below 30 MHz), the display scaling and the range
// change items.
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "mbb.h"
#include "mmm_testing.h"

namespace {

using mmm_test::SacRecorder;

void FreshBlocks() {
  IBB_InitParams();
  MBB_Init();
  MMM_Init();
  MBB_Create(BB_PROB);
  MBB_Create(BB_COND);
}

struct LevelCase {
  double referenceLevel;
  std::int32_t unit;
  std::int32_t rfInput;
  double refOffsetDb;
  std::uint32_t startFreq;
  std::uint32_t stopFreq;
  LIB_LEVEL internal;
  std::int32_t attenuation;
  std::int32_t ifGain;
};

TEST(MbbCondAttenuation, ReferenceLevelUnitAndImpedanceChooseTheInternalLevelAndTheSteps) {
  constexpr std::uint32_t k100k = 100000;
  constexpr std::uint32_t k3G = 3000000000u;
  constexpr LevelCase kCases[] = {
      {-20.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 6995035, 0, 2},
      {0.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 8156133, 1, 0},
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 6414486, 0, 3},
      {10.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 8736682, 2, 0},
      {20.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 9317231, 3, 0},
      // dBmV: 75 ohm is 204460 (3.52 dB) below 50 ohm, one row lower.
      {30.0, MBB_UNIT_DB_MV, MBB_RF_INPUT_75_OHM, 0.0, k100k, k3G, 6965320, 0, 2},
      {30.0, MBB_UNIT_DB_MV, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 7169780, 0, 1},
      {90.0, MBB_UNIT_DB_UV, MBB_RF_INPUT_50_OHM, 0.0, k100k, k3G, 7169780, 0, 1},
      // A reference offset of 10 dB takes 10 dB off the internal level.
      {-20.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 10.0, k100k, k3G, 6414486, 0, 3},
      // IF gain 3 limited by the start frequency of spans ending at or
      // below 30 MHz.
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, 2000000, 6414486, 0, 0},
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, 1600000, 20000000, 6414486, 0, 1},
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, 2500000, 30000000, 6414486, 0, 2},
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, 2500001, 30000000, 6414486, 0, 3},
      {-20.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, 2000000, 6995035, 0, 0},
      {-20.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, 1600000, 2000000, 6995035, 0, 1},
      // Above 30 MHz the row's IF gain stands.
      {-30.0, MBB_UNIT_DB_M, MBB_RF_INPUT_50_OHM, 0.0, k100k, 30000001, 6414486, 0, 3},
  };
  for (const LevelCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.referenceLevel << " unit " << c.unit << " imp "
                                    << c.rfInput << " span " << c.startFreq << ".."
                                    << c.stopFreq);
    FreshBlocks();
    MBB_probSetUnit(c.unit);
    MBB_probSetRfInput(c.rfInput);
    MBB_probSetRefOffset(c.refOffsetDb);
    MBB_condSetRefLevel(c.referenceLevel);
    IBB_SetStartFreq(c.startFreq);
    IBB_SetStopFreq(c.stopFreq);
    EXPECT_EQ(MBB_condGetRefLevel(), c.internal);
    SacRecorder sac;
    MBB_RunHandler(BB_COND, MBB_SLOT_HOLD);
    EXPECT_EQ(IBB_GetAttenuationIndex(), c.attenuation);
    EXPECT_EQ(IBB_GetIfGainIndex(), c.ifGain);
    EXPECT_EQ(sac.Calls(), (std::vector<std::string>{
                               "SetRfAttenuation 0 " + std::to_string(c.attenuation),
                               "SetIfGain 0 " + std::to_string(c.ifGain)}));
  }
}

TEST(MbbCondAttenuation, ASettingChangeCountsOnlyWhenItCrossesARow) {
  FreshBlocks();
  const auto change = [](double ref1, double ref2) {
    return MBB_condIsAttenuationChange(ref1, ref2, 0.0, 0.0, MBB_UNIT_DB_M, MBB_UNIT_DB_M,
                                       MBB_RF_INPUT_50_OHM, MBB_RF_INPUT_50_OHM);
  };
  EXPECT_TRUE(change(-20.0, -19.0));
  EXPECT_FALSE(change(-20.0, -20.001));
  // The same reference level in dBmV at 50 and at 75 ohm: rows 2 and 1.
  EXPECT_TRUE(MBB_condIsAttenuationChange(30.0, 30.0, 0.0, 0.0, MBB_UNIT_DB_MV, MBB_UNIT_DB_MV,
                                          MBB_RF_INPUT_50_OHM, MBB_RF_INPUT_75_OHM));
}

TEST(MbbCondLevels, EveryUnitConvertsFromItsOwnScale) {
  FreshBlocks();
  EXPECT_EQ(MBB_condUnitOffset(MBB_UNIT_WATT, MBB_RF_INPUT_75_OHM), 9795805);
  EXPECT_EQ(MBB_condUnitOffset(MBB_UNIT_VSWR, MBB_RF_INPUT_75_OHM), 8156133);
  // 1 V and 1 W are the unit offsets themselves; 2 V is 6.02 dB up, 2 W
  // half of that.
  EXPECT_EQ(MBB_condLevelToInternal(1.0f, MBB_UNIT_VOLT, 0, 0), 8911699);
  EXPECT_EQ(MBB_condLevelToInternal(1.0f, MBB_UNIT_WATT, 0, 0), 9898034);
  EXPECT_EQ(MBB_condLevelToInternal(2.0f, MBB_UNIT_VOLT, 0, 0), 8911699 + 349525);
  EXPECT_EQ(MBB_condLevelToInternal(2.0f, MBB_UNIT_WATT, 0, 0), 9898034 + 349525 / 2);
  // 50 % is -3.01 dB.
  EXPECT_EQ(MBB_condLevelToInternal(50.0f, MBB_UNIT_PERC, 0, 0), 8156133 - 174762);
  EXPECT_EQ(MBB_condLevelToInternal(-3.0f, MBB_UNIT_DB, 0, 1000), 8156133 - 174164 - 1000);
  // The unit offset of the display: reference offset less the unit offset.
  MBB_probSetRefOffset(2.0);
  MBB_probSetUnit(MBB_UNIT_DB_UV);
  EXPECT_EQ(MBB_condGetUnitOffset(), 116109 - 1944839);
}

TEST(MbbCondLevelsDeath, UnitsImpedancesAndLevelsOutsideTheirRangesAreAssertions) {
  EXPECT_EXIT(MBB_condUnitOffset(8, 0), testing::ExitedWithCode(1), "wrong unit");
  EXPECT_EXIT(MBB_condUnitOffset(0, 2), testing::ExitedWithCode(1), "RF_Input < 2");
  EXPECT_EXIT(MBB_condLevelToInternal(1.0f, 8, 0, 0), testing::ExitedWithCode(1), "FALSE");
  EXPECT_EXIT(MBB_condLevelToInternal(-100.0f, MBB_UNIT_DB_UV, 0, 0), testing::ExitedWithCode(1),
              "result >= \\(-40 \\* FACTOR_DB\\)");
  EXPECT_EXIT(MBB_condLevelToInternal(200.0f, MBB_UNIT_DB_M, 0, 0), testing::ExitedWithCode(1),
              "result <= \\(321 \\* FACTOR_DB\\)");
  // 0 % has no level: an assertion, not an undefined conversion.
  EXPECT_EXIT(MBB_condLevelToInternal(0.0f, MBB_UNIT_PERC, 0, 0), testing::ExitedWithCode(1),
              "result >= \\(-40 \\* FACTOR_DB\\)");
  // A reference level at or below the bottom of the internal scale.
  EXPECT_EXIT(
      {
        FreshBlocks();
        MBB_probSetUnit(MBB_UNIT_DB_UV);
        MBB_condSetRefLevel(-40.0);
        SacRecorder sac;
        MBB_RunHandler(BB_COND, MBB_SLOT_HOLD);
      },
      testing::ExitedWithCode(1), "referenceLevel > 0");
}

struct ScalingCase {
  std::int32_t range;
  std::int32_t unit;
  std::int32_t pixelFactor;
  LIB_LEVEL offset;
  LIB_LEVEL unitOffset;
  std::int32_t linLog;
  std::int32_t shownUnit;
};

TEST(MbbCondScaling, TheRangeAndUnitGiveTheDataObjectsScale) {
  // Reference level -20 in the unit, 50 ohm, no offset.
  constexpr LIB_LEVEL kRef = 6995035;  // -20 dBm, -20 dB
  constexpr ScalingCase kCases[] = {
      {MBB_RANGE_10DB_DIV, MBB_UNIT_DB_M, 520, kRef - 5805490, -8156133, 1, MBB_UNIT_DB_M},
      {MBB_RANGE_2DB_DIV, MBB_UNIT_DB_M, 2602, kRef - 1161098, -8156133, 1, MBB_UNIT_DB_M},
      {MBB_RANGE_LINEAR, MBB_UNIT_DB_M, 1, kRef - 2620000, -8156133, 0, MBB_UNIT_DB_M},
      // LINEAR with WATT or DB uses the row LINEAR2; with DB it shows
      // percent of the reference level.
      {MBB_RANGE_LINEAR, MBB_UNIT_DB, 2, kRef - 1310000, -8156133 + 1161098, 0, MBB_UNIT_PERC},
      {MBB_RANGE_VSWR_HIGH, MBB_UNIT_DB, 180, -(-8156133 + 3319899), -8156133, 2, MBB_UNIT_VSWR},
      {MBB_RANGE_VSWR_LOW, MBB_UNIT_DB, 36, -(-8156133 + 2510939), -8156133, 3, MBB_UNIT_VSWR},
  };
  for (const ScalingCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range << " unit " << c.unit);
    FreshBlocks();
    MBB_probSetUnit(c.unit);
    MBB_condSetRange(c.range);
    std::int32_t pixelFactor = 0, linLog = -1, unit = -1;
    LIB_LEVEL offset = 0, unitOffset = 0;
    MBB_condGetScaling(&pixelFactor, &offset, &unitOffset, &linLog, &unit);
    EXPECT_EQ(pixelFactor, c.pixelFactor);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(unitOffset, c.unitOffset);
    EXPECT_EQ(linLog, c.linLog);
    EXPECT_EQ(unit, c.shownUnit);
  }
}

TEST(MbbCondRange, OnlyAChangeIntoOrOutOfLinearRestarts) {
  FreshBlocks();
  MBB_condSetRange(MBB_RANGE_5DB_DIV);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_HOLD);
  MBB_condSetRange(MBB_RANGE_2DB_DIV);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_HOLD);
  MBB_condSetRange(MBB_RANGE_LINEAR);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_RESTART);
  mmm_SetPendingClass(MMM_CLASS_NONE);
  MBB_condSetRange(MBB_RANGE_LINEAR);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_HOLD);
  MBB_condSetRange(MBB_RANGE_10DB_DIV);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_RESTART);
}

TEST(MbbCondBuild, TheBuildSelectsTheRfInputAndBothBandwidths) {
  FreshBlocks();
  MBB_condSetRbw(MBB_RBW_30K);
  MBB_condSetVbw(MBB_VBW_OFF);
  SacRecorder sac;
  MBB_RunHandler(BB_COND, MBB_SLOT_BUILD);
  EXPECT_EQ(sac.Calls(), (std::vector<std::string>{"SetInput 0 0", "SetRbw 0 3", "SetVbw 0 13"}));
  EXPECT_EQ(IBB_GetRbwHz(), 30000.0);
}

}  // namespace
