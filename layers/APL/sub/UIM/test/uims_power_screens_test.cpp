// uims_power_screens_test.cpp - the channel-power and TDMA power bars on
// the whole firmware, by keys: the standards, the level adjustment, the
// channel bandwidth, the measurement time in trace points and the power
// readout; the MEASUREMENT menu's way to the three measurement bars.
#include <gtest/gtest.h>

#include <string>

#include "apl.h"
#include "imc.h"
#include "ios_kbd.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_screens_testing.h"
#include "uir_table.h"

namespace {

using uim_kinds_testing::WindowWith;
using uim_testing::UiHarness;

using uims_screens_testing::Choose;
using uims_screens_testing::ChooseMeasurement;
using uims_screens_testing::kItemChannelPower;
using uims_screens_testing::kItemDtf;
using uims_screens_testing::kItemTdma;
using uims_screens_testing::MsUntilBoxCloses;
// UTF-8 bytes of the micro sign, U+00B5, to match the text the harness reads off the screen.
const std::string kMicro = "\xC2\xB5";

// All cases share one harness, so the second and third measurements are chosen while the one
// before is still active, not from a fresh start.
TEST(UimsPowerScreens, TheMeasurementMenuBringsUpEachMeasurementsBar) {
  UiHarness ui;
  const struct {
    UIR_HANDLE item;
    std::int32_t type;
    UIR_HANDLE bar;
  } kCases[] = {
      {kItemChannelPower, MEASUREMENT_CHP, UIR_BAR_CHANNEL_POWER},
      {kItemTdma, MEASUREMENT_TDA, UIR_BAR_TDMA_POWER},
      {kItemDtf, MEASUREMENT_DTF, UIR_BAR_DTF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bar);
    ChooseMeasurement(ui, c.item);
    EXPECT_EQ(IMC_msGetMeasurementType(), c.type);
    EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, c.bar);
    EXPECT_EQ(ui.CurrentSetup().FreqInfo, UIR_CONTAINER_CENTER_LINE);
  }
}

// The harness member is constructed before the constructor body runs, so the menu keys already
// have a running firmware. Each test gets a fixture of its own.
class UimsChannelPower : public testing::Test {
 protected:
  UimsChannelPower() { ChooseMeasurement(ui, kItemChannelPower); }
  UiHarness ui;
};

TEST_F(UimsChannelPower, AStandardSetsItsBandwidthAndUserRestoresTheUsersOwn) {
  Choose(ui, KEY_F1, 263);  // USER
  // Set while USER is selected, so that the 2 MHz belong to the user's own set. The value is read
  // back instead of being assumed, and the comparison at the end holds even if the setter adjusts
  // it.
  ui.Call([] { IMC_msSetChannelBandwidth(2e6); });
  const double user = IMC_fcGetChannelBandwidth();
  Choose(ui, KEY_F1, 264);  // 3GPP WCDMA
  EXPECT_EQ(IMC_fcGetChannelPowerStandard(), 1);
  EXPECT_NE(IMC_fcGetChannelBandwidth(), user);
  const auto title = ui.Find("3GPP WCDMA");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  Choose(ui, KEY_F1, 263);  // USER
  EXPECT_EQ(IMC_fcGetChannelPowerStandard(), 0);
  EXPECT_DOUBLE_EQ(IMC_fcGetChannelBandwidth(), user);
}

TEST_F(UimsChannelPower, FiveWithTheMhzKeyGivesFiveMegahertzAndASixMegahertzSpan) {
  ui.Press(KEY_F4);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 155);
  ui.Press('5');
  ui.Press(KEY_UNIT2);
  EXPECT_DOUBLE_EQ(IMC_fcGetChannelBandwidth(), 5e6);
  // The span follows the bandwidth at 1.2 times its width: 5 MHz gives 6 MHz between start and
  // stop.
  EXPECT_DOUBLE_EQ(IMC_fcGetStopFreq() - IMC_fcGetStartFreq(), 6e6);
  EXPECT_TRUE(ui.Find("5 MHz").has_value());
  // The status line follows.
  EXPECT_TRUE(ui.Find("Ch BW:").has_value());
}

TEST_F(UimsChannelPower, LevelAdjustShowsItsBoxUntilReadyAndCancelClosesItAtOnce) {
  // The lower bound shows that the box really stayed up for a while, the upper one that it closed
  // by itself within the 20 s given.
  const std::uint64_t ms = MsUntilBoxCloses(ui, KEY_F2, 20000);
  EXPECT_GE(ms, 1000u);
  EXPECT_LT(ms, 20000u);
  // A second adjustment, started only to be cancelled. No time is advanced after CANCEL, so the
  // box has to go with the key itself.
  ui.Press(KEY_F2);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, 304);
  EXPECT_TRUE(ui.Find("Adjusting level, for Channel Power").has_value());
  ui.Press(KEY_CANCEL);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
}

