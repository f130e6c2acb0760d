// imc_coupling_test.cpp - the coupling of RBW, VBW and sweep time to the
// span and detector, the zero-span transition and the indicator flags, on
// the system-services core: every pass hands the pending reports to the
// coupling and the indicator flags as the spectrum's Apply routine does.
#include <gtest/gtest.h>

#include "imc_boot_testing.h"
#include "imc_coupling_local.h"
#include "sac.h"

namespace {

class ImcCoupling : public imc_test::ImcBoot {};

// Passes until nothing changes any more (the coupled values are notified in
// one pass and coupled further in the next).
void Couple() {
  for (int pass = 0; pass < 4; ++pass) {
    ism_testing::DispatchReportsWithoutUpdate();
    imc_CoupleGeneral();
    imc_CoupleMarkers();
    imc_UpdateIndicatorFlags();
    IMC_Notification(ISM_REPORT_SET{});
  }
}

struct SpanCase {
  const char* name;
  double spanHz;
  std::int32_t detector;
  double rbwHz;
  double vbwHz;
  double sweepTime;
};

constexpr SpanCase kSpanCases[] = {
    {"3 GHz", 3e9, 2, 1e6, 1e6, 0.1},
    // 20 kHz is not below the 20 kHz step boundary: the next step up.
    {"1 MHz", 1e6, 2, 30e3, 30e3, 0.1},
    {"50 kHz", 50e3, 2, 1e3, 1e3, 0.25},
    {"10 kHz", 10e3, 2, 1e3, 1e3, 0.125},
    // The RMS detector gives the VBW ten times the RBW.
    {"1 MHz, RMS", 1e6, 1, 30e3, 300e3, 0.1},
};

TEST_F(ImcCoupling, AutomaticSettingsFollowTheSpanAndTheDetector) {
  Start([] {
    for (const SpanCase& c : kSpanCases) {
      IMC_SetPresetSetup();
      IMC_msSetDetector(c.detector);
      IMC_msSetCenterFreq(1.5e9);
      IMC_msSetSpan(c.spanHz);
      Couple();
      EXPECT_DOUBLE_EQ(IMC_msGetRbw(), c.rbwHz) << c.name;
      EXPECT_DOUBLE_EQ(IMC_msGetVbw(), c.vbwHz) << c.name;
      EXPECT_NEAR(IMC_msGetSweepTime(), c.sweepTime, 1e-9) << c.name;
      EXPECT_EQ(IMC_fcGetRbwNotCoupled(), 0) << c.name;
      EXPECT_EQ(IMC_fcGetSweepTimeNotCoupled(), 0) << c.name;
    }
  });
}

// Channel power takes the RBW from the channel bandwidth, distance to fault
// in the distance mode from a tenth of the spectrum's share of the span.
TEST_F(ImcCoupling, TheRbwFollowsTheChannelBandwidthOrTheDistanceSpan) {
  Start([] {
    struct Case {
      const char* name;
      std::int32_t type;
      std::int32_t dtfMode;
      double channelBandwidth;  // channel power
      double cableLength;       // distance to fault
      double rbwHz;
      double vbwHz;
    };
    constexpr Case kCases[] = {
        // cdmaOne: 1.23 MHz / 40 = 30.75 kHz, with the RMS detector's VBW.
        {"channel power", MEASUREMENT_CHP, 0, 1.23e6, 0.0, 30e3, 300e3},
        // 100 m: a span of 132.7 MHz, / 500 = 265 kHz.
        {"distance", MEASUREMENT_DTF, MEAS_MODE_DTF, 0.0, 100.0, 300e3, 300e3},
        // The reflection mode: span / 50 = 2.65 MHz.
        {"reflection", MEASUREMENT_DTF, MEAS_MODE_REFLECTION, 0.0, 100.0, 1e6, 1e6},
    };
    for (const Case& c : kCases) {
      IMC_SetPresetSetup();
      imc_SetMeasurementType(IMC_SETUP_MEASURE, c.type);
      imc_SetDtfMeasMode(IMC_SETUP_MEASURE, c.dtfMode);
      IMC_msSetCenterFreq(1.5e9);
      if (c.type == MEASUREMENT_CHP) {
        IMC_msSetDetector(DETECTOR_RMS);
        IMC_msSetChannelBandwidth(c.channelBandwidth);
      } else {
        IMC_msSetCableLength(c.cableLength);
      }
      Couple();
      EXPECT_DOUBLE_EQ(IMC_msGetRbw(), c.rbwHz) << c.name;
      EXPECT_DOUBLE_EQ(IMC_msGetVbw(), c.vbwHz) << c.name;
    }
  });
}

TEST_F(ImcCoupling, ZeroSpanSwitchesAutomaticRbwOffAndLeavingItBackOnUnlessChosenByHand) {
  Start([] {
    for (const bool byHand : {false, true}) {
      IMC_SetPresetSetup();
      IMC_msSetCenterFreq(1.5e9);
      IMC_msSetSpan(1e6);
      Couple();
      IMC_SetRbwManualByUser(byHand ? 1 : 0);
      IMC_msSetSpan(0.0);
      Couple();
      EXPECT_EQ(IMC_msGetAutoRbwIsActive(), 0) << byHand;
      EXPECT_EQ(IMC_fcGetAutoSweepTimeIsActive(), 0) << byHand;
      // In zero span the manual settings are not marked.
      EXPECT_EQ(IMC_fcGetRbwNotCoupled(), 0) << byHand;
      EXPECT_EQ(IMC_fcGetSweepTimeNotCoupled(), 0) << byHand;
      IMC_msSetSpan(1e6);
      Couple();
      EXPECT_EQ(IMC_msGetAutoRbwIsActive(), byHand ? 0 : 1) << byHand;
      EXPECT_EQ(IMC_fcGetAutoSweepTimeIsActive(), 1) << byHand;
      EXPECT_EQ(IMC_fcGetRbwNotCoupled(), byHand ? 1 : 0) << byHand;
    }
  });
}

TEST_F(ImcCoupling, TheNoiseMarkerForcesTheSampleDetectorOnlyFromThePeakDetectors) {
  Start([] {
    struct Case {
      std::int32_t detector;
      std::int32_t expected;
    };
    for (const Case c : {Case{2, 3}, Case{4, 3}, Case{1, 1}, Case{0, 0}}) {
      IMC_SetPresetSetup();
      IMC_msSetDetector(c.detector);
      Couple();
      imc_SetNoiseIsActive(IMC_SETUP_MEASURE, 1);
      Couple();
      EXPECT_EQ(IMC_fcGetDetector(), c.expected) << c.detector;
    }
  });
}

TEST_F(ImcCoupling, AManualSweepTimeKeepsItsValueAndTheOffsetSetsItsFlag) {
  Start([] {
    IMC_SetPresetSetup();
    IMC_msSetCenterFreq(1.5e9);
    IMC_msSetSpan(10e3);
    Couple();
    IMC_msSetAutoSweepTimeIsActive(0);
    IMC_msSetSweepTime(0.1);
    IMC_msSetRefOffset(3.0);
    Couple();
    EXPECT_NEAR(IMC_msGetSweepTime(), 0.1, 1e-9);
    EXPECT_EQ(IMC_fcGetSweepTimeNotCoupled(), 1);
    EXPECT_EQ(IMC_fcGetRefOffsetIsActive(), 1);
  });
}

// A sweep time written with its report but not through its setter (the
// settings a switch-on resumes, here with an RBW narrowed in the pass that
// switched off) is kept where the sweep can run it, and raised to the
// engine's least where it cannot; the raise ends its chain of passes.
TEST_F(ImcCoupling, AWrittenSweepTimeIsKeptWithinWhatTheBandwidthsAllow) {
  Start([] {
    struct Case {
      const char* name;
      double written;
      bool raised;
    };
    for (const Case c : {Case{"too short", 0.0026, true}, Case{"long enough", 0.05, false}}) {
      IMC_SetPresetSetup();
      IMC_msSetCenterFreq(1.5e9);
      IMC_msSetSpan(0.0);
      IMC_msSetRbw(3e3);
      IMC_msSetAutoVbwIsActive(0);  // nothing else couples the sweep time again
      IMC_msSetAutoSweepTimeIsActive(0);
      Couple();
      imc_SetRbwIndex(IMC_SETUP_MEASURE, 0);
      imc_SetSweepTime(IMC_SETUP_MEASURE, c.written);
      Couple();
      const double least = SAC_GetMinSweepTimeZeroSpan(0, imc_GetVbwIndex(IMC_SETUP_MEASURE));
      ASSERT_GT(least, 0.0026) << c.name;
      if (c.raised) {
        EXPECT_GE(IMC_msGetSweepTime(), least) << c.name;
        EXPECT_LT(IMC_msGetSweepTime(), least + 0.0001) << c.name;
      } else {
        EXPECT_DOUBLE_EQ(IMC_msGetSweepTime(), c.written) << c.name;
      }
      EXPECT_FALSE(imc_test::Notified(IMC_REPORT_SWEEP_TIME)) << c.name;
    }
  });
}

}  // namespace
