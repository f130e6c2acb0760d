// imc_frequency_test.cpp - the frequency and span services: the window each
// setter leaves and the status it returns, and the previous window.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "imc_boot_testing.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "mbb_dtf.h"

namespace {

// One row of the setter table: the type and window to put in place, the service call to make, and
// the window and status it must leave.
struct WindowCase {
  std::string name;
  std::int32_t type;
  double start;  // the window before
  double stop;
  // Held as a callable because the call must run only after the row's type and window are in
  // place, not while the table is built.
  std::function<IMC_SET_STATUS()> set;
  double expectedStart;
  double expectedStop;
  IMC_SET_STATUS status;
};

class ImcFrequency : public imc_test::ImcBoot {};

// A double factor keeps products such as 3 * kGHz in floating point; 3e9 would not fit a 32-bit
// signed integer.
constexpr double kGHz = 1e9;
constexpr double kMHz = 1e6;

// Each row starts from a fresh default setup, so rows don't depend on their order. Both edges are
// checked along with the status, which also catches an edge that moved without being reported.
TEST_F(ImcFrequency, SettersKeepTheWindowInsideTheAxisAndSayWhatMoved) {
  // The axis ends at 3 GHz and starts at 0, or at 10 MHz for distance to fault. A centre of 2 GHz
  // leaves 1 GHz above it, so a 3 GHz span shrinks to 1 to 3 GHz. The narrowest nonzero span is 10
  // kHz: a start of 2.999999 GHz is 1 kHz below the top and is pulled back to 2.99999 GHz. A
  // second argument of 1 lets start meet stop as zero span, except in distance to fault, where the
  // stop still moves up 10 kHz.
  const std::vector<WindowCase> cases = {
      {"CenterShrinksTheSpanAtTheTop", MEASUREMENT_SPA, 0, 3 * kGHz,
       [] { return IMC_msSetCenterFreq(2 * kGHz); }, 1 * kGHz, 3 * kGHz, IMC_SET_SPAN_CHANGED},
      {"CenterBelowTheLowestCentre", MEASUREMENT_SPA, 1 * kGHz - 0.5 * kMHz,
       1 * kGHz + 0.5 * kMHz, [] { return IMC_msSetCenterFreq(1e3); }, 0, 10e3,
       IMC_SET_SPAN_CHANGED},
      {"CenterInZeroSpanAboveTheTop", MEASUREMENT_SPA, 1 * kGHz, 1 * kGHz,
       [] { return IMC_msSetCenterFreq(4 * kGHz); }, 3 * kGHz, 3 * kGHz, IMC_SET_MAX_REACHED},
      {"CenterKeepsTheSpan", MEASUREMENT_SPA, 0, 10 * kMHz,
       [] { return IMC_msSetCenterFreq(100 * kMHz); }, 95 * kMHz, 105 * kMHz, IMC_SET_OK},
      {"CenterOfChannelPower", MEASUREMENT_CHP, 0, 3 * kGHz,
       [] { return IMC_msSetCenterFreq(2 * kGHz); }, 2 * kGHz - 2.304 * kMHz,
       2 * kGHz + 2.304 * kMHz, IMC_SET_OK},
      {"StartNearTheTop", MEASUREMENT_SPA, 0, 3 * kGHz,
       [] { return IMC_msSetStartFreq(2.999999 * kGHz, 0); }, 2.99999 * kGHz, 3 * kGHz,
       IMC_SET_MAX_REACHED},
      {"StartOnTheStopMakesZeroSpan", MEASUREMENT_SPA, 0, 1 * kGHz,
       [] { return IMC_msSetStartFreq(1 * kGHz, 1); }, 1 * kGHz, 1 * kGHz, IMC_SET_OK},
      {"StartOnTheStopMovesTheStop", MEASUREMENT_SPA, 0, 1 * kGHz,
       [] { return IMC_msSetStartFreq(1 * kGHz, 0); }, 1 * kGHz, 1 * kGHz + 10e3,
       IMC_SET_STOP_CHANGED},
      {"StopOnTheStartMovesTheStart", MEASUREMENT_SPA, 1 * kGHz, 2 * kGHz,
       [] { return IMC_msSetStopFreq(1 * kGHz, 0); }, 1 * kGHz - 10e3, 1 * kGHz,
       IMC_SET_START_CHANGED},
      {"StopNearTheBottomOfDistanceToFault", MEASUREMENT_DTF, 20 * kMHz, 30 * kMHz,
       [] { return IMC_msSetStopFreq(10.001 * kMHz, 0); }, 10 * kMHz, 10.01 * kMHz,
       IMC_SET_MIN_REACHED},
      {"StartOnTheStopInDistanceToFault", MEASUREMENT_DTF, 20 * kMHz, 30 * kMHz,
       [] { return IMC_msSetStartFreq(30 * kMHz, 1); }, 30 * kMHz, 30.01 * kMHz,
       IMC_SET_STOP_CHANGED},
      {"SpanZero", MEASUREMENT_SPA, 1 * kGHz, 2 * kGHz, [] { return IMC_msSetSpan(0); },
       1.5 * kGHz, 1.5 * kGHz, IMC_SET_OK},
      {"SpanZeroInDistanceToFault", MEASUREMENT_DTF, 1 * kGHz, 2 * kGHz,
       [] { return IMC_msSetSpan(0); }, 1.5 * kGHz - 5e3, 1.5 * kGHz + 5e3,
       IMC_SET_MIN_REACHED},
      {"SpanMovesTheCentreOffTheBottom", MEASUREMENT_SPA, 0, 10 * kMHz,
       [] { return IMC_msSetSpan(100 * kMHz); }, 0, 100 * kMHz, IMC_SET_CENTER_CHANGED},
      {"SpanAboveTheMaximumInDistanceToFault", MEASUREMENT_DTF, 1 * kGHz, 2 * kGHz,
       [] { return IMC_msSetSpan(3 * kGHz); }, 10 * kMHz, 3 * kGHz, IMC_SET_MAX_REACHED},
      {"StartOnTheGrid", MEASUREMENT_SPA, 0, 3 * kGHz,
       [] { return IMC_msSetStartFreq(123456789.0, 0); }, 123456790.0, 3 * kGHz, IMC_SET_OK},
  };
  // The table is captured by reference, so the body has to finish before the test function
  // returns.
  Start([&cases] {
    for (const WindowCase& c : cases) {
      IMC_SetDefaultSetup();
      imc_SetMeasurementType(IMC_SETUP_MEASURE, c.type);
      imc_SetStartFreq(IMC_SETUP_MEASURE, c.start);
      imc_SetStopFreq(IMC_SETUP_MEASURE, c.stop);
      // This comparison also makes the call under test, so it must stay ahead of the two window
      // checks.
      EXPECT_EQ(c.set(), c.status) << c.name;
      EXPECT_DOUBLE_EQ(IMC_fcGetStartFreq(), c.expectedStart) << c.name;
      EXPECT_DOUBLE_EQ(IMC_fcGetStopFreq(), c.expectedStop) << c.name;
    }
  });
}

TEST_F(ImcFrequency, TheDistanceRuleCentresTheSpanOfTheCableLength) {
  Start([] {
    IMC_SetDefaultSetup();
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_DTF);
    imc_SetStartStop(1 * kGHz, 2 * kGHz);
    // The expected span is computed here with 20.0 as the length; the test sets no length itself,
    // so this must agree with what the default setup gives.
    const double span = IMC_Round(MBB_dtfQuerySpan(20.0, IMC_GetIdealCableSpec()), 20.0, 0);
    // A span below 2 GHz around 1.5 GHz stays between 0.5 and 2.5 GHz, clear of both axis ends, so
    // the next call can return IMC_SET_OK.
    ASSERT_LT(span, 2 * kGHz);
    EXPECT_EQ(IMC_msSetCenterFreq(1.5 * kGHz), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(IMC_msGetSpan(), span);
    EXPECT_DOUBLE_EQ(IMC_msGetCenterFreq(), 1.5 * kGHz);
    // At the bottom the window starts at 10 MHz.
    EXPECT_EQ(IMC_msSetCenterFreq(0), IMC_SET_MIN_REACHED);
    EXPECT_DOUBLE_EQ(IMC_fcGetStartFreq(), 10 * kMHz);
  });
}

TEST_F(ImcFrequency, TwoSwapsRestoreTheFirstWindowAndEveryWriteMovesThePreviousOne) {
  Start([] {
    IMC_SetDefaultSetup();
    // From full span to zero span at 1 GHz: the previous window is the old
    // span at the new centre, moved inside the axis.
    EXPECT_EQ(IMC_msSetStartFreq(1 * kGHz, 0), IMC_SET_OK);
    // The window is 1 to 3 GHz before this call, so zero span lands on 2 GHz, and the old 2 GHz
    // span around that centre gives 1 to 3 GHz again.
    EXPECT_EQ(IMC_msSetSpan(0), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(imc_GetPrevStartFreq(), 1 * kGHz);
    EXPECT_DOUBLE_EQ(imc_GetPrevStopFreq(), 3 * kGHz);
    // Only the centre moves: the previous window is the old one.
    EXPECT_EQ(IMC_msSetCenterFreq(1.5 * kGHz), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(imc_GetPrevStartFreq(), 2 * kGHz);
    EXPECT_DOUBLE_EQ(imc_GetPrevStopFreq(), 2 * kGHz);
    // The span goes from 0 to 100 MHz and the centre to 150 MHz, which makes the previous window
    // zero span at 150 MHz.
    imc_SetStartStop(100 * kMHz, 200 * kMHz);
    // Reports from the earlier writes are handled first, so the two found pending below come from
    // the swap.
    imc_test::Drain();
    IMC_msSwapFreqWindow();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_START_FREQ));
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_STOP_FREQ));
    // The span changed from 0: the previous window was zero span at the
    // new centre.
    EXPECT_DOUBLE_EQ(IMC_fcGetStartFreq(), 150 * kMHz);
    EXPECT_DOUBLE_EQ(IMC_fcGetStopFreq(), 150 * kMHz);
    // The first swap stored 100 to 200 MHz as the previous window, so the second brings it back.
    IMC_msSwapFreqWindow();
    EXPECT_DOUBLE_EQ(IMC_fcGetStartFreq(), 100 * kMHz);
    EXPECT_DOUBLE_EQ(IMC_fcGetStopFreq(), 200 * kMHz);
    EXPECT_DOUBLE_EQ(imc_GetPrevStartFreq(), 150 * kMHz);
    EXPECT_DOUBLE_EQ(imc_GetPrevStopFreq(), 150 * kMHz);
  });
}

