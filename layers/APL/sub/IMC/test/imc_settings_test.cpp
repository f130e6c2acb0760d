// imc_settings_test.cpp - the setting services: what each setter stores and
// the status it returns, one table per family, from the default setup.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imc_boot_testing.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "lib_unit.h"
#include "sac.h"

namespace {

// Checks the setting services by calling a setter, then comparing the status it returns and the
// value a getter reads back. The table-driven families go through one fixture routine: default
// setup, optional preparation, setter, getter. That order matters, since the status belongs to the
// call and the getter must see what that call left behind. The power sensor's errors and zeroing
// and the transmission calibration are sequences in which a step depends on the one before, so
// they are written out as tests of their own.
struct SetterCase {
  std::string name;
  std::function<void()> before;  // on the default setup
  std::function<IMC_SET_STATUS()> set;
  std::function<double()> stored;
  double expected;
  IMC_SET_STATUS status;
};

class ImcSettings : public imc_test::ImcBoot {
 protected:
  // The lambda refers to the caller's table, so it has to finish before RunCases returns. The
  // checks are non-fatal and carry the case name, so one failing row does not hide the rows after
  // it.
  void RunCases(const std::vector<SetterCase>& cases) {
    Start([&cases] {
      for (const SetterCase& c : cases) {
        // Resetting for each row keeps the rows independent: a unit or a zero span prepared by one
        // row would otherwise move the limits of the next.
        IMC_SetDefaultSetup();
        // A row that gives {} leaves this function without a target, and calling it then would
        // throw.
        if (c.before) c.before();
        const IMC_SET_STATUS status = c.set();
        EXPECT_EQ(status, c.status) << c.name;
        // The tolerance is relative with an absolute floor: 7e9 allows about 0.007, and an
        // expected 0.0 still allows 1e-12.
        EXPECT_NEAR(c.stored(), c.expected, std::fabs(c.expected) * 1e-12 + 1e-12) << c.name;
      }
    });
  }
};

void Unit(std::int32_t unit) { imc_SetUnit(IMC_SETUP_MEASURE, unit); }
// Gives the dBm limits as the dBmV values the setter should stop at when that unit is current.
double DbmInDbmv(double dbm) {
  return LIB_ConvertLevelUnit(dbm, UNIT_DBM, 0, 0.0, UNIT_DBMV, 0, 0.0);
}

// The limits are -80 and 20 dBm whatever the unit. In dBmV they become about -33 and 67, so -40 is
// raised and 70 lowered, while 50 passes although it would be too high in dBm. The missing level
// is not clamped: the default -20 stays and the status is still OK.
TEST_F(ImcSettings, AmplitudeSettersClampToTheInputLimitsInTheCurrentUnit) {
  RunCases({
      {"RefLevelAboveMax", {}, [] { return IMC_msSetRefLevel(25.0); }, IMC_msGetRefLevelExact,
       20.0, IMC_SET_MAX_REACHED},
      {"RefLevelBelowMin", {}, [] { return IMC_msSetRefLevel(-95.0); }, IMC_msGetRefLevelExact,
       -80.0, IMC_SET_MIN_REACHED},
      {"MissingLevelIgnored", {}, [] { return IMC_msSetRefLevel(IMC_NO_LEVEL); },
       IMC_msGetRefLevelExact, -20.0, IMC_SET_OK},
      {"DbmvLowerLimit", [] { Unit(UNIT_DBMV); }, [] { return IMC_msSetRefLevel(-40.0); },
       IMC_msGetRefLevelExact, DbmInDbmv(-80.0), IMC_SET_MIN_REACHED},
      {"DbmvUpperLimit", [] { Unit(UNIT_DBMV); }, [] { return IMC_msSetRefLevel(70.0); },
       IMC_msGetRefLevelExact, DbmInDbmv(20.0), IMC_SET_MAX_REACHED},
      {"DbmvInside", [] { Unit(UNIT_DBMV); }, [] { return IMC_msSetRefLevel(50.0); },
       IMC_msGetRefLevelExact, 50.0, IMC_SET_OK},
      {"ShownRoundedUp", [] { IMC_msSetRefLevel(-20.4); }, [] { return IMC_SET_OK; },
       IMC_fcGetRefLevel, -20.0, IMC_SET_OK},
      {"RefOffsetTenths", {}, [] { return IMC_msSetRefOffset(3.14); }, IMC_fcGetRefOffset, 3.1,
       IMC_SET_OK},
      {"RefOffsetAboveMax", {}, [] { return IMC_msSetRefOffset(150.0); }, IMC_fcGetRefOffset,
       100.0, IMC_SET_MAX_REACHED},
      {"VswrRangeSelectsRfInput0", [] { IMC_msSetRfInput(1); },
       [] { return IMC_msSetRange(5); }, [] { return double(IMC_fcGetRfInput()); }, 0.0,
       IMC_SET_OK},
  });
}

// The dBmV rows above compute their expectation with the library's conversion, so an error in it
// could pass there unnoticed. These literal numbers pin it down.
TEST_F(ImcSettings, TheDbmvLimitsAreAboutMinus33AndPlus67) {
  Start([] {
    EXPECT_NEAR(DbmInDbmv(-80.0), -33.0, 0.05);
    EXPECT_NEAR(DbmInDbmv(20.0), 67.0, 0.05);
  });
}

// The nearest step is judged by plain distance, and a tie goes up: 65 kHz lies midway between 30
// and 100 kHz and gives 100 kHz, 20 kHz gives 30 kHz, and 19999 Hz falls back to 10 kHz. A value
// beyond the first or last step selects that step and reports the end reached.
TEST_F(ImcSettings, BandwidthsSelectTheNearestStepAndReportTheirEnds) {
  const auto rbw = [] { return IMC_msGetRbw(); };
  const auto vbw = [] { return IMC_msGetVbw(); };
  RunCases({
      {"Rbw2500", {}, [] { return IMC_msSetRbw(2500); }, rbw, 3e3, IMC_SET_OK},
      {"Rbw1999", {}, [] { return IMC_msSetRbw(1999); }, rbw, 1e3, IMC_SET_OK},
      {"Rbw999", {}, [] { return IMC_msSetRbw(999); }, rbw, 1e3, IMC_SET_MIN_REACHED},
      {"Rbw5M", {}, [] { return IMC_msSetRbw(5e6); }, rbw, 1e6, IMC_SET_MAX_REACHED},
      {"Rbw65k", {}, [] { return IMC_msSetRbw(65e3); }, rbw, 100e3, IMC_SET_OK},
      {"Vbw5", {}, [] { return IMC_msSetVbw(5); }, vbw, 10.0, IMC_SET_MIN_REACHED},
      {"Vbw20000", {}, [] { return IMC_msSetVbw(20000); }, vbw, 30e3, IMC_SET_OK},
      {"Vbw19999", {}, [] { return IMC_msSetVbw(19999); }, vbw, 10e3, IMC_SET_OK},
      {"Vbw4M", {}, [] { return IMC_msSetVbw(4e6); }, vbw, 3e6, IMC_SET_MAX_REACHED},
  });
}

// One index is tried above its range and the other below it, so both ends are covered.
TEST_F(ImcSettings, AnUnknownBandwidthIndexAsserts) {
  Start([] {
    EXPECT_ASSERTION(IMC_GetRbwFromIndex(7), "unknown resolution bandwith");
    EXPECT_ASSERTION(IMC_GetVbwFromIndex(-1), "unknown video bandwidth");
  });
}

// The same request of 0.05 s is accepted at zero span but raised to 0.1 s in a span. Values inside
// the limits lose digits without a change of status: a delay of 0.01234 becomes 0.012 and a sweep
// time of 1.2344 becomes 1.23.
TEST_F(ImcSettings, TriggerAndSweepTimeRoundAndClamp) {
  const auto sweepTime = [] { return IMC_msGetSweepTime(); };
  // Equal start and stop frequencies make a zero span.
  const auto zeroSpan = [] { imc_SetStartStop(1e9, 1e9); };
  // The engine's minimum for RBW 1 kHz and VBW 10 Hz in a span, on the
  // setter's grid.
  const double slowMin = IMC_RoundUp(SAC_GetMinSweepTimeFreq(0, 0), 0.001, 3);
  RunCases({
      {"TriggerLevelNegative", {}, [] { return IMC_msSetTriggerLevel(-3); },
       [] { return double(IMC_fcGetTriggerLevel()); }, 0.0, IMC_SET_MIN_REACHED},
      {"TriggerLevelAbove100", {}, [] { return IMC_msSetTriggerLevel(120); },
       [] { return double(IMC_fcGetTriggerLevel()); }, 100.0, IMC_SET_MAX_REACHED},
      {"TriggerDelayTwoDigits", {}, [] { return IMC_msSetTriggerDelay(0.01234); },
       IMC_fcGetTriggerDelay, 0.012, IMC_SET_OK},
      {"TriggerDelayAbove100s", {}, [] { return IMC_msSetTriggerDelay(120.0); },
       IMC_fcGetTriggerDelay, 100.0, IMC_SET_MAX_REACHED},
      {"SweepTimeZeroSpan", zeroSpan, [] { return IMC_msSetSweepTime(0.05); }, sweepTime, 0.05,
       IMC_SET_OK},
      {"SweepTimeZeroSpanMax", zeroSpan, [] { return IMC_msSetSweepTime(500.0); }, sweepTime,
       100.0, IMC_SET_MAX_REACHED},
      {"SweepTimeSpan", {}, [] { return IMC_msSetSweepTime(0.05); }, sweepTime, 0.1,
       IMC_SET_MIN_REACHED},
      {"SweepTimeSpanThreeDigits", {}, [] { return IMC_msSetSweepTime(1.2344); }, sweepTime,
       1.23, IMC_SET_OK},
      {"SweepTimeEngineMinimum",
       [] {
         // Both filters go to their narrowest step, which lifts the engine's minimum above the 0.1
         // s that otherwise limits a span.
         IMC_msSetRbw(1000);
         IMC_msSetVbw(10);
       },
       [] { return IMC_msSetSweepTime(0.05); }, sweepTime, slowMin, IMC_SET_MIN_REACHED},
  });
}

TEST(ImcSweepTime, TheEngineMinimumsOfTheDefaultBandwidthsLieBelowTheSetterLimits) {
  // What the sweep-time cases above rely on.
  EXPECT_LT(SAC_GetMinSweepTimeZeroSpan(6, 10), 0.05f);
  // Equality is fine here, as the result would be 0.1 s either way.
  EXPECT_LE(SAC_GetMinSweepTimeFreq(6, 10), 0.1f);
  // This one must be strictly greater, or the engine minimum case could not be told from the
  // ordinary 0.1 s limit.
  EXPECT_GT(SAC_GetMinSweepTimeFreq(0, 0), 0.1f);
}

// 1234567 Hz is rounded to the nearest ten, 1234570 Hz. Frequencies are held between 10 Hz and 7
// GHz, and a reference of -12.34 keeps one decimal.
TEST_F(ImcSettings, PowerSensorSettersRoundAndClamp) {
  RunCases({
      {"FreqGrid", {}, [] { return IMC_msSetPowerSensorFreq(1234567.0); },
       IMC_fcGetPowerSensorFreq, 1234570.0, IMC_SET_OK},
      {"FreqBelowMin", {}, [] { return IMC_msSetPowerSensorFreq(3.0); }, IMC_fcGetPowerSensorFreq,
       10.0, IMC_SET_MIN_REACHED},
      {"FreqAboveMax", {}, [] { return IMC_msSetPowerSensorFreq(8e9); },
       IMC_fcGetPowerSensorFreq, 7e9, IMC_SET_MAX_REACHED},
      {"ReferenceTenths", {}, [] { return IMC_msSetPowerReference(-12.34); },
       IMC_fcGetPowerReference, -12.3, IMC_SET_OK},
      {"OffsetBelowMin", {}, [] { return IMC_msSetPowerOffset(-101.0); }, IMC_fcGetPowerOffset,
       -100.0, IMC_SET_MIN_REACHED},
  });
}

// The error callback, as the user interface installs it.
std::vector<std::int32_t> gErrors;
// A plain function carries no state of its own, so the codes go into the vector at file level,
// which outlives a single test run.
void RecordError(std::int32_t code) { gErrors.push_back(code); }

// The steps build on each other: the callback is installed only after the first error, and the
// failed zeroing must have ended before error 5 can get through.
TEST_F(ImcSettings, PowerSensorErrorsReachTheCallbackOnlyOutsideAZeroingAndWhenInstalled) {
  gErrors.clear();  // a repeated run's errors are its own
  Start([] {
    imc_PowerSensorError(3);  // no callback installed: nothing to call
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_POWER_SENSOR_ERROR));
    EXPECT_EQ(IMC_GetPowerSensorError(), 3);
    IMC_SetPowerSensorErrorCallback(RecordError);
    IMC_msStartPowerSensorZeroing();
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_ACTION_START));
    // This error ends the zeroing and is kept from the callback, which is why the list below holds
    // 5 alone.
    imc_PowerSensorError(4);  // the zeroing's own failure
    imc_PowerSensorError(5);
    EXPECT_THAT(gErrors, testing::ElementsAre(5));
    IMC_msStartPowerSensorZeroing();
    imc_PowerSensorZeroReady();
    EXPECT_TRUE(imc_test::Notified(IMC_REPORT_ACTION_READY));
    EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 1);
    // Aborting after a successful zeroing raises both the abort and the ready report, and takes
    // the OK state back to 0.
    IMC_msAbortPowerSensorZeroing();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_ACTION_ABORT));
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_ACTION_READY));
    EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 0);
    imc_InitPowerSensorZeroing();
    EXPECT_EQ(IMC_GetPowerSensorError(), 0);
  });
}

TEST_F(ImcSettings, TheTransmissionCalibrationLeavesAVswrRangeFirst) {
  Start([] {
    IMC_msSetRange(6);
    // Clears the reports of the range change just made, so that the range report found below can
    // only come from starting the calibration.
    imc_test::Drain();
    IMC_msStartTransmissionCal();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_ACTION_START));
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_RANGE));
    EXPECT_EQ(IMC_fcGetRange(), 1);
  });
}

}  // namespace
