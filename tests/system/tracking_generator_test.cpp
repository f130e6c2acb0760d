// tracking_generator_test.cpp - the tracking-generator measurement in a
// whole firmware on the virtual clock: the calibrations run on the action
// reports as the calibration screen sends them, the sweeps go through the
// real chain, and the check after every pass voids or marks a calibration.
#include <gtest/gtest.h>

#include <array>

#include "app_boot.h"
#include "apl.h"
#include "dob.h"
#include "drv_sim.h"
#include "idh.h"
#include "imc.h"
#include "ism.h"
#include "lib_level.h"
#include "measurement_readback.h"
#include "mbb.h"
#include "sim_scenario_testing.h"

namespace {

using app_test::SimType;
using app_test::Live;

constexpr double kCentreHz = 1.5e9;
constexpr double kSpanHz = 300e6;
constexpr double kStartHz = kCentreHz - kSpanHz / 2;
constexpr double kStopHz = kCentreHz + kSpanHz / 2;
constexpr std::int32_t kSimBandpass = 7;
constexpr std::int32_t kSimThrough = 8;
// Long enough for the sweep in progress and a whole one after it.
constexpr std::uint32_t kTwoSweepsMs = 3000;

int sLostCalls = 0;
void CountLost() { ++sLostCalls; }

class TrackingGenerator : public app_test::AppBoot {
 protected:
  void SetUp() override {
    AppBoot::SetUp();
    sLostCalls = 0;
    Boot(true);
    ASSERT_TRUE(PressOnOff(APL_STATE_ON));
    Call([] {
      IMC_SetCalibrationLostCallback(CountLost);
      IMC_msSetMeasurementType(MEASUREMENT_TRG);
    });
    Call([] {
      IMC_msSetCenterFreq(kCentreHz);
      IMC_msSetSpan(kSpanHz);
    });
    Kernel().RunFor(kTwoSweepsMs);
  }

  // Runs until `done` holds (false after 20 s of firmware time).
  bool RunUntil(const std::function<bool()>& done) { return Kernel().RunUntil(done, 20000); }

  void CalibrateTransmission() {
    Call([] { IMC_msStartTransmissionCal(); });
    EXPECT_EQ(SimType(), kSimThrough);
    ASSERT_TRUE(RunUntil([] { return +Live().TransmissionCalState == CAL_STATE_VALID; }));
    Settle();
  }

  // The open and the short step, as the calibration screen runs them.
  void CalibrateReflection() {
    Call([] { IMC_msStartOpenCal(); });
    // The open step's end hands the block back to the analyser.
    ASSERT_TRUE(RunUntil([] { return MBB_straGetInstrumentMode() == MBB_MODE_ANALYSER; }));
    Settle();
    Call([] { IMC_msStartShortCal(); });
    ASSERT_TRUE(RunUntil([] { return +Live().ReflectionCalState == CAL_STATE_VALID; }));
    Settle();
  }

  // The trace in dB, after a sweep with the scenario.
  std::array<double, 301> SweepTrace(std::int32_t simType) {
    Call([simType] { DRV_SimSelectType(simType); });
    return TraceAfterTwoSweeps();
  }

  std::array<double, 301> TraceAfterTwoSweeps() {
    Kernel().RunFor(kTwoSweepsMs);
    std::array<double, 301> db{};
    Call([&db] { db = app_test::LiveTraceDb(); });
    return db;
  }
};

// The filter measured against the generator's full level: its pass band
// at the top, nowhere above what it receives.
void ExpectTheFilterAgainstTheFullLevel(const std::array<double, 301>& bandpass) {
  // The band-pass against the through connection, both worked out from
  // their scenario rows at the coupled 1 MHz RBW.
  const auto expected = [](int k) {
    return kvx_testing::ScenarioLevelDbm(kvx_testing::kBandpassRow, kStartHz, kStopHz, k, 1e6) -
           kvx_testing::ScenarioLevelDbm(kvx_testing::kThroughRow, kStartHz, kStopHz, k, 1e6);
  };
  int expectedTop = 0;
  for (int k = 1; k < 301; ++k) {
    if (expected(k) > expected(expectedTop)) expectedTop = k;
  }
  ASSERT_NEAR(expectedTop, 150, 3);
  ASSERT_NEAR(expected(expectedTop), -7.0, 0.5);
  int top = 0;
  for (int k = 1; k < 301; ++k) {
    if (bandpass[k] > bandpass[top]) top = k;
  }
  EXPECT_NEAR(top, expectedTop, 3);
  EXPECT_NEAR(bandpass[top], expected(expectedTop), 0.5);
  // 100 MHz and more from the centre the filter lies below the noise.
  for (int k = 0; k < 301; ++k) {
    if (k <= 50 || k >= 250) {
      EXPECT_LT(bandpass[k], -60.0) << k;
    }
  }
  // A passive filter passes or reflects no more than it receives; the
  // random spread of the filter and of the reference is 0.1 dB each.
  for (int k = 0; k < 301; ++k) EXPECT_LE(bandpass[k], 0.2) << k;
}

TEST_F(TrackingGenerator, TheThroughCalibrationNormalisesTheTraceAndShowsTheBandpass) {
  CalibrateTransmission();
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_NORMALIZED);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_NORMALIZED);
  EXPECT_EQ(SimType(), kSimBandpass);

  const std::array<double, 301> through = SweepTrace(kSimThrough);
  for (int k = 0; k < 301; ++k) EXPECT_NEAR(through[k], 0.0, 0.5) << k;
  ExpectTheFilterAgainstTheFullLevel(SweepTrace(kSimBandpass));
}

