// uims_mrk_test.cpp - the marker screen on the whole firmware: stepping by
// display points on the three axes, typed deltas, the MKR bar in the
// three-carrier spectrum, the exclusion of frequency count and
// demodulation, the marker boxes' texts and the volume box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "dob.h"
#include "dob_marker.h"
#include "idh.h"
#include "imc.h"
#include "imc_setup_node.h"
#include "ios_kbd.h"
#include "mbb_smrk.h"
#include "uim_format.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "sic_node.h"
#include "uims_mrk.h"
#include "three_carriers_testing.h"

namespace {

using uim_testing::UiHarness;

constexpr UIR_HANDLE kMinimumReached = 444;
constexpr UIR_HANDLE kOutOfRange = 446;
constexpr UIR_HANDLE kVolumeBox = 147;

// Types `text` into the open entry text through a numeric callback and
// ends it with `end`.
void TypeInto(std::uint8_t (*numeric)(std::uint8_t), const char* text, std::uint8_t end) {
  uimo_EntryBoxClearText();
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    numeric(c == '-' ? std::uint8_t{KEY_SIGN} : c == '.' ? std::uint8_t{KEY_DOT} : static_cast<std::uint8_t>(c));
  }
  numeric(end);
}

struct StepCase {
  const char* name;
  std::function<void()> setUp;  // places the axis and marker 1
  std::uint8_t key;
  double expected;        // marker 1 afterwards
  UIR_HANDLE message;     // the new short message
};

class MarkerSteps : public testing::TestWithParam<StepCase> {};

