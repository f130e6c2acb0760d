// mmm_accept_test.cpp - accepting the model: the sweep-engine calls of each
// change class, the reset of trace and markers, the rebuild of the sweep,
// and the start-up of the sweep.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "imm.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "mbb_smrk.h"
#include "mmm_local.h"
#include "mmm_testing.h"

namespace {

using mmm_test::Boot;
using mmm_test::SacRecorder;
using Calls = std::vector<std::string>;

constexpr LIB_LEVEL kNoValue = std::numeric_limits<LIB_LEVEL>::max();

// A spectrum measurement: input, conditioner, trigger and sense trace over
// 100 MHz to 200 MHz, the trace and marker objects set, one accept done, the
// sweep list running and its first sweep complete; nothing pending.
struct Spectrum {
  DOB_HANDLE hTrace;
  DOB_HANDLE hMarker;
};

Spectrum SetUpSpectrum(std::int32_t method, std::int32_t acqMode) {
  MMM_Startup();
  for (BB_TYPE t : {BB_PROB, BB_COND, BB_TRIG, BB_STRA}) MBB_Create(t);
  const Spectrum objects = {DOB_CreateDataObject(DOB_TRACE, 0),
                            DOB_CreateDataObject(DOB_MARKER, 0)};
  MMM_SetTraceDob(objects.hTrace);
  MMM_SetMarkerDob(objects.hMarker);
  MBB_straSetStartFreq(1e8);
  MBB_straSetStopFreq(2e8);
  MBB_straSetSweepTime(0.1f);
  MBB_straSetMethod(method);
  MBB_straSetAcqMode(acqMode);
  MMM_Accept();
  // The first sweep has completed: result handling has no reset pending.
  IMM_SetResetPending(0);
  return objects;
}

// Marks the objects with values that a reset clears.
void FillObjects(const Spectrum& objects) {
  IDH_ProducerLockDataObject(objects.hTrace);
  DOB_TrcSetMaxValue(objects.hTrace, 1234, 10);
  DOB_SetStatusFlag(objects.hTrace, 0);
  IDH_ProducerUnlockDataObject(objects.hTrace);
  IDH_ProducerLockDataObject(objects.hMarker);
  DOB_MrkSetMarker1Level(objects.hMarker, 100);
  DOB_MrkSetMarker2NoiseLevel(objects.hMarker, 200);
  DOB_MrkSetCountFrequency(objects.hMarker, 1e6);
  IDH_ProducerUnlockDataObject(objects.hMarker);
}

bool WasReset(const Spectrum& objects) {
  IDH_ConsumerLockDataObject(objects.hTrace);
  const bool traceCleared = DOB_TrcQueryMaxValue(objects.hTrace, 10) == kNoValue;
  IDH_ConsumerUnlockDataObject(objects.hTrace);
  IDH_ConsumerLockDataObject(objects.hMarker);
  const bool markersCleared = DOB_MrkQueryMarker1Level(objects.hMarker) == kNoValue &&
                              DOB_MrkQueryMarker2NoiseLevel(objects.hMarker) == kNoValue &&
                              DOB_MrkQueryCountFrequency(objects.hMarker) == 1e33;
  IDH_ConsumerUnlockDataObject(objects.hMarker);
  EXPECT_EQ(traceCleared, markersCleared);
  return traceCleared && markersCleared;
}

std::uint8_t TraceStatus(const Spectrum& objects) {
  IDH_ConsumerLockDataObject(objects.hTrace);
  const std::uint8_t status = DOB_QueryStatusFlag(objects.hTrace);
  IDH_ConsumerUnlockDataObject(objects.hTrace);
  return status;
}

// The slot-3 and slot-2 calls of the four blocks, in the order accept runs
// them.
const Calls kBuildAndHold = {
    // slot 3: input, conditioner, trigger, sense trace
    "SetInput", "SetInput", "SetRbw", "SetVbw", "SetTriggerSource", "SetTriggerEdge",
    "SetNonRmsDetect", "SetTraceSamplerEnable", "SetDetector", "SetSweepTime",
    "SetStartFrequency", "SetStopFrequency", "SetSweepMode", "SetNrOfSweeps", "SetNrData",
    "SetFrontendSubmode", "SetDataBurstSize",
    // slot 2: conditioner, trigger
    "SetRfAttenuation", "SetIfGain", "SetTriggerLevelHigh", "SetTriggerLevelLow",
    "SetTriggerCondition", "SetTriggerLevelMode", "SetTriggerDelayMode", "SetTriggerDelay"};

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class MmmAccept : public Boot {};

TEST_F(MmmAccept, StartUpCreatesTheOnlySweepOfTheListWithResultHandlingsCallbacks) {
  Start([] {
    SacRecorder sac;
    MMM_Startup();
    EXPECT_EQ(sac.Calls(),
              (Calls{"CreateSweep", "ClearSweepList", "AddSweepToList 0",
                     "SetTraceResultCallback 0 fn", "SetFreqCountCallback 0 fn",
                     "SetAudioSamplerCallback 0 fn", "SetSweepListEndCallback fn"}));
  });
}

TEST_F(MmmAccept, ClassOnePublishesOnlyAndTheSweepRunsOn) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    sac.Clear();
    MBB_probSetUnit(MBB_UNIT_DB_UV);
    MMM_Accept();
    EXPECT_EQ(sac.Calls(), Calls{});
    EXPECT_TRUE(MMM_IsSweepListStarted());
    EXPECT_EQ(IMM_GetTraceDob(), objects.hTrace);
    IDH_ConsumerLockDataObject(objects.hTrace);
    EXPECT_EQ(DOB_TrcQueryUnit(objects.hTrace), MBB_UNIT_DB_UV);
    EXPECT_EQ(DOB_TrcQueryUnitOffset(objects.hTrace), -1944839);
    // -20 dBuV over 10 dB/div.
    EXPECT_EQ(DOB_TrcQueryOffset(objects.hTrace), 1944839 - 1161098 - 5805490);
    EXPECT_EQ(DOB_TrcQueryPixelFactor(objects.hTrace), 520);
    EXPECT_EQ(DOB_TrcQueryLinLog(objects.hTrace), MBB_LINLOG_LOGARITHMIC);
    EXPECT_EQ(DOB_TrcQueryDetector(objects.hTrace), MBB_DETECTOR_PEAKMINMAX);
    EXPECT_EQ(DOB_TrcQueryVideoTrigActive(objects.hTrace), 0);
    EXPECT_EQ(DOB_TrcQueryVideoTrigLevel(objects.hTrace), 50);
    EXPECT_EQ(DOB_TrcQueryLineActive(objects.hTrace), 0);
    IDH_ConsumerUnlockDataObject(objects.hTrace);
    EXPECT_EQ(IBB_GetUnit(), MBB_UNIT_DB_UV);
    EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_NONE);
  });
}

