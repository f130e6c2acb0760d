// uims_measure_keys_test.cpp - the measurement screens worked by their keys
// on the whole firmware in the spectrum measurement: one table per screen,
// each row a start setup after PRESET, the keys after the screen's hard
// key, the setting that results, the box's or readout's text and the short
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imc_focus_getters.h"
#include "imc_frequency.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"
#include "uims_swp.h"

namespace {

using uim_testing::UiHarness;

// A key press, or a typed number (a text of digits, '.' and '-').
struct Step {
  // A default-built Step does nothing: RunRows skips a null text, KEY_NOKEY and a wait of 0. K, T
  // and Wait below each fill one field and leave the other two neutral.
  std::uint8_t key = KEY_NOKEY;
  const char* typed = nullptr;
  std::uint32_t waitMs = 0;  // virtual time after the key
};
Step K(std::uint8_t key) { return Step{key, nullptr, 0}; }
Step T(const char* text) { return Step{KEY_NOKEY, text, 0}; }
Step Wait(std::uint32_t ms) { return Step{KEY_NOKEY, nullptr, ms}; }

struct KeyRow {
  const char* name;
  // May be nullptr, which gives an empty function that RunRows skips; the row then starts from the
  // plain preset.
  std::function<void()> setup;  // in a firmware task, after PRESET
  std::vector<Step> steps;      // after the screen's hard key
  // Called straight from the test after Settle, not through ui.Call as setup is. Integer settings
  // are converted to double so that one column serves all rows.
  std::function<double()> setting;
  double expected;
  // With a box, boxText must equal the first line of its value window. With 0, boxText may stand
  // in any window, and an empty boxText checks nothing, so such a row tests only the setting and
  // the message.
  UIR_HANDLE box;        // whose value text is checked (0: none)
  const char* boxText;   // or a text some window shows (box 0)
  const char* message;   // "" for none
};

// Entry boxes and parameter boxes keep hValueWindow in different structures, so the object type
// picks the one to read; anything that is not an entry box is read as a parameter box. A missing
// window gives "<not shown>", which then appears in the failed comparison.
std::string ValueText(const UiHarness& ui, UIR_HANDLE hBox) {
  const std::uint16_t hWindow = UIR_GetObjectType(hBox) == UIR_ENTRY_BOX
                                    ? UIR_GetVar<UIR_ENTRY_BOX_VAR>(hBox)->hValueWindow
                                    : UIR_GetVar<UIR_PARA_BOX_VAR>(hBox)->hValueWindow;
  const auto it = ui.Texts().find(hWindow);
  if (it == ui.Texts().end() || it->second.lines.empty()) return "<not shown>";
  return it->second.lines.front().text;
}

// Empty only when the setup names no message. A message that is set but has drawn no text gives
// "<not shown>", so a row expecting "" fails on it too.
std::string ShortMessage(const UiHarness& ui) {
  const UIR_HANDLE h = ui.CurrentSetup().ShortMessage;
  if (h == UIR_NULL_OBJECT) return "";
  const auto hWindow = UIR_GetVar<UIR_SHORT_MSG_VAR>(h)->hWindow;
  const auto it = ui.Texts().find(hWindow);
  return it == ui.Texts().end() || it->second.lines.empty() ? "<not shown>"
                                                            : it->second.lines.front().text;
}

// All rows share one harness, and PRESET is all that separates them: a setting that PRESET leaves
// alone reaches the next row. The setup runs before the hard key, so the screen opens on the
// prepared state. A failed Settle ends the whole table, while a failed EXPECT lets the later rows
// run.
void RunRows(std::uint8_t hardKey, const std::vector<KeyRow>& rows) {
  UiHarness ui;
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    ui.Press(KEY_PRESET);
    if (row.setup) ui.Call(row.setup);
    ui.Press(hardKey);
    for (const Step& step : row.steps) {
      if (step.typed != nullptr) ui.Type(step.typed);
      if (step.key != KEY_NOKEY) ui.Press(step.key);
      if (step.waitMs != 0) ui.Advance(step.waitMs);
    }
    ASSERT_TRUE(ui.Settle());
    // Relative with a tiny absolute floor: about 1.5 Hz at 1.5 GHz, but practically exact where 0
    // is expected, as for zero span.
    const double tolerance = std::fabs(row.expected) * 1e-9 + 1e-12;
    EXPECT_NEAR(row.setting(), row.expected, tolerance);
    if (row.box != UIR_NULL_OBJECT) {
      EXPECT_EQ(ValueText(ui, row.box), row.boxText);
    } else if (row.boxText[0] != '\0') {
      EXPECT_TRUE(ui.Find(row.boxText).has_value()) << row.boxText;
    }
    EXPECT_EQ(ShortMessage(ui), row.message);
  }
}