TEST_F(UimsChannelPower, PowerDisplayTogglesIsDrawnActiveAndMovesTheEntryBoxes) {
  // Colour of the soft key's label. It dereferences the search result unchecked, so the label must
  // be on the screen whenever this is called.
  const auto face = [this] { return ui.Find("PWR DISP")->color; };
  const std::uint8_t before = IMC_fcGetChannelPowerDisplayIsActive();
  const std::uint8_t beforeFace = face();
  // First the opposite state, then the original one: starting from 1 this runs 0, 1. The label's
  // colour must differ in the first round and be the old one again in the second.
  for (const std::uint8_t on : {static_cast<std::uint8_t>(before ^ 1), before}) {
    SCOPED_TRACE(static_cast<int>(on));
    ui.Press(KEY_F5);
    EXPECT_EQ(IMC_fcGetChannelPowerDisplayIsActive(), on);
    EXPECT_EQ(face() == beforeFace, on == before);
    ui.Press(KEY_F4);
    const auto* pWindow = WindowWith(ui, "CHAN BW:");
    ASSERT_NE(pWindow, nullptr);
    // With the power readout on, the entry box sits 18 pixels higher (55 instead of 37).
    EXPECT_EQ(pWindow->rect.y1, on != 0 ? 55 : 37);
    ui.Press(KEY_F4);
  }
}

class UimsTdma : public testing::Test {
 protected:
  UimsTdma() { ChooseMeasurement(ui, kItemTdma); }
  // The value travels in a static because the lambda handed to the harness captures nothing. Each
  // call overwrites it.
  void SetMeasTime(double seconds) {
    static double sSeconds;
    sSeconds = seconds;
    ui.Call([] { IMC_msSetTdmaMeasTime(sSeconds); });
  }
  UiHarness ui;
};

TEST_F(UimsTdma, GsmGives470MicrosecondsWhichStepInTracePoints) {
  Choose(ui, KEY_F1, 274);  // GSM / EDGE
  EXPECT_EQ(IMC_fcGetTdmaStandard(), 1);
  ui.Press(KEY_F4);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 156);
  EXPECT_TRUE(ui.Find("470 " + kMicro + "s").has_value());
  // The expected times fit a trace point of 10/3 us, so 470 us are 141 points. Left and right move
  // by 1 point, up and down by 30: 142 points are 473.3 us, rounded to 473, and 171 points are 570
  // us.
  const struct {
    std::uint8_t key;
    double expected;
  } kSteps[] = {
      {KEY_RIGHT, 473e-6},  // 142 points, after the setter's rounding
      {KEY_UP, 570e-6},     // 171 points
      {KEY_LEFT, 467e-6},   // 140 points
      {KEY_DOWN, 370e-6},   // 111 points
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.key);
    // Every step starts from 470 us again, so the rounding of one step doesn't carry into the
    // next.
    SetMeasTime(470e-6);
    ui.Press(s.key);
    // A tolerance of 1 ns tells the rounded 473 us from the unrounded 473.3 us.
    EXPECT_NEAR(IMC_fcGetTdmaMeasTime(), s.expected, 1e-9);
  }
}

TEST_F(UimsTdma, MoreThanNinetyFivePercentOfTheSweepTimeIsRefused) {
  Choose(ui, KEY_F1, 274);
  const double sweep = IMC_fcGetSweepTime();
  // Exactly at the limit, so a single point more is already too much. A step and a typed value are
  // refused with different messages, and both leave the time as it was.
  SetMeasTime(0.95 * sweep);
  ui.Press(KEY_F4);
  ui.Press(KEY_RIGHT);
  EXPECT_TRUE(ui.Find("Maximum reached").has_value());
  EXPECT_NEAR(IMC_fcGetTdmaMeasTime(), 0.95 * sweep, 1e-9);
  ui.Type("999");
  ui.Press(KEY_UNIT3);
  EXPECT_TRUE(ui.Find("Out of range").has_value());
  EXPECT_NEAR(IMC_fcGetTdmaMeasTime(), 0.95 * sweep, 1e-9);
}

TEST_F(UimsTdma, UserRestoresTheEarlierTimeAndLevelAdjustRunsToReady) {
  Choose(ui, KEY_F1, 273);
  SetMeasTime(200e-6);
  const double user = IMC_fcGetTdmaMeasTime();
  Choose(ui, KEY_F1, 274);
  EXPECT_NE(IMC_fcGetTdmaMeasTime(), user);
  Choose(ui, KEY_F1, 273);
  EXPECT_DOUBLE_EQ(IMC_fcGetTdmaMeasTime(), user);
  const std::uint64_t ms = MsUntilBoxCloses(ui, KEY_F2, 20000);
  EXPECT_GE(ms, 1000u);
  EXPECT_LT(ms, 20000u);
  const std::uint8_t display = IMC_fcGetTdmaPowerDisplayIsActive();
  ui.Press(KEY_F5);
  EXPECT_NE(IMC_fcGetTdmaPowerDisplayIsActive(), display);
}