// A type change takes its objects out of the model and destroys them before
// the accept that publishes the change: the published objects must be gone
// at once, or a peak search in the same pass locks a destroyed object.
TEST_F(MmmAccept, ObjectsTakenOutOfTheModelAreWithdrawnBeforeTheNextAccept) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    ASSERT_EQ(IMM_GetTraceDob(), objects.hTrace);
    ASSERT_EQ(IMM_GetMarkerDob(), objects.hMarker);
    // As the type change does it: the sweep stops, the type leaves.
    MMM_StopSweep();
    MMM_SetTraceDob(nullptr);
    MMM_SetMarkerDob(nullptr);
    EXPECT_EQ(IMM_GetTraceDob(), nullptr);
    EXPECT_EQ(IMM_GetMarkerDob(), nullptr);
    DOB_DestroyDataObject(objects.hTrace);
    DOB_DestroyDataObject(objects.hMarker);
    // No trace: no peak, instead of a lock on the destroyed object.
    EXPECT_LT(MBB_smrkGetNextPeakFreq(), 0.0);
  });
}

TEST_F(MmmAccept, ClassTwoHoldsUpdatesChecksAndContinues) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    FillObjects(objects);
    sac.Clear();
    MBB_condSetRefLevel(0.0);
    MMM_Accept();
    EXPECT_EQ(sac.Names(),
              (Calls{"HoldSweep", "SetRfAttenuation", "SetIfGain", "SetTriggerLevelHigh",
                     "SetTriggerLevelLow", "SetTriggerCondition", "SetTriggerLevelMode",
                     "SetTriggerDelayMode", "SetTriggerDelay", "CheckSweep", "ContinueSweep"}));
    EXPECT_EQ(sac.Last("SetRfAttenuation"), "SetRfAttenuation 0 1");
    EXPECT_TRUE(MMM_IsSweepListStarted());
    EXPECT_FALSE(WasReset(objects));
  });
}