TEST_P(MarkerSteps, RotaryMovesMarker1ByDisplayPoints) {
  const StepCase& c = GetParam();
  UiHarness ui;
  double position = 0.0;
  UIR_HANDLE message = 1;
  ui.Call([&] {
    IMC_msSetMarker1IsActive(1);
    c.setUp();
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    UIM_EntryBox_Marker1_Rotary(c.key);
    position = IMC_msGetMarker1Position();
    message = UIM_GetNewSetup().ShortMessage;
  });
  EXPECT_NEAR(position, c.expected, 1e-9 * std::fabs(c.expected) + 1e-7);
  EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, MarkerSteps,
    testing::Values(
        // 0..3 GHz: one point is 10 MHz; 0..1.5 GHz: 5 MHz.
        StepCase{"FirstPointLeft", [] { IMC_msSetMarker1Position(0.0); }, KEY_LEFT, 0.0,
                 kMinimumReached},
        // Marker 1 is limited to 0..3 GHz, not to the span: past the stop.
        StepCase{"LastPointRight",
                 [] {
                   IMC_msSetStopFreq(1.5e9, 0);
                   IMC_msSetMarker1Position(1.5e9);
                 },
                 KEY_RIGHT, 1.505e9, UIR_NULL_OBJECT},
        StepCase{"FrequencyUp", [] { IMC_msSetMarker1Position(1e9); }, KEY_UP, 1.3e9,
                 UIR_NULL_OBJECT},
        // Zero span from 10 ms over 100 ms: a point is 1/3 ms.
        StepCase{"ZeroSpanRight",
                 [] {
                   IMC_msSetSpan(0.0);
                   IMC_msSetTriggerDelay(0.01);
                   IMC_msSetSweepTime(0.1);
                   IMC_msSetMarker1Position(0.01);
                 },
                 KEY_RIGHT, 0.010333, UIR_NULL_OBJECT},
        StepCase{"ZeroSpanDown",
                 [] {
                   IMC_msSetSpan(0.0);
                   IMC_msSetTriggerDelay(0.01);
                   IMC_msSetSweepTime(0.1);
                   IMC_msSetMarker1Position(0.02);
                 },
                 KEY_DOWN, 0.01, UIR_NULL_OBJECT},
        // Distance over a 20 m cable, counted from marker 2 at 5 m: 1/15 m.
        StepCase{"DistanceFromMarker2",
                 [] {
                   IMC_msSetMeasurementType(MEASUREMENT_DTF);
                   IMC_msSetDtfMeasMode(MEAS_MODE_DTF);
                   IMC_msSetCableLength(20.0);
                   IMC_msSetMarker1IsActive(1);
                   IMC_msSetMarker2IsActive(1);
                   IMC_msSetMarker2Position(5.0);
                   IMC_msSetMarker1Position(12.0);
                 },
                 KEY_RIGHT, 12.07, UIR_NULL_OBJECT}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(UimsMarker, InTheDistanceModeMarker1CountsFromMarker2) {
  UiHarness ui;
  char shown[UIM_ENTRY_TEXT_SIZE] = "";
  double typed = 0.0;
  ui.Call([&] {
    IMC_msSetMeasurementType(MEASUREMENT_DTF);
    IMC_msSetDtfMeasMode(MEAS_MODE_DTF);
    IMC_msSetCableLength(20.0);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker2IsActive(1);
    IMC_msSetMarker2Position(5.0);
    IMC_msSetMarker1Position(12.0);
    UIM_EntryBox_Marker1_GetValueText(shown, sizeof shown);
    TypeInto(UIM_EntryBox_Marker1_Numeric, "3", KEY_ENTER);
    typed = IMC_msGetMarker1Position();
  });
  EXPECT_STREQ(shown, "7.00 m");
  EXPECT_DOUBLE_EQ(typed, 8.0);
}

// Zero span: the trace's time axis is built from float copies of the sweep
// time and the trigger delay. Marker 2 typed past the end stops at the
// last point and marker 1 stepped by the knob onto the first; both stay
// on the trace with a level.
struct TimeAxisCase {
  const char* name;
  double sweepTime;
  double triggerDelay;
};

class MarkersAtTheTimeAxisEnds : public testing::TestWithParam<TimeAxisCase> {};

TEST_P(MarkersAtTheTimeAxisEnds, StayOnTheTraceWithALevel) {
  static TimeAxisCase sCase;
  sCase = GetParam();
  UiHarness ui;
  ui.Call([] {
    IMC_msSetCenterFreq(1.5e9);
    IMC_msSetSpan(0.0);
    IMC_msSetSweepTime(sCase.sweepTime);
    IMC_msSetTriggerDelay(sCase.triggerDelay);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker1Position(IMC_fcGetTriggerDelay() + IMC_msGetSweepTime() / 2.0);
    IMC_msSetMarker2IsActive(1);
    // Marker 2 is a delta: a typed 100 s is far past the end.
    TypeInto(UIM_EntryBox_Marker2_Numeric, "100", KEY_UNIT1);
    // Marker 1 on the second point, one knob step to the left.
    IMC_msSetMarker1Position(IMC_fcGetTriggerDelay() + IMC_msGetSweepTime() / 300.0);
    UIM_EntryBox_Marker1_Rotary(KEY_LEFT);
  });
  ui.Advance(static_cast<std::uint32_t>(3000.0 * IMC_fcGetSweepTime()) + 3000);
  static std::int16_t sPoint1;
  static std::int16_t sPoint2;
  static LIB_LEVEL sLevel1;
  static LIB_LEVEL sLevel2;
  ui.Call([] {
    const DOB_HANDLE hMarker = IMC_GetMarkerDob();
    IDH_ConsumerLockDataObject(hMarker);
    sPoint1 = DOB_MrkQueryMarker1Position(hMarker);
    sPoint2 = DOB_MrkQueryMarker2Position(hMarker);
    sLevel1 = DOB_MrkQueryMarker1Level(hMarker);
    sLevel2 = DOB_MrkQueryMarker2Level(hMarker);
    IDH_ConsumerUnlockDataObject(hMarker);
  });
  EXPECT_EQ(sPoint1, 0);
  EXPECT_EQ(sPoint2, 300);
  EXPECT_NE(sLevel1, INT32_MAX);
  EXPECT_NE(sLevel2, INT32_MAX);
  EXPECT_FALSE(ui.Find("--.-").has_value());
}

INSTANTIATE_TEST_SUITE_P(
    SweepTimesAndDelays, MarkersAtTheTimeAxisEnds,
    testing::Values(TimeAxisCase{"Sweep10ms", 0.01, 0.0}, TimeAxisCase{"Sweep5ms", 0.005, 0.0},
                    TimeAxisCase{"Sweep20ms", 0.02, 0.0}, TimeAxisCase{"Sweep700ms", 0.7, 0.0},
                    TimeAxisCase{"Delay200ms", 0.01, 0.2}, TimeAxisCase{"Delay1ms", 0.01, 0.001},
                    TimeAxisCase{"Delay12ms", 0.01, 0.012}),
    [](const testing::TestParamInfo<TimeAxisCase>& info) { return std::string(info.param.name); });

// A new centre that leaves marker 1 beyond the span: the marker has no
// level (it reads 1e33). REF LVL=MRK LVL then keeps the reference level
// rather than taking that for one.
TEST(UimsMarker, RefLevelToAMarkerWithoutALevelKeepsTheReferenceLevel) {
  UiHarness ui;
  ui.Call([] {
    IMC_msSetCenterFreq(1.5e9);
    IMC_msSetSpan(1e9);
    IMC_msSetRefLevel(-30.0);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker1Position(1.5e9);
  });
  ui.Advance(3000);
  double swept = 0.0;
  ui.Call([&] { swept = MBB_smrkGetMarkerLevel(); });
  ASSERT_NE(swept, IMC_NO_LEVEL) << "the sweep gave marker 1 no level";
  ui.Call([] { IMC_msSetCenterFreq(0.9e9); });
  double level = 0.0;
  double before = 0.0;
  double after = 0.0;
  IMC_SETUP live{};
  ui.Call([&] {
    level = MBB_smrkGetMarkerLevel();
    before = IMC_msGetRefLevelExact();
    UIM_MenuItem_RefToMarker_Select();
    after = IMC_msGetRefLevelExact();
    IMC_GetMeasureSetup(&live);
  });
  ASSERT_EQ(level, IMC_NO_LEVEL) << "marker 1 still has a level beyond the span";
  EXPECT_EQ(after, before);
  EXPECT_TRUE(IMC_IsSetupSound(&live));
}

TEST(UimsMarker, TheDeltaIsTypedWithItsSignRelativeToMarker1) {
  UiHarness ui;
  double up = 0.0;
  double down = 0.0;
  ui.Call([&] {
    IMC_msSetCenterFreq(1e9);
    IMC_msSetSpan(1e6);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker1Position(1e9);
    IMC_msSetMarker2IsActive(1);
    TypeInto(UIM_EntryBox_Marker2_Numeric, "100", KEY_UNIT3);
    up = IMC_msGetMarker2Position();
    TypeInto(UIM_EntryBox_Marker2_Numeric, "-100", KEY_UNIT3);
    down = IMC_msGetMarker2Position();
  });
  EXPECT_DOUBLE_EQ(up, 1.0001e9);
  EXPECT_DOUBLE_EQ(down, 999.9e6);
}

// The three carriers around 1.5 GHz, swept a few times.
void ShowThreeCarriers(UiHarness& ui) {
  ui.Call([] {
    IMC_msSetCenterFreq(1.5e9);
    IMC_msSetSpan(1.5e6);
  });
  ui.Advance(3000);
}

// The point of the strongest carrier as the signal model has it.
double StrongestCarrierHz(double startHz, double stopHz, double rbwHz) {
  int best = 0;
  for (int k = 1; k < 301; ++k) {
    if (kvx_testing::ThreeCarrierLevelDbm(startHz, stopHz, k, rbwHz) >
        kvx_testing::ThreeCarrierLevelDbm(startHz, stopHz, best, rbwHz))
      best = k;
  }
  return kvx_testing::SweepPointHz(startHz, stopHz, best);
}

TEST(UimsMarker, MkrPutsMarker1OnTheStrongestCarrierAndM1AgainSwitchesAllOff) {
  UiHarness ui;
  ShowThreeCarriers(ui);
  ui.Press(KEY_MKR);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_MKR);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 68);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 144);
  double start = 0.0, stop = 0.0, rbw = 0.0, marker = 0.0;
  std::uint8_t on = 0;
  ui.Call([&] {
    start = IMC_fcGetStartFreq();
    stop = IMC_fcGetStopFreq();
    rbw = IMC_fcGetRbw();
    marker = IMC_fcGetMarker1Position();
    on = IMC_fcGetMarker1IsActive();
  });
  EXPECT_EQ(on, 1);
  EXPECT_NEAR(marker, StrongestCarrierHz(start, stop, rbw), (stop - start) / 300.0);
  EXPECT_TRUE(ui.Find("MARKER:").has_value());

  // Marker 2, noise mode and AM on; M1 again switches everything off.
  ui.Call([] {
    IMC_msSetMarker2IsActive(1);
    IMC_msSetMarkerMode(MARKER_MODE_NOISE);
    IMC_msSetDemodType(DEMOD_AM);
  });
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  ui.Call([] {
    EXPECT_EQ(IMC_fcGetMarker1IsActive(), 0);
    EXPECT_EQ(IMC_fcGetMarker2IsActive(), 0);
    EXPECT_EQ(IMC_fcGetMarkerMode(), MARKER_MODE_NORMAL);
    EXPECT_EQ(IMC_fcGetDemodType(), DEMOD_OFF);
  });
}

