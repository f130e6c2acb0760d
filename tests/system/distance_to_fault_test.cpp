// distance_to_fault_test.cpp - the distance-to-fault measurement in a whole
// firmware on the virtual clock: the three-step calibration runs on the
// action reports as the distance-to-fault screen sends them, the sweeps go
// through the real chain, and the distance trace shows the faults of the
// simulated cable where the scenario rows put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app_boot.h"
#include "apl.h"
#include "dob.h"
#include "drv_sim.h"
#include "ibb_smrk.h"
#include "idh.h"
#include "imc.h"
#include "imc_type_rules.h"
#include "lib_level.h"
#include "measurement_readback.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "mmm_sac.h"

namespace {

using app_test::SimType;
using app_test::Live;

constexpr std::int32_t kSimShort = 4;
constexpr std::int32_t kSimLoad = 5;
constexpr std::int32_t kSimCable = 6;
constexpr double kVelocity = 2e8;
constexpr double kLengthM = 25.0;
constexpr const char* kCable = "antenna";

// A signal's ripple over frequency has a period of 3/4 of its channel
// bandwidth; the coupler step takes the delay of the short (scenario 4,
// 130 MHz channels) as distance zero.
constexpr double RipplePeriodHz(double channelBandwidthHz) { return 0.75 * channelBandwidthHz; }
constexpr double FaultDistanceM(double channelBandwidthHz) {
  return kVelocity / 2.0 * (1.0 / RipplePeriodHz(channelBandwidthHz) - 1.0 / RipplePeriodHz(130e6));
}

std::uint8_t sGeneratorEnabled = 0;
MMM_SAC_CALLS sRecordingCalls{};

class DistanceToFault : public app_test::AppBoot {
 protected:
  void SetUp() override {
    AppBoot::SetUp();
    sGeneratorEnabled = 0;
    // The sweep engine's calls, with the generator switch recorded.
    Boot(true, [] {
      sRecordingCalls = MMM_EngineSacCalls();
      sRecordingCalls.SetTrackingGeneratorEnable = [](SAC_HANDLE hSweep, std::uint8_t enabled) {
        sGeneratorEnabled = enabled;
        MMM_EngineSacCalls().SetTrackingGeneratorEnable(hSweep, enabled);
      };
      MMM_SetSacCalls(&sRecordingCalls);
    });
    ASSERT_TRUE(PressOnOff(APL_STATE_ON));
    Call([] {
      DTF_CABLE_SPEC spec{};
      spec.velocity = kVelocity;
      spec.nrOfLossPoints = 0;
      IMC_AddCable(kCable, "no loss", LIB_TimeMake(0, 0), &spec);
      IMC_msSetMeasurementType(MEASUREMENT_DTF);
    });
    Call([] {
      IMC_msSetCableModel(kCable);
      IMC_msSetCableLength(kLengthM);
    });
    Kernel().RunFor(3000);
  }

  bool RunUntil(const std::function<bool()>& done) { return Kernel().RunUntil(done, 30000); }
  static bool BlockMode(std::int32_t mode) { return MBB_straGetInstrumentMode() == mode; }

  // START, the short's sweep, READY: step 2 sweeps the coupler window.
  void RunShortStep() {
    Call([] { IMC_msStartDtfCal(); });
    ASSERT_TRUE(RunUntil([] { return BlockMode(MBB_MODE_CAL_SHORTCPLR_DTF); }));
    Settle();
  }