// The settings a level adjustment changes, in the setup in focus.
struct LevelSettings {
  std::int32_t sweepMode;
  std::int32_t detector;
  std::uint8_t autoRbw;
  std::int32_t rbwIndex;
  std::uint8_t autoVbw;
  std::int32_t vbwIndex;
  double refLevel;
  double sweepTime;
  std::int32_t triggerMode;
};

// The values are matched to the fields by position. Several neighbours share a type, so a swapped
// pair would still compile; keep both orders the same.
LevelSettings ReadLevelSettings() {
  return {IMC_fcGetSweepMode(),     IMC_fcGetDetector(), IMC_fcGetAutoRbwIsActive(),
          IMC_fcGetRbwIndex(),      IMC_fcGetAutoVbwIsActive(), IMC_fcGetVbwIndex(),
          IMC_fcGetRefLevel(),      IMC_fcGetSweepTime(), IMC_fcGetTriggerMode()};
}

// The measurement is the menu item to choose, the type is the value the setup reports for it; both
// must name the same measurement. switchOff selects a power cycle, otherwise another measurement
// is set and then left again.
struct Interruption {
  const char* name;
  UIR_HANDLE measurement;
  UIR_HANDLE userItem;
  std::int32_t type;
  bool switchOff;
};

constexpr Interruption kInterruptions[] = {
    {"ChannelPowerSwitchedOff", kItemChannelPower, 263, MEASUREMENT_CHP, true},
    {"ChannelPowerLeft", kItemChannelPower, 263, MEASUREMENT_CHP, false},
    {"TdmaSwitchedOff", kItemTdma, 273, MEASUREMENT_TDA, true},
    {"TdmaLeft", kItemTdma, 273, MEASUREMENT_TDA, false},
};

// One firmware per case: the user's sets are statics of the firmware.
class UimsLevelAdjust : public testing::TestWithParam<Interruption> {
 protected:
  UiHarness ui;
};

// A level adjustment given up by switching off or by another measurement
// while its box is up gives the settings it changed back, as CANCEL does;
// the user's set that leaving the USER standard keeps is the user's own.
TEST_P(UimsLevelAdjust, AnInterruptedAdjustmentGivesTheUsersSettingsBack) {
  const Interruption& c = GetParam();
  ChooseMeasurement(ui, c.measurement);
  Choose(ui, KEY_F1, c.userItem);
  // A TDMA sweep of its own long enough that the adjustment (20 times as
  // long) still runs when it is interrupted.
  if (c.type == MEASUREMENT_TDA) ui.Call([] { IMC_msSetSweepTime(0.5); });
  // Taken after the sweep time is set, so the TDMA case must get its 0.5 s back. At that sweep
  // time the adjustment lasts 10 s.
  const LevelSettings user = ReadLevelSettings();
  ui.Press(KEY_F2);
  ASSERT_NE(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
  // Single sweep shows that the adjustment has taken over the settings before it is interrupted.
  ASSERT_EQ(IMC_fcGetSweepMode(), SWEEP_MODE_SINGLE);
  static std::int32_t sType;
  sType = c.type;
  if (c.switchOff) {
    ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
    ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
    ui.Advance(3000);
    ui.Settle();
    // The same measurement has to be back after the power cycle, or the comparison below would
    // read another one's settings.
    ASSERT_EQ(IMC_fcGetMeasurementType(), c.type);
  } else {
    ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_SPA); });
    // Settling here lets the firmware act on the departure before the measurement is set again.
    ui.Settle();
    ui.Call([] { IMC_msSetMeasurementType(sType); });
    ui.Settle();
    // Back to USER: the user's set that leaving the type kept.
    ui.Call([] {
      if (sType == MEASUREMENT_CHP) {
        IMC_msSetChannelPowerStandard(0);
      } else {
        IMC_msSetTdmaStandard(0);
      }
    });
    ui.Settle();
  }
  const LevelSettings after = ReadLevelSettings();
  EXPECT_EQ(after.detector, user.detector);
  EXPECT_EQ(after.autoRbw, user.autoRbw);
  EXPECT_EQ(after.rbwIndex, user.rbwIndex);
  EXPECT_EQ(after.autoVbw, user.autoVbw);
  EXPECT_EQ(after.vbwIndex, user.vbwIndex);
  EXPECT_DOUBLE_EQ(after.sweepTime, user.sweepTime);
  // Sweep mode, reference level and trigger mode are compared only after the power cycle; for a
  // change of measurement the test makes no statement about them.
  if (c.switchOff) {
    EXPECT_EQ(after.sweepMode, user.sweepMode);
    EXPECT_DOUBLE_EQ(after.refLevel, user.refLevel);
    EXPECT_EQ(after.triggerMode, user.triggerMode);
  }
}

INSTANTIATE_TEST_SUITE_P(Interruptions, UimsLevelAdjust, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) {
                           // The case's name becomes the end of the test's name, so it must be
                           // unique and made of letters and digits.
                           return std::string(info.param.name);
                         });

}  // namespace