TEST(UimsMarker, FrequencyCountAndDemodulationExcludeEachOther) {
  UiHarness ui;
  ShowThreeCarriers(ui);
  ui.Call([] {
    UIM_MenuItem_DemodAm_Select();  // switches marker 1 on at the peak
    EXPECT_EQ(IMC_fcGetMarker1IsActive(), 1);
    EXPECT_EQ(IMC_fcGetDemodType(), DEMOD_AM);
    UIM_MenuItem_FreqCount_Select();
    EXPECT_EQ(IMC_fcGetMarkerMode(), MARKER_MODE_FREQ_COUNT);
    EXPECT_EQ(IMC_fcGetDemodType(), DEMOD_OFF);
    UIM_MenuItem_DemodAm_Select();
    EXPECT_EQ(IMC_fcGetMarkerMode(), MARKER_MODE_NORMAL);
    EXPECT_EQ(IMC_fcGetDemodType(), DEMOD_AM);
    UIM_MenuItem_FreqCount_Select();
  });
  // The counter's row: its label alone, at x 11 like the other marker rows.
  const auto* pRow = uim_kinds_testing::WindowWith(ui, "ount:");
  ASSERT_NE(pRow, nullptr);
  EXPECT_EQ(pRow->rect.x1, 11);
  EXPECT_EQ(pRow->rect.x2, 11 + 27 - 1);  // the label's width and the margin
  EXPECT_EQ(pRow->rect.y1, 228);
}