TEST_F(MmmAccept, ClassThreeStopsRebuildsTheSettingsAndRestartsWithoutReset) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_AVERAGE, MBB_ACQ_CONTINUOUS);
    FillObjects(objects);
    sac.Clear();
    MBB_condSetRefLevel(0.0);  // a restart while averaging
    MMM_Accept();
    EXPECT_EQ(sac.Names(),
              Concat({{"StopSweepList"}, kBuildAndHold, {"CheckSweep", "StartSweepList"}}));
    EXPECT_TRUE(MMM_IsSweepListStarted());
    EXPECT_FALSE(WasReset(objects));
    EXPECT_EQ(TraceStatus(objects), 1);
    EXPECT_FALSE(IMM_IsResetPending());
  });
}

TEST_F(MmmAccept, ClassFourInSingleSweepModeAlsoClearsTraceAndMarkers) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_SINGLE);
    FillObjects(objects);
    sac.Clear();
    MBB_condSetRbw(MBB_RBW_100K);
    EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_RESET);
    MMM_Accept();
    EXPECT_EQ(sac.Names(),
              Concat({{"StopSweepList"}, kBuildAndHold, {"CheckSweep", "StartSweepList"}}));
    EXPECT_EQ(sac.Last("SetNrOfSweeps"), "SetNrOfSweeps 1");
    EXPECT_TRUE(WasReset(objects));
    EXPECT_TRUE(IMM_IsResetPending());

    // A reset not yet followed by a complete sweep (result handling still
    // has it pending) resets again at the next restart, also in continuous
    // mode.
    MBB_straSetAcqMode(MBB_ACQ_CONTINUOUS);
    MMM_Accept();
    FillObjects(objects);
    MBB_condSetRbw(MBB_RBW_10K);
    EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_RESTART);
    MMM_Accept();
    EXPECT_TRUE(WasReset(objects));
  });
}