  // The three steps as the screen runs them; the displays between and after
  // the steps are those of the measurement mode in use.
  void Calibrate() {
    const std::int32_t mode = Live().DtfMeasMode;
    const bool distance = mode == MEAS_MODE_DTF;
    const std::int32_t uncalibrated = distance ? MBB_MODE_DTF_NO_REFERENCE : MBB_MODE_ANALYSER;
    const std::int32_t calibrated = distance                        ? MBB_MODE_DTF
                                    : mode == MEAS_MODE_REFLECTION ? MBB_MODE_NORMALIZED
                                                                   : MBB_MODE_ANALYSER;
    const IMC_SETUP user = Live();
    Call([] { IMC_msStartDtfCal(); });
    EXPECT_EQ(SimType(), kSimShort);
    const IMC_SETUP wide = Live();
    EXPECT_DOUBLE_EQ(+wide.StartFreq, 10e6);
    EXPECT_DOUBLE_EQ(+wide.StopFreq, 3e9);
    EXPECT_EQ(+wide.AutoRbwIsActive, 0);
    EXPECT_EQ(+wide.RbwIndex, 5);
    EXPECT_EQ(+wide.AutoVbwIsActive, 0);
    EXPECT_EQ(+wide.VbwIndex, 7);
    EXPECT_EQ(+wide.AutoSweepTimeIsActive, 0);
    EXPECT_DOUBLE_EQ(+wide.SweepTime, 1.0);
    EXPECT_EQ(+wide.Detector, DETECTOR_SAMPLE);
    ASSERT_TRUE(RunUntil([] { return BlockMode(MBB_MODE_CAL_SHORTCPLR_DTF); }));
    // READY2: the user's settings are back and the screen asks for the load.
    ASSERT_TRUE(RunUntil([uncalibrated] { return BlockMode(uncalibrated); }));
    Settle();
    EXPECT_DOUBLE_EQ(+Live().StartFreq, +user.StartFreq);
    EXPECT_DOUBLE_EQ(+Live().StopFreq, +user.StopFreq);
    EXPECT_EQ(+Live().DtfCalState, CAL_STATE_NONE);
    Call([] { IMC_msStartDtfLoadCal(); });
    EXPECT_EQ(SimType(), kSimLoad);
    ASSERT_TRUE(RunUntil([] { return +Live().DtfCalState == CAL_STATE_VALID; }));
    Settle();
    EXPECT_EQ(SimType(), kSimCable);
    EXPECT_EQ(+Live().InstrumentMode, calibrated);
    EXPECT_EQ(MBB_straGetInstrumentMode(), calibrated);
    EXPECT_DOUBLE_EQ(+Live().StartFreq, +user.StartFreq);
    EXPECT_DOUBLE_EQ(+Live().StopFreq, +user.StopFreq);
    EXPECT_EQ(+Live().RbwIndex, +user.RbwIndex);
    EXPECT_EQ(+Live().Detector, +user.Detector);
  }

  std::array<LIB_LEVEL, 301> Trace() {
    std::array<LIB_LEVEL, 301> row{};
    Call([&row] {
      const DOB_HANDLE hTrace = IMC_GetTraceDob();
      IDH_ConsumerLockDataObject(hTrace);
      for (std::int16_t i = 0; i < 301; ++i) row[i] = DOB_TrcQueryMaxValue(hTrace, i);
      IDH_ConsumerUnlockDataObject(hTrace);
    });
    return row;
  }

  // The trace in its unit (dB in the reflection mode).
  std::array<double, 301> TraceDb() {
    std::array<double, 301> db{};
    Call([&db] { db = app_test::LiveTraceDb(); });
    return db;
  }
};

TEST_F(DistanceToFault, TheCalibratedDistanceTraceShowsTheOpenEndAndTheJoint) {
  Calibrate();
  Kernel().RunFor(5000);
  const std::array<LIB_LEVEL, 301> row = Trace();
  const LIB_LEVEL excursion = static_cast<LIB_LEVEL>(3 * FACTOR_DB);
  const int first = IBB_FindPeak(row.data(), 301, excursion);
  const int second = IBB_FindPeak(row.data(), first, excursion);
  const double bin = kLengthM / 300.0;
  const double near = std::min(first, second) * bin;
  const double far = std::max(first, second) * bin;
  std::string dump;
  for (int i = 0; i < 301; ++i) dump += std::to_string(row[i] / FACTOR_DB) + " ";
  EXPECT_NEAR(far, FaultDistanceM(7000e3), 2 * bin) << dump;
  EXPECT_NEAR(near, FaultDistanceM(14000e3), 2 * bin) << dump;
  EXPECT_NEAR(FaultDistanceM(7000e3), 18.0, 0.1);
  EXPECT_NEAR(FaultDistanceM(14000e3), 8.5, 0.1);
}

// The display without calibration is the same whether no calibration was
// ever made or one was given up: a type change (the same type chosen again,
// or another one and back) voids it. The calibrated trace reads otherwise
// (its levels against the short at the coupler), so the comparison tells.
TEST_F(DistanceToFault, AVoidedCalibrationReadsAsOneNeverMade) {
  // The largest level and the mean of a settled trace, in dB.
  const auto levels = [this] {
    Kernel().RunFor(5000);
    const std::array<double, 301> db = TraceDb();
    double sum = 0.0;
    for (const double v : db) sum += v;
    return std::pair{*std::max_element(db.begin(), db.end()), sum / 301.0};
  };
  const auto never = levels();
  Calibrate();
  const auto calibrated = levels();
  EXPECT_GT(std::fabs(calibrated.first - never.first), 3.0);
  struct Path {
    const char* what;
    std::int32_t firstType;  // chosen before distance to fault again
  };
  constexpr Path kPaths[] = {
      {"distance to fault chosen again", MEASUREMENT_DTF},
      {"spectrum and back", MEASUREMENT_SPA},
  };
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.what);
    Calibrate();
    Call([&path] { IMC_msSetMeasurementType(path.firstType); });
    Call([] { IMC_msSetMeasurementType(MEASUREMENT_DTF); });
    Call([] {
      IMC_msSetCableModel(kCable);
      IMC_msSetCableLength(kLengthM);
    });
    const auto voided = levels();
    EXPECT_EQ(+Live().DtfCalState, CAL_STATE_NONE);
    EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_DTF_NO_REFERENCE);
    EXPECT_NEAR(voided.first, never.first, 0.5);
    EXPECT_NEAR(voided.second, never.second, 1.0);
  }
}