// The delta box opens in the notification pass after its key. A remote
// preset (DS) taken before that pass switches marker 1 off: the box then
// must neither switch marker 2 on (it needs marker 1) nor stay open.
TEST(UimsMarker, TheDeltaBoxDoesNotOpenWhenAPresetSwitchedMarker1OffMeanwhile) {
  UiHarness ui;
  ui.Press(KEY_MKR);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 144);
  ui.Call([] {
    ASSERT_EQ(IMC_fcGetMarker1IsActive(), 1);
    // F2 as the key hook hands it on, then the remote preset.
    UIM_HandleObjectKey(UIR_ROOT_OBJECT, KEY_F2);
    UIM_ApplySetup();
    IMC_Preset();
  });
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, UIR_NULL_OBJECT);
  EXPECT_FALSE(ui.Find("DELTA:").has_value());
  ui.Call([] {
    EXPECT_EQ(IMC_fcGetMarker1IsActive(), 0);
    EXPECT_EQ(IMC_fcGetMarker2IsActive(), 0);
  });
  // With marker 1 on again, F2 opens the box as before.
  ui.Press(KEY_F1);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 144);
  ui.Press(KEY_F2);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 145);
  ui.Call([] { EXPECT_EQ(IMC_fcGetMarker2IsActive(), 1); });
}

// A marker frequency as a PC's setup node (or a recalled dataset) puts it:
// any double, not only the 10 Hz steps of the marker setters. `node`: 17
// for marker 1, 18 for marker 2 (the active flag, then the frequency).
void PutMarkerFreq(std::uint8_t node, double hz) {
  std::array<std::uint8_t, 64> data{};
  SIC_SETUP_NODE setup{node, 0, static_cast<std::uint16_t>(data.size()), data.data()};
  IMC_GetSetupNode(IMC_SETUP_MEASURE, &setup);
  const std::uint16_t length = setup.length;
  setup.length = 1;
  SIC_PushDouble(&setup, hz);
  setup.size = length;
  IMC_StartSetupNodes();
  ASSERT_TRUE(IMC_PutSetupNode(IMC_SETUP_MEASURE, &setup));
  ASSERT_TRUE(IMC_FinishSetupNodes(IMC_SETUP_MEASURE));
}