// A restart-class change in continuous clear-write: the trace and markers
// are reset exactly when the sweep's frequencies or the trace's x axis
// change; otherwise the points stay with the status symbol on.
struct RangeCase {
  const char* name;
  std::function<void()> before;  // accepted first, a complete sweep after it
  std::function<void()> change;
  bool reset;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class MmmAcceptRange : public Boot, public testing::WithParamInterface<RangeCase> {};

void ZeroSpanAt100MHz() { MBB_straSetStopFreq(1e8); }

// The distance display over `metres` of a lossless cable, its span around
// `centreHz` following the length as instrument control keeps it.
void DistanceDisplay(double metres, double centreHz) {
  DTF_CABLE_SPEC cable{};
  cable.velocity = 2e8;
  const double span = MBB_dtfQuerySpan(metres, &cable);
  if (!MBB_IsCreated(BB_DTF)) MBB_Create(BB_DTF);
  MBB_dtfSetCable(&cable);
  MBB_straSetInstrumentMode(MBB_MODE_DTF);
  MBB_dtfSetLength(metres);
  MBB_straSetStartFreq(centreHz - span / 2.0);
  MBB_straSetStopFreq(centreHz + span / 2.0);
}

TEST_P(MmmAcceptRange, ResetsTraceAndMarkersWhenThePointsStandForOtherXValues) {
  static RangeCase sCase;
  sCase = GetParam();
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    if (sCase.before) {
      sCase.before();
      MMM_Accept();
      IMM_SetResetPending(0);
    }
    FillObjects(objects);
    // The status symbol of an earlier restart over the trace in hand.
    IDH_ProducerLockDataObject(objects.hTrace);
    DOB_SetStatusFlag(objects.hTrace, 1);
    IDH_ProducerUnlockDataObject(objects.hTrace);
    sCase.change();
    ASSERT_EQ(mmm_AcceptClass(), MMM_CLASS_RESTART);
    MMM_Accept();
    EXPECT_EQ(WasReset(objects), sCase.reset);
    EXPECT_EQ(IMM_IsResetPending(), sCase.reset);
    // A cleared trace holds no point of an earlier sweep to warn of.
    EXPECT_EQ(TraceStatus(objects), sCase.reset ? 0 : 1);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MmmAcceptRange,
    testing::Values(
        RangeCase{"NewStart", nullptr, [] { MBB_straSetStartFreq(1.2e8); }, true},
        RangeCase{"NewStop", nullptr, [] { MBB_straSetStopFreq(1.8e8); }, true},
        RangeCase{"NewCentreSameSpan", nullptr,
                  [] {
                    MBB_straSetStartFreq(1.5e8);
                    MBB_straSetStopFreq(2.5e8);
                  },
                  true},
        // Set again to the values they have: the axis stays.
        RangeCase{"SameRangeAgain", nullptr,
                  [] {
                    MBB_straSetStartFreq(1e8);
                    MBB_straSetStopFreq(2e8);
                  },
                  false},
        RangeCase{"NewRbw", nullptr, [] { MBB_condSetRbw(MBB_RBW_100K); }, false},
        RangeCase{"NewSweepTimeOverASpan", nullptr, [] { MBB_straSetSweepTime(0.5f); }, false},
        RangeCase{"NewDetector", nullptr, [] { MBB_straSetDetector(MBB_DETECTOR_SAMPLE); },
                  false},
        // In zero span the axis is time: the trigger delay and the sweep
        // time move it; a new frequency keeps it but measures another signal.
        RangeCase{"ZeroSpanNewSweepTime", ZeroSpanAt100MHz, [] { MBB_straSetSweepTime(0.2f); },
                  true},
        RangeCase{"ZeroSpanNewDelay", ZeroSpanAt100MHz, [] { MBB_trigSetDelay(0.01f); }, true},
        RangeCase{"ZeroSpanNewFrequency", ZeroSpanAt100MHz,
                  [] {
                    MBB_straSetStartFreq(1.5e8);
                    MBB_straSetStopFreq(1.5e8);
                  },
                  true},
        RangeCase{"ZeroSpanNewRbw", ZeroSpanAt100MHz, [] { MBB_condSetRbw(MBB_RBW_100K); },
                  false},
        RangeCase{"NewStartInMaxHold", [] { MBB_straSetMethod(MBB_METHOD_MAXHOLD); },
                  [] { MBB_straSetStartFreq(1.2e8); }, true},
        // The distance display: its axis is the cable length.
        RangeCase{"DistanceNewLength", [] { DistanceDisplay(20.0, 1e9); },
                  [] { DistanceDisplay(30.0, 1e9); }, true},
        RangeCase{"DistanceNewCentre", [] { DistanceDisplay(20.0, 1e9); },
                  [] { DistanceDisplay(20.0, 1.2e9); }, true},
        RangeCase{"DistanceNewRbw", [] { DistanceDisplay(20.0, 1e9); },
                  [] { MBB_condSetRbw(MBB_RBW_100K); }, false}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(MmmAccept, AResetOfAnUncalibratedSettingKeepsTheStatusSymbol) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    FillObjects(objects);
    MMM_SetUncalibrated(1);
    MBB_straSetStartFreq(1.2e8);
    MMM_Accept();
    EXPECT_TRUE(WasReset(objects));
    EXPECT_EQ(TraceStatus(objects), 1);
  });
}

