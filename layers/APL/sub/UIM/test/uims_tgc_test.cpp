// uims_tgc_test.cpp - the tracking-generator calibration screen on the
// whole firmware, with the scenarios the tracking-generator mode selects:
// the transmission chain to its short message, CANCEL in both boxes, the
// warning before a reflection calibration, the reflection chain, and the
// message of a calibration lost by a frequency change.
#include <gtest/gtest.h>

#include <cstdint>

#include "imc.h"
#include "ios_kbd.h"
#include "uim_kinds_testing.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_tgc.h"

namespace {

using uim_testing::UiHarness;
using uim_kinds_testing::Color;
using uim_kinds_testing::Pixel;

constexpr UIR_HANDLE kOpenBox = 299;
constexpr UIR_HANDLE kOpenBusyBox = 300;
constexpr UIR_HANDLE kShortBox = 301;
constexpr UIR_HANDLE kShortBusyBox = 302;
constexpr UIR_HANDLE kThroughBusyBox = 308;
constexpr UIR_HANDLE kThroughBox = 311;
constexpr UIR_HANDLE kRefWarningBox = 312;
constexpr UIR_HANDLE kTransmCalibrated = 448;
constexpr UIR_HANDLE kReflectCalibrated = 449;
constexpr UIR_HANDLE kUncalibrated = 451;

// MEAS -> TRACKING GEN: bar 46.
void EnterTrackingGen(UiHarness& ui) {
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_TRACKING_GEN);
  ui.Advance(1500);
}

// Runs until the box is gone; the virtual time it took, at most 20 s.
std::uint64_t WaitUntilClosed(UiHarness& ui, UIR_HANDLE hBox) {
  const std::uint64_t start = ui.Kernel().NowMs();
  for (int i = 0; i < 200 && ui.CurrentSetup().MessageBox == hBox; ++i) ui.Advance(100);
  ui.Settle();  // the round the closing started has drawn
  return ui.Kernel().NowMs() - start;
}

struct CalStates {
  std::int32_t transmission = -1;
  std::int32_t reflection = -1;
};
CalStates States(UiHarness& ui) {
  CalStates s;
  ui.Call([&] {
    s.transmission = IMC_fcGetTransmissionCalState();
    s.reflection = IMC_fcGetReflectionCalState();
  });
  return s;
}

TEST(UimsTrackingGen, TheTransmissionCalibrationEndsCalibratedAfterItsBusyBox) {
  UiHarness ui;
  EnterTrackingGen(ui);
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kThroughBox);
  EXPECT_TRUE(ui.Find("CALIBRATE THROUGH").has_value());
  ui.Press(KEY_F1);  // CONTINUE
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kThroughBusyBox);
  EXPECT_TRUE(ui.Find("Calibrating THROUGH, please wait...").has_value());
  EXPECT_GE(WaitUntilClosed(ui, kThroughBusyBox), 1000u);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kTransmCalibrated);
  EXPECT_TRUE(ui.Find("Transm. calibrated").has_value());
  EXPECT_EQ(States(ui).transmission, CAL_STATE_VALID);
  EXPECT_TRUE(ui.Find("Transmission").has_value());
  // TRANSM CAL is drawn highlighted, REFLECT CAL is not.
  EXPECT_EQ(Pixel(ui, 3, 3), Color(57));
  EXPECT_EQ(Pixel(ui, 67, 3), Color(55));

  // A frequency change voids it.
  ui.Call([] { IMC_msSetCenterFreq(IMC_fcGetCenterFreq() + 1e6); });
  ui.Advance(500);
  EXPECT_EQ(States(ui).transmission, CAL_STATE_NONE);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kUncalibrated);
  EXPECT_TRUE(ui.Find("Meas. uncalibrated").has_value());
}

TEST(UimsTrackingGen, CancelInTheInstructionStartsNothingAndInTheBusyBoxAborts) {
  UiHarness ui;
  EnterTrackingGen(ui);
  ui.Press(KEY_F1);
  ui.Press(KEY_CANCEL);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  ui.Advance(2000);
  EXPECT_EQ(States(ui).transmission, CAL_STATE_NONE);

  // A slow sweep: the calibration sweep is still running at the CANCEL.
  ui.Call([] {
    IMC_msSetAutoSweepTimeIsActive(0);
    IMC_msSetSweepTime(2.0);
  });
  ui.Advance(1000);  // TRANSM CAL shows its press for 1 s
  ui.Press(KEY_F1);
  ui.Press(KEY_ENTER);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kThroughBusyBox);
  ui.Press(KEY_F5);  // CANCEL
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  ui.Advance(3000);
  EXPECT_EQ(States(ui).transmission, CAL_STATE_NONE);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, 0);
}

struct WarningCase {
  std::int32_t range;
  double refLevel;
  UIR_HANDLE first;
};
class ReflectionStart : public testing::TestWithParam<WarningCase> {};

TEST_P(ReflectionStart, AReferenceOtherThan0DbInAVswrRangeIsWarnedOfFirst) {
  const WarningCase& c = GetParam();
  UiHarness ui;
  EnterTrackingGen(ui);
  ui.Call([&] {
    IMC_msSetRange(c.range);
    IMC_msSetRefLevel(c.refLevel);
  });
  ui.Press(KEY_F2);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, c.first);
  if (c.first == kRefWarningBox) {
    EXPECT_TRUE(ui.Find("WARNING!").has_value());
    ui.Press(KEY_F5);  // not an answer of the warning
    EXPECT_EQ(ui.CurrentSetup().MessageBox, kRefWarningBox);
    ui.Press(KEY_F1);  // OK
    EXPECT_EQ(ui.CurrentSetup().MessageBox, kOpenBox);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ReflectionStart,
                         testing::Values(WarningCase{5, 3.0, kRefWarningBox},
                                         WarningCase{5, 0.0, kOpenBox},
                                         WarningCase{1, 3.0, kOpenBox}));

TEST(UimsTrackingGen, TheReflectionCalibrationRunsOpenThenShort) {
  UiHarness ui;
  EnterTrackingGen(ui);
  ui.Press(KEY_F2);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kOpenBox);
  EXPECT_TRUE(ui.Find("CALIBRATE OPEN").has_value());
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kOpenBusyBox);
  WaitUntilClosed(ui, kOpenBusyBox);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kShortBox);
  EXPECT_TRUE(ui.Find("CALIBRATE SHORT").has_value());
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kShortBusyBox);
  WaitUntilClosed(ui, kShortBusyBox);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kReflectCalibrated);
  const CalStates s = States(ui);
  EXPECT_EQ(s.reflection, CAL_STATE_VALID);
  EXPECT_EQ(s.transmission, CAL_STATE_NONE);
  EXPECT_TRUE(ui.Find("Reflection").has_value());
}

}  // namespace