// In the reflection mode the calibrated trace is the cable against the
// short, which reflects all the generator sends: the open-ended cable
// reads at or below 0 dB, and it still reflects most of it. The generator's
// tone is seen alike at every RBW, so the short taken at the calibration's
// 300 kHz holds for the 1 MHz and the 100 kHz of the measurement.
TEST_F(DistanceToFault, InTheReflectionModeTheCalibratedCableReadsBelowTheShortAtEveryRbw) {
  // The cable's noise floor (at most -50 dBm at 1 MHz) lies 11 dB and more
  // below its lowest level (-38.4 dBm): it lifts a point by 0.3 dB at most.
  constexpr double kNoiseDb = 0.3;
  Call([] { IMC_msSetDtfMeasMode(MEAS_MODE_REFLECTION); });
  Kernel().RunFor(3000);
  Calibrate();
  struct Case {
    const char* what;
    void (*set)();
  };
  const Case kCases[] = {
      {"automatic RBW (1 MHz)", [] {}},
      {"RBW 100 kHz", [] { IMC_msSetRbw(100e3); }},
  };
  double means[2] = {};
  for (std::size_t c = 0; c < std::size(kCases); ++c) {
    Call(kCases[c].set);
    Kernel().RunFor(5000);
    EXPECT_EQ(+Live().DtfCalState, CAL_STATE_VALID) << kCases[c].what;
    const std::array<double, 301> trace = TraceDb();
    double sum = 0.0;
    for (int i = 0; i < 301; ++i) {
      const double db = trace[i];
      EXPECT_LE(db, kNoiseDb) << kCases[c].what << " point " << i;
      EXPECT_GT(db, -10.0) << kCases[c].what << " point " << i;
      sum += db;
    }
    means[c] = sum / 301.0;
  }
  EXPECT_NEAR(means[1], means[0], 0.5);
}

TEST_F(DistanceToFault, TheCouplerStepSweeps900MhzAroundTheCentreWithinTheBand) {
  struct Row {
    double centreHz;
    double startHz;
    double stopHz;
  };
  constexpr Row kRows[] = {
      {100e6, 10e6, 910e6}, {2.8e9, 2.1e9, 3e9}, {1e9, 550e6, 1450e6}};
  // A long cable's narrow span lets the centre go near both band edges.
  Call([] { IMC_msSetCableLength(300.0); });
  for (const Row& row : kRows) {
    Call([&row] { IMC_msSetCenterFreq(row.centreHz); });
    ASSERT_DOUBLE_EQ(IMC_msGetCenterFreq(), row.centreHz);
    RunShortStep();
    EXPECT_DOUBLE_EQ(+Live().StartFreq, row.startHz) << row.centreHz;
    EXPECT_DOUBLE_EQ(+Live().StopFreq, row.stopHz) << row.centreHz;
    Call([] { IMC_msAbortDtfCal(); });
    EXPECT_DOUBLE_EQ(IMC_msGetCenterFreq(), row.centreHz);
    EXPECT_EQ(SimType(), kSimCable);
    EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_DTF_NO_REFERENCE);
  }
}