TEST_F(MmmAccept, ClassFiveRebuildsTheSweepWithTheSameCallbacksAndTheAudioOff) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    FillObjects(objects);
    sac.Clear();
    MMM_SetMarkerDob(objects.hMarker);
    MMM_Accept();
    EXPECT_EQ(sac.Calls()[0], "StopSweepList");
    EXPECT_EQ(Calls(sac.Calls().begin() + 1, sac.Calls().begin() + 12),
              (Calls{"ClearSweepList", "DestroySweep 0", "CreateSweep", "ClearSweepList",
                     "AddSweepToList 0", "SetTraceResultCallback 0 fn",
                     "SetFreqCountCallback 0 fn", "SetAudioSamplerCallback 0 fn",
                     "SetSweepListEndCallback fn", "SetAudioOutputEnable 0", "SetInput 0 0"}));
    EXPECT_EQ(sac.Names(), Concat({{"StopSweepList", "ClearSweepList", "DestroySweep",
                                    "CreateSweep", "ClearSweepList", "AddSweepToList",
                                    "SetTraceResultCallback", "SetFreqCountCallback",
                                    "SetAudioSamplerCallback", "SetSweepListEndCallback",
                                    "SetAudioOutputEnable"},
                                   kBuildAndHold,
                                   {"CheckSweep", "StartSweepList"}}));
    EXPECT_TRUE(WasReset(objects));

    // Destroying a block rebuilds as well.
    sac.Clear();
    MBB_Destroy(BB_TRIG);
    MMM_Accept();
    EXPECT_EQ(sac.Last("DestroySweep"), "DestroySweep 0");
    EXPECT_EQ(sac.Last("SetTriggerSource"), "");
  });
}

int sSweepEnds = 0;
void CountSweepEnd() { ++sSweepEnds; }

TEST_F(MmmAccept, ANewSweepEndCallbackReachesResultHandlingWithTheNextBuild) {
  Start([] {
    SacRecorder sac;
    SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    sSweepEnds = 0;
    MBB_straSetSweepEndCallback(CountSweepEnd);
    MMM_Accept();  // class 1: published only
    IMM_HandleSweepListEnd();
    EXPECT_EQ(sSweepEnds, 0);
    MBB_straSetSweepTime(0.2f);
    MMM_Accept();  // class 3: the sense trace's build runs
    IMM_HandleSweepListEnd();
    EXPECT_EQ(sSweepEnds, 1);
  });
}

TEST_F(MmmAccept, NothingPendingDoesNothing) {
  Start([] {
    SacRecorder sac;
    SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    sac.Clear();
    MMM_Accept();
    EXPECT_EQ(sac.Calls(), Calls{});
  });
}

TEST_F(MmmAccept, StoppingAndPausingClearTheStartedFlag) {
  Start([] {
    SacRecorder sac;
    SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    sac.Clear();
    MMM_PauseSweep();
    EXPECT_FALSE(MMM_IsSweepListStarted());
    MMM_StartSweep();
    MMM_StopSweep();
    EXPECT_EQ(sac.Calls(), (Calls{"StopSweepList", "StartSweepList", "StopSweepList"}));
    EXPECT_FALSE(MMM_IsSweepListStarted());
  });
}

TEST_F(MmmAccept, StartingAStartedListIsAnAssertionWithTheUserInterfacesState) {
  EXPECT_EXIT(Start([] {
                SacRecorder sac;
                MMM_Startup();
                MMM_StartSweep();
                MMM_StartSweep();
              }),
              testing::ExitedWithCode(1),
              "\\(0,0,0,0,0,0,0,0,0,0 ; 0,0,0,0,0,0,0,0,0,0\\)");
}

TEST_F(MmmAccept, TheTraceMaximumSkipsPointsWithoutValue) {
  Start([] {
    SacRecorder sac;
    const Spectrum objects = SetUpSpectrum(MBB_METHOD_CLEARWRITE, MBB_ACQ_CONTINUOUS);
    // The reset left no values: no maximum.
    EXPECT_EQ(MBB_straGetTraceMax(), 1e33);
    IDH_ProducerLockDataObject(objects.hTrace);
    DOB_TrcSetMaxValue(objects.hTrace, 8156133 - 30 * 58055, 20);  // -30 dBm
    DOB_TrcSetMaxValue(objects.hTrace, 8156133 - 10 * 58055, 40);  // -10 dBm
    IDH_ProducerUnlockDataObject(objects.hTrace);
    EXPECT_NEAR(MBB_straGetTraceMax(), -10.0, 0.01);
  });
}

}  // namespace