// The marker boxes' value text fits the entry box (15 characters): a delta
// below zero with ten digits and a prefixed unit is one longer, and loses
// digits at its end; the other texts keep their ten digits.
struct EntryTextCase {
  const char* pName;
  double marker1Hz;
  double marker2Hz;
  const char* pMarker1Text;
  const char* pDeltaText;
};

class MarkerEntryTexts : public testing::TestWithParam<EntryTextCase> {};

TEST_P(MarkerEntryTexts, FitTheEntryBox) {
  const EntryTextCase& c = GetParam();
  UiHarness ui;
  char marker1[UIM_ENTRY_TEXT_SIZE] = "";
  char delta[UIM_ENTRY_TEXT_SIZE] = "";
  ui.Call([&] {
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker2IsActive(1);
    PutMarkerFreq(17, c.marker1Hz);
    PutMarkerFreq(18, c.marker2Hz);
    UIM_EntryBox_Marker1_GetValueText(marker1, sizeof marker1);
    UIM_EntryBox_Marker2_GetValueText(delta, sizeof delta);
  });
  EXPECT_STREQ(marker1, c.pMarker1Text);
  EXPECT_STREQ(delta, c.pDeltaText);
}

INSTANTIATE_TEST_SUITE_P(
    UimsMarker, MarkerEntryTexts,
    testing::Values(EntryTextCase{"NegativeGigahertz", 2100000010.0, 9.0, "2.10000001 GHz", "-2.1 GHz"},
                    EntryTextCase{"NegativeMegahertz", 223456789.1, 100e6, "223.4567891 MHz",
                                  "-123.456789 MHz"},
                    EntryTextCase{"PositiveGigahertz", 9.0, 2100000010.0, "9 Hz", "2.100000001 GHz"},
                    EntryTextCase{"NegativeRound", 2.7e9, 0.6e9, "2.7 GHz", "-2.1 GHz"}),
    [](const testing::TestParamInfo<EntryTextCase>& info) { return std::string(info.param.pName); });

// The delta box open over such a delta: the firmware paints it.
TEST(UimsMarker, TheDeltaBoxShowsANegativeTenDigitDelta) {
  UiHarness ui;
  ui.Press(KEY_MKR);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 144);
  ui.Press(KEY_F2);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 145);
  ui.Call([] {
    PutMarkerFreq(17, 2100000010.0);
    PutMarkerFreq(18, 9.0);
  });
  ASSERT_TRUE(ui.Settle());
  EXPECT_TRUE(ui.Find("-2.1 GHz").has_value());
}

TEST(UimsMarker, TheVolumeBoxClampsTypedValuesAndRefusesSignAndPoint) {
  UiHarness ui;
  ShowThreeCarriers(ui);
  ui.Press(KEY_MKR);
  ui.Press(KEY_F5);  // MARKER DEMOD, the cursor on OFF
  for (int i = 0; i < 4; ++i) ui.Press(KEY_DOWN);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 206);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, kVolumeBox);
  ui.Type("150");
  ui.Press(KEY_ENTER);
  std::uint8_t volume = 0;
  ui.Call([&] { volume = IMC_fcGetVolume(); });
  EXPECT_EQ(volume, 100);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kOutOfRange);
  EXPECT_TRUE(ui.Find("Out of range").has_value());

  // The sign and the point do not enter the text: "-2.5" gives 25.
  ui.Advance(1500);  // the applied value shows for 1 s
  ui.Press(KEY_F5);
  for (int i = 0; i < 4; ++i) ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kVolumeBox);
  ui.Press(KEY_SIGN);
  ui.Type("2.5");
  ui.Press(KEY_ENTER);
  ui.Call([&] { volume = IMC_fcGetVolume(); });
  EXPECT_EQ(volume, 25);
}

}  // namespace