TEST_F(DistanceToFault, ALengthChangeMarksTheCalibrationAndAnRbwChangeKeepsIt) {
  Calibrate();
  Call([] { IMC_msSetRbw(30e3); });
  EXPECT_EQ(+Live().DtfCalState, CAL_STATE_VALID);
  Call([] { IMC_msSetCableLength(kLengthM + 5.0); });
  EXPECT_EQ(+Live().DtfCalState, CAL_STATE_SETTINGS_CHANGED);
}

TEST_F(DistanceToFault, AnAbortWithNothingSavedGivesNothingBack) {
  // Before any step, and in the pause before the load step.
  const IMC_SETUP before = Live();
  Call([] { IMC_msAbortDtfLoadCal(); });
  EXPECT_EQ(+Live().StartFreq, +before.StartFreq);
  EXPECT_EQ(SimType(), kSimCable);
  // After a finished calibration the display stays the calibrated one its
  // state names.
  Calibrate();
  Call([] { IMC_msAbortDtfLoadCal(); });
  EXPECT_EQ(+Live().DtfCalState, CAL_STATE_VALID);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_DTF);
}

TEST_F(DistanceToFault, ARepeatedStartStillGivesTheUsersSettingsBack) {
  const IMC_SETUP user = Live();
  Call([] { IMC_msStartDtfCal(); });
  Call([] { IMC_msStartDtfCal(); });
  Call([] { IMC_msAbortDtfCal(); });
  EXPECT_DOUBLE_EQ(+Live().StartFreq, +user.StartFreq);
  EXPECT_DOUBLE_EQ(+Live().StopFreq, +user.StopFreq);
  EXPECT_EQ(+Live().RbwIndex, +user.RbwIndex);
  EXPECT_EQ(+Live().Detector, +user.Detector);
}

TEST_F(DistanceToFault, DeletingTheCableInUseFallsBackToTheIdealCable) {
  Call([] { IMC_DeleteCable(IMC_FindCable(kCable)); });
  EXPECT_STREQ(Live().CableModel, "<none>");
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(kLengthM, IMC_GetIdealCableSpec()), 20.0);
}

TEST_F(DistanceToFault, TheSpectrumModeSwitchesTheGeneratorOffAndBackOn) {
  Calibrate();
  EXPECT_EQ(sGeneratorEnabled, 1);
  Call([] { IMC_msSetDtfMeasMode(MEAS_MODE_SPECTRUM); });
  Kernel().RunFor(1000);
  EXPECT_EQ(sGeneratorEnabled, 0);
  EXPECT_EQ(+Live().Unit, 0);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_ANALYSER);
  Call([] { IMC_msSetDtfMeasMode(MEAS_MODE_DTF); });
  Kernel().RunFor(1000);
  EXPECT_EQ(sGeneratorEnabled, 1);
  EXPECT_EQ(+Live().Unit, 5);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_DTF);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_DTF);
}

// PK replaces the cable in use by one of another velocity: the span
// follows the new cable.
TEST_F(DistanceToFault, ACableReplacedUnderItsNameSetsTheSpanOfItsVelocity) {
  static DTF_CABLE_SPEC sSpec{};
  sSpec.velocity = 1e8;
  Call([] { IMC_AddCable(kCable, "slower", LIB_TimeMake(0, 0), &sSpec); });
  Kernel().RunFor(3000);
  Call([] { IMC_msSetCenterFreq(1e9); });
  Kernel().RunFor(3000);
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(kLengthM, &sSpec), 10.0);
}