// The open and the short each reflect all the generator sends, so the
// filter connected after the calibration reads its return loss against
// that full level: nearly all comes back from its stop band, least from
// the top of its pass band, where the transmission is highest.
TEST_F(TrackingGenerator, TheReflectionCalibrationShowsTheFiltersReturnLoss) {
  CalibrateReflection();
  EXPECT_EQ(SimType(), kSimBandpass);
  const std::array<double, 301> reflection = TraceAfterTwoSweeps();
  int deepest = 0;
  for (int k = 0; k < 301; ++k) {
    // A passive filter returns no more than it receives: the spread of the
    // filter's level and of the reference's is 0.1 dB each.
    EXPECT_LE(reflection[k], 0.0) << k;
    // 100 MHz and more from the centre: the stop band.
    if (k <= 50 || k >= 250) {
      EXPECT_GE(reflection[k], -1.0) << k;
    }
    if (reflection[k] < reflection[deepest]) deepest = k;
  }
  EXPECT_NEAR(deepest, 150, 30);
  EXPECT_LE(reflection[deepest], -10.0);

  // The transmission calibration afterwards shows the filter's
  // transmission as before.
  CalibrateTransmission();
  ExpectTheFilterAgainstTheFullLevel(TraceAfterTwoSweeps());
}

TEST_F(TrackingGenerator, ALevelChangeMarksTheCalibrationAndAFrequencyChangeVoidsIt) {
  CalibrateTransmission();
  // Within the attenuator step the calibration holds; one step down marks it.
  Call([] { IMC_msSetRefLevel(-1.0); });
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_VALID);
  Call([] { IMC_msSetRefLevel(-5.0); });
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_SETTINGS_CHANGED);
  EXPECT_EQ(sLostCalls, 0);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_NORMALIZED);

  Call([] { IMC_msSetStartFreq(kStartHz + 10e6, 0); });
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_NONE);
  EXPECT_EQ(+Live().ReflectionCalState, CAL_STATE_NONE);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_ANALYSER);
  EXPECT_EQ(sLostCalls, 1);

  // With no screen registered, a voided calibration calls nothing.
  CalibrateTransmission();
  Call([] {
    IMC_SetCalibrationLostCallback(nullptr);
    IMC_msSetStopFreq(kStopHz - 10e6, 0);
  });
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_NONE);
  EXPECT_EQ(sLostCalls, 1);
}

TEST_F(TrackingGenerator, TheReflectionCalibrationRunsItsOpenAndShortSteps) {
  Call([] { IMC_msStartOpenCal(); });
  // The open step's end hands the block back to the analyser.
  ASSERT_TRUE(RunUntil([] { return MBB_straGetInstrumentMode() == MBB_MODE_ANALYSER; }));
  Settle();
  EXPECT_EQ(+Live().ReflectionCalState, CAL_STATE_NONE);
  Call([] { IMC_msStartShortCal(); });
  ASSERT_TRUE(RunUntil([] { return +Live().ReflectionCalState == CAL_STATE_VALID; }));
  Settle();
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_NORMALIZED);
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_NONE);
}

TEST_F(TrackingGenerator, CancellingAfterTheOpenStepLeavesTheReflectionUncalibrated) {
  Call([] { IMC_msStartOpenCal(); });
  ASSERT_TRUE(RunUntil([] { return MBB_straGetInstrumentMode() == MBB_MODE_ANALYSER; }));
  Call([] { IMC_msAbortShortCal(); });
  Kernel().RunFor(kTwoSweepsMs);
  EXPECT_EQ(+Live().ReflectionCalState, CAL_STATE_NONE);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_ANALYSER);
}

TEST_F(TrackingGenerator, AnAbortedOpenStepIgnoresALateReady) {
  Call([] { IMC_msStartOpenCal(); });
  Call([] { IMC_msAbortOpenCal(); });
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_ANALYSER);
  const IMC_SETUP before = Live();
  // The step's sweep end arriving after the abort.
  Call([] { ISM_Notify(IMC_GetReport(IMC_REPORT_ACTION_READY2)); });
  Kernel().RunFor(kTwoSweepsMs);
  EXPECT_EQ(+Live().ReflectionCalState, +before.ReflectionCalState);
  EXPECT_EQ(+Live().TransmissionCalState, +before.TransmissionCalState);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_ANALYSER);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_ANALYSER);
  // A short step needs a running reflection calibration.
  Call([] { IMC_msStartShortCal(); });
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_ANALYSER);
}

TEST_F(TrackingGenerator, ActivatingATrackingGeneratorDatasetLeavesBothCalibrationsVoid) {
  std::uint8_t stored = 1;
  Call([&stored] {
    stored = IMC_StoreDataset(IMC_CreateMeasurementDataset(IMC_DATASET_SAVE));
  });
  ASSERT_EQ(stored, 0);
  CalibrateTransmission();
  Call([] { IMC_ActivateDataset(IMC_GetFirstDataset()); });
  Kernel().RunFor(kTwoSweepsMs);
  EXPECT_EQ(+Live().MeasurementType, MEASUREMENT_TRG);
  EXPECT_EQ(+Live().TransmissionCalState, CAL_STATE_NONE);
  EXPECT_EQ(+Live().ReflectionCalState, CAL_STATE_NONE);
  EXPECT_EQ(+Live().InstrumentMode, MBB_MODE_ANALYSER);
  EXPECT_EQ(MBB_straGetInstrumentMode(), MBB_MODE_ANALYSER);
}

}  // namespace