void Span(double hz) { IMC_msSetSpan(hz); }
// The automatic coupling goes off first, so the bandwidth is already a manual setting when the
// value arrives.
void ManualRbw(double hz) {
  IMC_msSetAutoRbwIsActive(0);
  IMC_msSetRbw(hz);
}

TEST(UimsFrequencyScreen, KeysChangeTheFrequencies) {
  // The preset is centred on 1.5 GHz. A 300th of 10 MHz is 33333.3 Hz, yet the centre lands on
  // 1500033330 Hz, a multiple of 10 Hz. A centre of 1000 MHz leaves 1 GHz down to 0 Hz, so the
  // widest span that fits is 2 GHz. ENTER takes the unit on show: 100 at a stop of 2 GHz means 100
  // GHz and is limited to 3 GHz. The step size moves along 1-2-5: from 20 kHz up to 50 kHz or down
  // to 10 kHz.
  RunRows(KEY_FREQ, {
      {"RIGHT steps a 300th of the span", [] { Span(10e6); }, {K(KEY_RIGHT)},
       IMC_fcGetCenterFreq, 1500033330.0, 137, "1.50003333 GHz", ""},
      {"UP steps a tenth of the span", [] { Span(10e6); }, {K(KEY_UP)},
       IMC_fcGetCenterFreq, 1501e6, 393, "1.501 GHz", ""},
      {"zero span steps a tenth of the RBW", [] { Span(0); ManualRbw(100e3); }, {K(KEY_UP)},
       IMC_fcGetCenterFreq, 1500010000.0, 137, "1.50001 GHz", ""},
      {"zero span offers 0.1 x RBW", [] { Span(0); }, {K(KEY_F2)},
       IMC_fcGetFreqStepSizeMode, 0, 0, "0.1 x RBW", ""},
      {"= CENTER makes the step manual", nullptr, {K(KEY_F2), K(KEY_DOWN), K(KEY_ENTER)},
       IMC_fcGetFreqStepSize, 1.5e9, 0, "", ""},
      {"LEFT at a start of 0 Hz", nullptr, {K(KEY_F3), K(KEY_LEFT)},
       IMC_fcGetStartFreq, 0.0, 139, "0 Hz", "Minimum reached"},
      {"1000 MHz moves the window where it fits", nullptr, {T("1000"), K(KEY_UNIT2)},
       IMC_fcGetSpan, 2e9, 394, "2 GHz", "Span changed"},
      {"STOP 100 MHz", nullptr, {K(KEY_F4), T("100"), K(KEY_UNIT2)},
       IMC_fcGetStopFreq, 100e6, 396, "100 MHz", ""},
      {"STOP 100 ENTER at 2 GHz asks for 100 GHz", [] { IMC_msSetStopFreq(2e9, 0); },
       {K(KEY_F4), T("100"), K(KEY_ENTER)}, IMC_fcGetStopFreq, 3e9, 140, "3 GHz", "Out of range"},
      {"STEP 20 kHz UP", [] { IMC_msSetFreqStepSizeMode(1); IMC_msSetFreqStepSize(20e3); },
       {K(KEY_F2), K(KEY_ENTER), K(KEY_UP)}, IMC_fcGetFreqStepSize, 50e3, 138, "50 kHz", ""},
      {"STEP 20 kHz DOWN", [] { IMC_msSetFreqStepSizeMode(1); IMC_msSetFreqStepSize(20e3); },
       {K(KEY_F2), K(KEY_ENTER), K(KEY_DOWN)}, IMC_fcGetFreqStepSize, 10e3, 138, "10 kHz", ""},
  });
}

