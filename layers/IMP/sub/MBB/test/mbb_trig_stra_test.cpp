// mbb_trig_stra_test.cpp - the trigger block's thresholds and source, and
// the sense-trace block's settings and sweep build.
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "imm.h"
#include "lib_unit.h"
#include "mbb.h"
#include "mmm_testing.h"

namespace {

using mmm_test::SacRecorder;

// Puts the shared parameters, the blocks and the model back to their defaults, then creates the
// blocks, so no test depends on what an earlier one set. The trigger tests need more than the
// trigger block: the reference level and range come from the condition block and the detector from
// the sense trace. MMM_Init also sets the sweep handle to 0, which is the first argument in most
// of the recorded calls.
void FreshBlocks() {
  IBB_InitParams();
  MBB_Init();
  MMM_Init();
  for (BB_TYPE t : {BB_PROB, BB_COND, BB_TRIG, BB_STRA}) MBB_Create(t);
}

// ---------------------------------------------------------------------------
// Trigger

// The video trigger at 50 % of -20 dBm over 10 dB/div: 40 dB above the
// bottom of the display, a raw level without correction.
constexpr LIB_LEVEL kFiftyPercent = 6995035 - 5805490 + 50 * 58055;

TEST(MbbTrigThreshold, PeakDetectorsCompareLevelsWithThreeDecibelsOfHysteresis) {
  FreshBlocks();
  MBB_trigSetLevel(50);
  MBB_trigSetDelay(0.25f);
  SacRecorder sac;
  MBB_RunHandler(BB_TRIG, MBB_SLOT_HOLD);
  // The whole list is compared, so an extra, missing or reordered call fails too. The low
  // threshold lies 3 dB, or 174164 level units, under the high one: 4092295 gives 3918131.
  EXPECT_EQ(sac.Calls(), (std::vector<std::string>{
                             "SetTriggerLevelHigh 0 " + std::to_string(kFiftyPercent),
                             "SetTriggerLevelLow 0 " + std::to_string(kFiftyPercent - 174164),
                             "SetTriggerCondition 0 2", "SetTriggerLevelMode 0 1",
                             "SetTriggerDelayMode 0 2", "SetTriggerDelay 0 0.25"}));
  EXPECT_EQ(IBB_GetTriggerDelay(), 0.25f);
}

TEST(MbbTrigThreshold, TheRmsDetectorComparesAmplitudesWithTenPercentHysteresis) {
  FreshBlocks();
  MBB_straSetDetector(MBB_DETECTOR_RMSCOUNT);
  SacRecorder sac;
  MBB_RunHandler(BB_TRIG, MBB_SLOT_HOLD);
  const std::int32_t high = LIB_LevelToAmplitude(kFiftyPercent);
  // Keeps this case well above the floor of 10 that applies to small amplitudes, so the conversion
  // decides the threshold.
  EXPECT_GT(high, 1000);
  EXPECT_EQ(sac.Last("SetTriggerLevelHigh"), "SetTriggerLevelHigh 0 " + std::to_string(high));
  EXPECT_EQ(sac.Last("SetTriggerLevelLow"),
            "SetTriggerLevelLow 0 " + std::to_string(high - high / 10));
}

TEST(MbbTrigThreshold, TheLevelCorrectionIsTakenOffAndLowThresholdsKeepTheirFloor) {
  FreshBlocks();
  // Attenuation step 1 adds 10 dB of nominal gain to the raw levels.
  IBB_SetAttenuationIndex(1);
  SacRecorder sac;
  MBB_RunHandler(BB_TRIG, MBB_SLOT_HOLD);
  // 10 dB is 580549 level units, so the raw threshold drops from 4092295 to 3511746.
  EXPECT_EQ(sac.Last("SetTriggerLevelHigh"),
            "SetTriggerLevelHigh 0 " + std::to_string(kFiftyPercent - 580549));

  // 0 % of a low reference level lies below the floors.
  IBB_SetAttenuationIndex(0);
  // The bottom of a 100 dB display under -80 dBm is a negative raw level, so the floor takes over.
  // The high threshold stops at 174164, exactly the 3 dB of hysteresis, which leaves the low one
  // at 0 and not below it.
  MBB_condSetRefLevel(-80.0);
  MBB_trigSetLevel(0);
  // Emptied so that a call left over from the previous run cannot satisfy the next checks.
  sac.Clear();
  MBB_RunHandler(BB_TRIG, MBB_SLOT_HOLD);
  EXPECT_EQ(sac.Last("SetTriggerLevelHigh"), "SetTriggerLevelHigh 0 174164");
  EXPECT_EQ(sac.Last("SetTriggerLevelLow"), "SetTriggerLevelLow 0 0");
  MBB_straSetDetector(MBB_DETECTOR_RMSCOUNT);
  sac.Clear();
  MBB_RunHandler(BB_TRIG, MBB_SLOT_HOLD);
  EXPECT_EQ(sac.Last("SetTriggerLevelHigh"), "SetTriggerLevelHigh 0 10");
  // The tenth is an integer division: 10 - 10 / 10 = 9, so even at the floor the two thresholds
  // stay apart.
  EXPECT_EQ(sac.Last("SetTriggerLevelLow"), "SetTriggerLevelLow 0 9");
}

TEST(MbbTrigThreshold, OnTheLinearRangeThePercentIsALinearAmplitude) {
  FreshBlocks();
  MBB_condSetRange(MBB_RANGE_LINEAR);
  const LIB_LEVEL bottom = 6995035 - 2620000;
  // The percent is converted to a level before it is added, so equal steps in percent are not
  // equal steps in level, unlike on the dB ranges.
  EXPECT_EQ(MBB_trigPercentToLevel(50), bottom + LIB_UintToLevel(50) + 297798);
  // 5 dB/div: 0.5 dB per percent.
  MBB_condSetRange(MBB_RANGE_5DB_DIV);
  // Half the scale gives half the height, 2902745 for 50 dB, and half the step: 4092290 + 290270 =
  // 4382560.
  EXPECT_EQ(MBB_trigPercentToLevel(10), 6995035 - 2902745 + 10 * 29027);
}

TEST(MbbTrigBuild, EachSourceGivesTheSweepsSourceAndEdge) {
  struct Case {
    std::int32_t source;
    const char* sacSource;
    const char* sacEdge;
  };
  // Both external triggers use the same source, 2; only the edge tells rising from falling.
  constexpr Case kCases[] = {
      {MBB_TRIG_FREERUN, "SetTriggerSource 0 0", "SetTriggerEdge 0 0"},
      {MBB_TRIG_VIDEO, "SetTriggerSource 0 1", "SetTriggerEdge 0 0"},
      {MBB_TRIG_EXT_RISE, "SetTriggerSource 0 2", "SetTriggerEdge 0 0"},
      {MBB_TRIG_EXT_FALL, "SetTriggerSource 0 2", "SetTriggerEdge 0 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    FreshBlocks();
    MBB_trigSetSource(c.source);
    SacRecorder sac;
    MBB_RunHandler(BB_TRIG, MBB_SLOT_BUILD);
    EXPECT_EQ(sac.Calls(), (std::vector<std::string>{c.sacSource, c.sacEdge}));
  }
  EXPECT_EXIT(
      {
        FreshBlocks();
        MBB_trigSetSource(4);
        SacRecorder sac;
        MBB_RunHandler(BB_TRIG, MBB_SLOT_BUILD);
      },
      testing::ExitedWithCode(1), "FALSE");
}

// ---------------------------------------------------------------------------
// Sense trace

TEST(MbbStraBurst, TheSweepTimeChoosesThePointsPerPartialResult) {
  struct Case {
    float sweepTime;
    std::uint16_t burst;
  };
  // The upper bounds belong to their step: 0.2 s still delivers all 301 points at once, 0.21 s
  // already splits them. Slower sweeps send smaller parts so that results keep arriving; at 0.5 s,
  // 76 points make four parts, about 0.125 s each.
  constexpr Case kCases[] = {{0.01f, 301}, {0.2f, 301}, {0.21f, 151}, {0.4f, 151},
                             {0.5f, 76},   {1.6f, 38},  {3.0f, 19},   {15.0f, 7},
                             {30.0f, 3},   {30.5f, 1},  {100.0f, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sweepTime);
    EXPECT_EQ(MBB_straBurstSize(c.sweepTime), c.burst);
  }
}

TEST(MbbStraBuild, TheBuildProgramsTheSweepCoreAndTellsResultHandling) {
  FreshBlocks();
  MBB_straSetStartFreq(100000.5);
  MBB_straSetStopFreq(3000000000.0);
  MBB_straSetSweepTime(0.5f);
  MBB_straSetDetector(MBB_DETECTOR_RMSCOUNT);
  MBB_straSetMethod(MBB_METHOD_AVERAGE);
  MBB_straSetAcqMode(MBB_ACQ_CONTINUOUS);
  SacRecorder sac;
  MBB_RunHandler(BB_STRA, MBB_SLOT_BUILD);
  // SetNrOfSweeps carries no sweep handle, so its 0 is the count itself, which stands for
  // continuous sweeping here. The burst of 76 follows from the sweep time of 0.5 s.
  EXPECT_EQ(sac.Calls(),
            (std::vector<std::string>{
                "SetNonRmsDetect 0 0", "SetTraceSamplerEnable 0 1", "SetDetector 0 1",
                "SetSweepTime 0 0.5", "SetStartFrequency 0 100000", "SetStopFrequency 0 3e+09",
                "SetSweepMode 0 0", "SetNrOfSweeps 0", "SetNrData 0 301",
                "SetFrontendSubmode 0 0", "SetDataBurstSize 0 76"}));
  // The shared parameters hold whole hertz: 100000.5 is kept as 100000.
  EXPECT_EQ(IBB_GetStartFreq(), 100000u);
  EXPECT_EQ(IBB_GetStopFreq(), 3000000000u);
  EXPECT_EQ(IBB_GetSweepTime(), 0.5f);
  EXPECT_FALSE(IMM_IsDtfMode());
}

TEST(MbbStraBuild, SpansBelowOneHertzAndReversedRangesAreTimeSweeps) {
  struct Case {
    double start;
    double stop;
    const char* mode;
  };
  // The limit is exactly 1 Hz: a span of 0.5 Hz is still a time sweep, 1.0 Hz is a frequency
  // sweep. The reversed row has to stay last, because the checks after the loop read the state it
  // leaves behind.
  constexpr Case kCases[] = {{1e6, 1e6, "SetSweepMode 0 1"},
                             {1e6, 1e6 + 0.5, "SetSweepMode 0 1"},
                             {1e6, 1e6 + 1.0, "SetSweepMode 0 0"},
                             {3e9, 0.0, "SetSweepMode 0 1"}};  // the defaults
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.stop);
    FreshBlocks();
    MBB_straSetStartFreq(c.start);
    MBB_straSetStopFreq(c.stop);
    SacRecorder sac;
    MBB_RunHandler(BB_STRA, MBB_SLOT_BUILD);
    EXPECT_EQ(sac.Last("SetSweepMode"), c.mode);
  }
  // The reversed range has no span in the shared parameters.
  EXPECT_EQ(IBB_GetSpan(), 0u);
  EXPECT_TRUE(IBB_IsZeroSpan());
  EXPECT_EQ(IBB_GetDtfBinOffset(), 0);
}