TEST_F(ImcFrequency, AWindowBelowTheMinimumSpanAsserts) {
  Start([] {
    // 5 kHz is above zero span but under the 10 kHz minimum.
    EXPECT_ASSERTION(imc_SetStartStop(1 * kGHz, 1 * kGHz + 5e3), "IMC_SPAN_MIN");
    EXPECT_ASSERTION(imc_SetStartStop(2 * kGHz, 1 * kGHz),
                     "APL_F64_IsSmallerOrEqual(StartFreq, StopFreq)");
  });
}

TEST_F(ImcFrequency, TheFullAndZeroSpanQueriesJudgeByTheLiveType) {
  Start([] {
    IMC_SetDefaultSetup();
    EXPECT_EQ(IMC_msIsFullSpan(), 1);
    EXPECT_EQ(IMC_msIsZeroSpan(), 0);
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_DTF);
    // The window is still 0 to 3 GHz; only the type changed, and its axis starts at 10 MHz.
    EXPECT_EQ(IMC_msIsFullSpan(), 0);
    imc_SetStartFreq(IMC_SETUP_MEASURE, 10 * kMHz);
    EXPECT_EQ(IMC_msIsFullSpan(), 1);
    // A step under the minimum is raised to 10.0 and reported, not refused.
    EXPECT_EQ(IMC_msSetFreqStepSize(5.0), IMC_SET_MIN_REACHED);
    EXPECT_DOUBLE_EQ(IMC_fcGetFreqStepSize(), 10.0);
  });
}

}  // namespace