TEST(UimsSpanScreen, KeysChangeTheSpan) {
  std::vector<KeyRow> rows;
  // Even LEFT and DOWN lead out of zero span to 10 kHz, so the four arrows share one expectation.
  for (const std::uint8_t key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}) {
    rows.push_back({"an arrow at zero span gives the smallest span", [] { Span(0); }, {K(key)},
                    IMC_fcGetSpan, 10e3, 141, "10 kHz", ""});
  }
  rows.push_back({"zero span reads ZERO SPAN", nullptr, {K(KEY_F3)}, IMC_fcGetSpan, 0.0, 394,
                  "ZERO SPAN", ""});
  // The unit keys scale the typed number: KEY_UNIT2 makes 2 into 2 MHz here, and KEY_UNIT3 makes
  // 25 into 25 kHz on the bandwidth screen.
  rows.push_back({"a typed span", nullptr, {T("2"), K(KEY_UNIT2)}, IMC_fcGetSpan, 2e6, 394,
                  "2 MHz", ""});
  // The second LAST SPAN waits until the first has stopped showing pressed.
  rows.push_back({"LAST SPAN twice returns to the first span", [] { Span(10e6); Span(20e6); },
                  {K(KEY_F4), Wait(1200), K(KEY_F4), Wait(1200)}, IMC_fcGetSpan, 20e6, 394,
                  "20 MHz", ""});
  // The setup sets 10 MHz and then 20 MHz, so the previous span is 10 MHz. One press brings it
  // back; a second press swaps again and ends at 20 MHz, as the row above expects.
  rows.push_back({"LAST SPAN once gives the previous span", [] { Span(10e6); Span(20e6); },
                  {K(KEY_F4), Wait(1200)}, IMC_fcGetSpan, 10e6, 394, "10 MHz", ""});
  RunRows(KEY_SPAN, rows);
}

// Range 1 is 5 dB/DIV. UP moves the reference by one division, from the preset -20 dBm to -15 dBm,
// while RIGHT moves it by 1 dB to -19 dBm.
void Range5() { IMC_msSetRange(1); }

TEST(UimsAmplitudeScreen, KeysChangeTheReference) {
  // +20 dBm is the upper limit: an arrow there stays put with "Maximum reached", and a typed 30 is
  // cut to 20 with "Out of range". In the mV row the unit is set before the level, so 0.01 is
  // taken as volts; ENTER then reads 5 in the displayed mV, giving 0.005.
  RunRows(KEY_AMPT, {
      {"UP at 5 dB/DIV", Range5, {K(KEY_UP)}, IMC_fcGetRefLevel, -15.0, 389, "-15 dBm", ""},
      {"RIGHT", Range5, {K(KEY_RIGHT)}, IMC_fcGetRefLevel, -19.0, 142, "-19 dBm", ""},
      {"UP at +20 dBm", [] { IMC_msSetRefLevel(20); }, {K(KEY_UP)}, IMC_fcGetRefLevel, 20.0,
       389, "20 dBm", "Maximum reached"},
      {"30 with the minus-unit key", nullptr, {T("30"), K(KEY_UNIT1)}, IMC_fcGetRefLevel, -30.0,
       389, "-30 dBm", ""},
      {"30 ENTER", nullptr, {T("30"), K(KEY_ENTER)}, IMC_fcGetRefLevel, 20.0, 142, "20 dBm",
       "Out of range"},
      {"5 ENTER at 10 mV", [] { IMC_msSetUnit(3); IMC_msSetRefLevel(0.01); },
       {T("5"), K(KEY_ENTER)}, IMC_fcGetRefLevel, 0.005, 389, "5 mV", ""},
      {"an offset of 0.1 dB", nullptr, {K(KEY_F4), K(KEY_RIGHT)}, IMC_fcGetRefOffset, 0.1, 143,
       "0.1 dB", ""},
  });
}

TEST(UimsAmplitudeScreen, AnOffsetMovesRefRightOfItsMark) {
  UiHarness ui;
  // Kept as a pointer to the object's variables, so each check reads the current hLabelWindow even
  // if a redraw has changed the handle.
  const auto* pRef = UIR_GetVar<UIR_PARA_BOX_VAR>(389);
  const auto mark = [&ui] {
    const auto it = ui.Texts().find(UIR_GetVar<UIR_TEXT_BOX_VAR>(490)->hWindow);
    return it == ui.Texts().end() || it->second.lines.empty() ? std::string()
                                                              : it->second.lines.front().text;
  };
  ASSERT_TRUE(ui.Texts().contains(pRef->hLabelWindow));
  EXPECT_EQ(ui.Texts().at(pRef->hLabelWindow).rect.x1, 2);
  EXPECT_EQ(mark(), "\u0095");
  ui.Press(KEY_AMPT);
  ui.Press(KEY_F4);
  ui.Press(KEY_RIGHT);
  ASSERT_TRUE(ui.Texts().contains(pRef->hLabelWindow));
  EXPECT_EQ(ui.Texts().at(pRef->hLabelWindow).rect.x1, 12);
  EXPECT_EQ(mark(), "\u0091");
  // Takes the 0.1 dB back to an offset of zero, which must restore both the label's position and
  // the mark.
  ui.Press(KEY_LEFT);
  EXPECT_EQ(ui.Texts().at(pRef->hLabelWindow).rect.x1, 2);
  EXPECT_EQ(mark(), "\u0095");
}