TEST(MbbStraBuild, SingleSweepsRunOnceAndDistanceToFaultDeliversWholeSweeps) {
  FreshBlocks();
  MBB_straSetStartFreq(1e8);
  MBB_straSetStopFreq(2e8);
  // By sweep time alone 100 s would mean single-point bursts. The distance-to-fault mode overrides
  // that with 301, and the same sweep time gives 1 again once the analyser mode is back.
  MBB_straSetSweepTime(100.0f);
  MBB_straSetInstrumentMode(MBB_MODE_CAL_SHORTCPLR_DTF);
  SacRecorder sac;
  MBB_RunHandler(BB_STRA, MBB_SLOT_BUILD);
  // No acquisition mode was set, so the default is a single sweep, programmed as a count of 1.
  EXPECT_EQ(sac.Last("SetNrOfSweeps"), "SetNrOfSweeps 1");
  EXPECT_EQ(sac.Last("SetFrontendSubmode"), "SetFrontendSubmode 0 1");
  EXPECT_EQ(sac.Last("SetDataBurstSize"), "SetDataBurstSize 0 301");
  EXPECT_TRUE(IMM_IsDtfMode());
  // Shorted-VSWR calibration is a distance-to-fault mode on submode 0.
  MBB_straSetInstrumentMode(MBB_MODE_CAL_SHORTVSWR_DTF);
  // The submode follows the instrument mode at once; no build is run before the query.
  EXPECT_EQ(MBB_straGetFrontendSubmode(), 0);
  MBB_straSetInstrumentMode(MBB_MODE_ANALYSER);
  sac.Clear();
  MBB_RunHandler(BB_STRA, MBB_SLOT_BUILD);
  EXPECT_EQ(sac.Last("SetDataBurstSize"), "SetDataBurstSize 0 1");
}

}  // namespace