// The cable in use is replaced, or the length set, while the short step runs:
// the step keeps sweeping the whole band, and the user's window comes back
// around its centre with the span of what now holds.
TEST_F(DistanceToFault, ACableOrLengthChangedDuringAStepGivesTheWindowBackAtTheNewSpan) {
  static DTF_CABLE_SPEC sSlower{};
  sSlower = DTF_CABLE_SPEC{};
  sSlower.velocity = 1e8;
  struct Change {
    const char* what;
    void (*apply)();
    double lengthM;
    const DTF_CABLE_SPEC* pCable;
  };
  const Change kChanges[] = {
      {"cable replaced",
       [] { IMC_AddCable(kCable, "slower", LIB_TimeMake(0, 0), &sSlower); }, kLengthM, &sSlower},
      {"length set", [] { IMC_msSetCableLength(40.0); }, 40.0, &sSlower},
  };
  for (const Change& change : kChanges) {
    const double centre = IMC_msGetCenterFreq();
    Call([] { IMC_msStartDtfCal(); });
    Kernel().RunFor(100);
    Call(change.apply);
    Kernel().RunFor(100);
    // The step still sweeps the whole band.
    EXPECT_DOUBLE_EQ(+Live().StartFreq, 10e6) << change.what;
    EXPECT_DOUBLE_EQ(+Live().StopFreq, 3e9) << change.what;
    // READY2: the user's settings are back and the screen asks for the load.
    ASSERT_TRUE(RunUntil([] { return BlockMode(MBB_MODE_DTF_NO_REFERENCE); })) << change.what;
    Settle();
    EXPECT_DOUBLE_EQ(+Live().CableLength, change.lengthM) << change.what;
    EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(change.lengthM, change.pCable), 10.0)
        << change.what;
    EXPECT_DOUBLE_EQ(IMC_msGetCenterFreq(), centre) << change.what;
  }
}

// A calibration belongs to the mode it was started in (distance here): a
// new mode while it is in progress, as a PC's PS sets it, gives it up as
// CANCEL does. The cable is connected again, nothing is calibrated, the
// block shows the new mode's own display over the user's window (in the
// distance mode the span of the length), and a step asked for later does
// not run.
TEST_F(DistanceToFault, AModeChangedDuringTheCalibrationGivesItUp) {
  struct Change {
    const char* what;
    std::int32_t waitForBlockMode;  // the phase the change comes in
    std::vector<std::int32_t> modes;
    std::int32_t display;
  };
  const Change kChanges[] = {
      {"spectrum in the short step", MBB_MODE_CAL_SHORTVSWR_DTF, {MEAS_MODE_SPECTRUM},
       MBB_MODE_ANALYSER},
      {"spectrum, then distance in the coupler step", MBB_MODE_CAL_SHORTCPLR_DTF,
       {MEAS_MODE_SPECTRUM, MEAS_MODE_DTF}, MBB_MODE_DTF_NO_REFERENCE},
      {"reflection in the pause before the load", MBB_MODE_DTF_NO_REFERENCE,
       {MEAS_MODE_REFLECTION}, MBB_MODE_ANALYSER},
  };
  static DTF_CABLE_SPEC sCable{};
  sCable.velocity = kVelocity;
  for (const Change& change : kChanges) {
    Call([] { IMC_msSetDtfMeasMode(MEAS_MODE_DTF); });
    Kernel().RunFor(1000);
    const IMC_SETUP user = Live();
    Call([] { IMC_msStartDtfCal(); });
    ASSERT_TRUE(RunUntil([] { return BlockMode(MBB_MODE_CAL_SHORTVSWR_DTF); })) << change.what;
    const std::int32_t phase = change.waitForBlockMode;
    ASSERT_TRUE(RunUntil([phase] { return BlockMode(phase); })) << change.what;
    for (const std::int32_t mode : change.modes) {
      Call([mode] { IMC_msSetDtfMeasMode(mode); });
      Kernel().RunFor(100);
    }
    Call([] { IMC_msStartDtfLoadCal(); });
    Kernel().RunFor(3000);
    Settle();
    EXPECT_EQ(SimType(), kSimCable) << change.what;
    EXPECT_EQ(+Live().DtfCalState, CAL_STATE_NONE) << change.what;
    EXPECT_EQ(+Live().InstrumentMode, change.display) << change.what;
    EXPECT_EQ(MBB_straGetInstrumentMode(), change.display) << change.what;
    EXPECT_EQ(+Live().RbwIndex, +user.RbwIndex) << change.what;
    EXPECT_EQ(+Live().Detector, +user.Detector) << change.what;
    EXPECT_NEAR(IMC_msGetCenterFreq(), (user.StartFreq + user.StopFreq) / 2.0, 10.0)
        << change.what;
    if (change.modes.back() == MEAS_MODE_DTF) {
      EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(kLengthM, &sCable), 10.0) << change.what;
    }
  }
}