double RbwByHand() { return IMC_GetRbwManualByUser(); }

TEST(UimsBandwidthScreen, KeysChangeTheBandwidths) {
  // The bandwidths go in 1-3 steps up to 1 MHz. A typed 25 kHz is 5 kHz from 30 and 15 kHz from
  // 10, so 30 kHz wins. The hand-chosen flag is separate from the automatic coupling: its row
  // clears it after ManualRbw, so the expected 1 has to come from the typed entry.
  RunRows(KEY_BW, {
      {"RIGHT at 1 MHz", [] { ManualRbw(1e6); }, {K(KEY_RIGHT)}, IMC_fcGetRbw, 1e6, 148,
       "1 MHz", "Maximum reached"},
      {"25 kHz takes the nearest step", [] { ManualRbw(10e3); }, {T("25"), K(KEY_UNIT3)},
       IMC_fcGetRbw, 30e3, 390, "30 kHz", ""},
      {"a typed RBW is chosen by hand", [] { ManualRbw(10e3); IMC_SetRbwManualByUser(0); },
       {T("25"), K(KEY_UNIT3)}, RbwByHand, 1.0, 148, "30 kHz", ""},
      {"LEFT from 10 kHz", [] { ManualRbw(10e3); }, {K(KEY_LEFT)}, IMC_fcGetRbw, 3e3, 148,
       "3 kHz", ""},
      {"AUTO RES BW clears the hand-chosen flag", [] { ManualRbw(10e3); }, {K(KEY_F2)},
       RbwByHand, 0.0, 0, "", ""},
  });
}

double SweepMode() { return IMC_fcGetSweepMode(); }
double TriggerLevel() { return IMC_fcGetTriggerLevel(); }
void ManualSweepTime(double s) {
  IMC_msSetAutoSweepTimeIsActive(0);
  IMC_msSetSweepTime(s);
}

TEST(UimsSweepScreen, KeysChangeSweepAndTrigger) {
  // SINGLE gives mode 0 and CONT mode 2; SINGLE is pressed before CONT so that F3 has a change to
  // make. The trigger rows start in zero span, pick the second menu item and can then type the
  // level at once; 250 is limited to 100 %.
  RunRows(KEY_SWEEP, {
      {"RIGHT in zero span steps by 0.1 ms", [] { Span(0); ManualSweepTime(0.001); },
       {K(KEY_RIGHT)}, IMC_fcGetSweepTime, 0.0011, 150, "1.1 ms", ""},
      {"RIGHT in a span", [] { ManualSweepTime(0.1); }, {K(KEY_RIGHT)},
       IMC_fcGetSweepTime, 0.11, 392, "110 ms", ""},
      {"UP in a span", [] { ManualSweepTime(0.1); }, {K(KEY_UP)},
       IMC_fcGetSweepTime, 0.2, 392, "200 ms", ""},
      {"SINGLE", nullptr, {K(KEY_F4)}, SweepMode, 0, 0, "", ""},
      {"CONT after SINGLE", nullptr, {K(KEY_F4), K(KEY_F3)}, SweepMode, 2, 0, "", ""},
      {"a trigger level of 250", [] { Span(0); },
       {K(KEY_F5), K(KEY_DOWN), K(KEY_ENTER), T("250"), K(KEY_ENTER)}, TriggerLevel, 100.0, 151,
       "100 %", "Out of range"},
      {"the video trigger shows in the readout", [] { Span(0); },
       {K(KEY_F5), K(KEY_DOWN), K(KEY_ENTER)}, IMC_fcGetTriggerMode, 1, 385, "Video", ""},
  });
}

TEST(UimsSweepScreen, ExactlyOneOfContAndSingleIsActive) {
  UiHarness ui;
  // Going 0, 2, 0 covers the change in both directions. The two checks together fix both keys:
  // they differ, and CONT is active just in mode 2.
  for (const std::int32_t mode : {0, 2, 0}) {
    ui.Call([mode] { IMC_msSetSweepMode(mode); });
    bool cont = false;
    bool single = false;
    ui.Call([&] {
      cont = UIM_Button_ContSweep_IsActive();
      single = UIM_Button_SingleSweep_IsActive();
    });
    EXPECT_NE(cont, single);
    EXPECT_EQ(cont, mode == 2);
  }
}

double Detector() { return IMC_fcGetDetector(); }

TEST(UimsTraceScreen, KeysChangeTraceModeAndDetector) {
  // Some rows check the setting and the readout of different things: the MAX HOLD row compares the
  // detector but reads the trace mode in box 386. It follows two rows that left the sample
  // detector (3), so its expected 2 also relies on PRESET having undone that.
  RunRows(KEY_TRACE, {
      {"AVERAGE sets the sample detector", nullptr, {K(KEY_F1), K(KEY_DOWN), K(KEY_ENTER)},
       Detector, 3, 384, "Sample", ""},
      {"AVERAGE in the readout", nullptr, {K(KEY_F1), K(KEY_DOWN), K(KEY_ENTER)},
       IMC_fcGetTraceMode, 1, 386, "Avg", ""},
      {"MAX HOLD keeps the detector", nullptr,
       {K(KEY_F1), K(KEY_DOWN), K(KEY_DOWN), K(KEY_ENTER)}, Detector, 2, 386, "Max", ""},
  });
}

TEST(UimsTraceScreen, ShowMemoryIsGreyUntilTheTraceIsStored) {
  UiHarness ui;
  ui.Advance(2000);  // a trace to store
  ui.Press(KEY_TRACE);
  // Searches the drawn texts anew on each call, because the grey state is that of the last
  // drawing.
  const auto show = [&ui] { return ui.Find("SHOW"); };
  ASSERT_TRUE(show().has_value());
  EXPECT_EQ(show()->grey, 1);
  // The grey key must also be dead: F3 leaves the memory hidden. Once F2 has stored the trace, the
  // same key toggles it on and off.
  ui.Press(KEY_F3);
  EXPECT_EQ(IMC_msGetShowMemoryIsActive(), 0);
  ui.Press(KEY_F2);
  ui.Advance(1200);
  ASSERT_TRUE(ui.Settle());
  ASSERT_TRUE(show().has_value());
  EXPECT_EQ(show()->grey, 0);
  ui.Press(KEY_F3);
  EXPECT_EQ(IMC_msGetShowMemoryIsActive(), 1);
  ui.Press(KEY_F3);
  EXPECT_EQ(IMC_msGetShowMemoryIsActive(), 0);
}

}  // namespace

namespace {

// The value a status page row shows right of its label.
std::string StatusValue(const UiHarness& ui, UIR_HANDLE hRow) {
  // Reads the row as a parameter box without checking its type, so pass only handles of such rows.
  const auto it = ui.Texts().find(UIR_GetVar<UIR_PARA_BOX_VAR>(hRow)->hValueWindow);
  return it == ui.Texts().end() || it->second.lines.empty() ? "<not shown>"
                                                            : it->second.lines.front().text;
}

TEST(UimsMeasureStatus, AfterPresetStatusShowsTheSpectrumPageAndReturnsToTheFreqBar) {
  UiHarness ui;
  // Leaves the frequency bar first, so finding it after PRESET shows that PRESET brought it up.
  ui.Press(KEY_SPAN);
  ui.Press(KEY_PRESET);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  // Rows of page 480 that a preset spectrum fills.
  std::vector<std::string> values;
  // The handles of the rows are consecutive. Values are looked for in any row, so their order is
  // not tested, and rows that show nothing merely add "<not shown>".
  for (UIR_HANDLE h = 351; h <= 363; ++h) values.push_back(StatusValue(ui, h));
  for (const char* shown : {"1.5 GHz", "3 GHz", "-20 dBm", "1 MHz"}) {
    EXPECT_NE(std::find(values.begin(), values.end(), shown), values.end()) << shown;
  }
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  EXPECT_TRUE(ui.Find("CENTER").has_value());
}

}  // namespace