// Switching off during a step gives the step up: the instrument comes on
// with the user's window, and the span follows the length again.
// Each mode's calibration ends in a display its mode shows: the spectrum
// display has no normalised one, so it stays the plain analyser.
TEST_F(DistanceToFault, ACalibrationEndsInADisplayItsModeShows) {
  for (const std::int32_t mode : {MEAS_MODE_DTF, MEAS_MODE_REFLECTION, MEAS_MODE_SPECTRUM}) {
    SCOPED_TRACE(mode);
    Call([mode] { IMC_msSetDtfMeasMode(mode); });
    Kernel().RunFor(1000);
    Calibrate();
    const IMC_SETUP live = Live();
    EXPECT_TRUE(IMC_IsSetupOfItsType(&live));
  }
}

TEST_F(DistanceToFault, SwitchingOffDuringAStepGivesTheUsersWindowBack) {
  const IMC_SETUP user = Live();
  Call([] { IMC_msStartDtfCal(); });
  ASSERT_TRUE(PressOnOff(APL_STATE_STANDBY));
  ASSERT_TRUE(PressOnOff(APL_STATE_ON));
  Kernel().RunFor(3000);
  EXPECT_DOUBLE_EQ(+Live().StartFreq, +user.StartFreq);
  EXPECT_DOUBLE_EQ(+Live().StopFreq, +user.StopFreq);
  EXPECT_EQ(+Live().RbwIndex, +user.RbwIndex);
  EXPECT_EQ(SimType(), kSimCable);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_DTF_NO_REFERENCE);
  Call([] { IMC_msSetCableLength(40.0); });
  Kernel().RunFor(3000);
  static DTF_CABLE_SPEC sCable{};
  sCable.velocity = kVelocity;
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(40.0, &sCable), 10.0);
}

// A cable at either end of the accepted velocities (factors 0.1 and 1) at
// its shortest and its longest length: the calibration and the distance
// sweeps run, and the span keeps showing the length.
struct VelocityEnd {
  const char* name;
  double velocity;
  double length;
};

void PrintTo(const VelocityEnd& end, std::ostream* os) { *os << end.name; }

class DistanceToFaultVelocityEnds : public DistanceToFault,
                                    public testing::WithParamInterface<VelocityEnd> {};

TEST_P(DistanceToFaultVelocityEnds, CalibrateAndMeasure) {
  const VelocityEnd end = GetParam();
  static DTF_CABLE_SPEC sSpec{};
  sSpec = DTF_CABLE_SPEC{};
  sSpec.velocity = end.velocity;
  Call([] {
    IMC_AddCable("END", "velocity end", LIB_TimeMake(0, 0), &sSpec);
    IMC_msSetCableModel("END");
  });
  Call([&end] { IMC_msSetCableLength(end.length); });
  Kernel().RunFor(3000);
  EXPECT_DOUBLE_EQ(+Live().CableLength, end.length);
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(end.length, &sSpec), 10.0);
  Calibrate();
  Kernel().RunFor(5000);
  EXPECT_EQ(+Live().DtfCalState, CAL_STATE_VALID);
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(end.length, &sSpec), 10.0);
  const std::array<LIB_LEVEL, 301> row = Trace();
  EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](LIB_LEVEL v) { return v == INT32_MAX; }));
  // The centre rule keeps the span of the length.
  Call([] { IMC_msSetCenterFreq(2.9e9); });
  Kernel().RunFor(2000);
  EXPECT_NEAR(IMC_msGetSpan(), MBB_dtfQuerySpan(end.length, &sSpec), 10.0);
}

// The fastest cable's shortest length is 5 m: 4 m would need more than
// 2.99 GHz of span.
const VelocityEnd kVelocityEnds[] = {
    {"TenthOfLightShortest", 3e7, 3.0},
    {"TenthOfLightLongest", 3e7, 1000.0},
    {"LightShortest", 3e8, 5.0},
    {"LightLongest", 3e8, 1000.0},
};

INSTANTIATE_TEST_SUITE_P(Ends, DistanceToFaultVelocityEnds, testing::ValuesIn(kVelocityEnds),
                         [](const testing::TestParamInfo<VelocityEnd>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
