// uims_measure_predicates_test.cpp - the enable, active and default-button
// predicates of the measurement screens over measurement type, zero span
// and couplings, called directly on the whole firmware.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imc_dtf.h"
#include "imc_frequency.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "uim_testing.h"
#include "uims_measure.h"

namespace {

using uim_testing::UiHarness;

// The measurement a row sets up: type, distance-to-fault mode, zero span.
struct Measurement {
  const char* name;
  std::int32_t type;
  // Read for MEASUREMENT_DTF entries alone; in the others the 0 is a filler that SetUpMeasurement
  // skips.
  std::int32_t dtfMode;
  // True makes SetUpMeasurement set the span to 0. False leaves the span alone, so the TDMA entry
  // stays false although its name mentions zero span.
  bool zeroSpan;
};

// Each predicate's answers, one character per measurement of kMeasurements.
struct PredicateRow {
  const char* name;
  bool (*predicate)();
  // Indexed by the position in kMeasurements, so it needs exactly one '1' or '0' per entry; a
  // shorter string would be read past its end.
  const char* answers;
};

// The order here is the column order of every answers string. A new entry needs a new character at
// the same place in each row.
constexpr Measurement kMeasurements[] = {
    {"spectrum", MEASUREMENT_SPA, 0, false},
    {"spectrum, zero span", MEASUREMENT_SPA, 0, true},
    {"tracking generator", MEASUREMENT_TRG, 0, false},
    {"power sensor", MEASUREMENT_PWS, 0, false},
    {"channel power", MEASUREMENT_CHP, 0, false},
    {"TDMA power (in zero span)", MEASUREMENT_TDA, 0, false},
    {"DTF distance", MEASUREMENT_DTF, 0, false},
    {"DTF reflection", MEASUREMENT_DTF, 1, false},
    {"DTF spectrum", MEASUREMENT_DTF, 2, false},
};

// Applies only what the entry asks for on top of the current settings and never restores a
// non-zero span, so callers press KEY_PRESET first. The lambda holds its own copy of m.
void SetUpMeasurement(UiHarness& ui, const Measurement& m) {
  ui.Call([m] {
    IMC_msSetMeasurementType(m.type);
    if (m.type == MEASUREMENT_DTF) IMC_msSetDtfMeasMode(m.dtfMode);
    if (m.zeroSpan) IMC_msSetSpan(0);
  });
}

// Sets each measurement up once and then asks all predicates about it. In the VIDEO... row, for
// example, the '1' at indexes 1 and 5 expects the item in zero span and in TDMA power only.
TEST(UimsMeasurePredicates, EnabledByMeasurementTypeAndZeroSpan) {
  //                       SPA  SPA0 TRG  PWS  CHP  TDA  DTFd DTFr DTFs
  const PredicateRow rows[] = {
      {"CENTER FREQ", UIM_Button_CenterFreq_IsEnabled, "11101111" "1"},
      {"START FREQ", UIM_Button_StartFreq_IsEnabled, "11100001" "1"},
      {"MANUAL SPAN", UIM_Button_ManualSpan_IsEnabled, "11100001" "1"},
      {"ZERO SPAN", UIM_Button_ZeroSpan_IsEnabled, "11100000" "0"},
      {"REF LEVEL", UIM_Button_RefLevel_IsEnabled, "11101111" "1"},
      {"UNIT", UIM_Button_Unit_IsEnabled, "11001100" "1"},
      {"MANUAL RES BW", UIM_Button_Bw_IsEnabled, "11101111" "1"},
      {"AUTO RES BW", UIM_Button_AutoRbw_IsEnabled, "10101011" "1"},
      {"MANUAL SWPTIME", UIM_Button_Sweep_IsEnabled, "11101111" "1"},
      {"AUTO SWPTIME", UIM_Button_AutoSweepTime_IsEnabled, "10101011" "1"},
      {"TRACE MODE", UIM_Button_Trace_IsEnabled, "11101111" "1"},
      {"VIDEO...", UIM_MenuItem_Video_IsEnabled, "01000100" "0"},
      {"EXTERN", UIM_MenuItem_Extern_IsEnabled, "11111100" "0"},
      {"AUTO PEAK", UIM_MenuItem_AutoPeak_IsEnabled, "11111101" "1"},
  };
  UiHarness ui;
  for (std::size_t i = 0; i < std::size(kMeasurements); ++i) {
    SCOPED_TRACE(kMeasurements[i].name);
    // One harness serves all measurements. Without the preset, the zero span of the second entry
    // would still be set when the tracking generator's turn comes.
    ui.Press(KEY_PRESET);
    SetUpMeasurement(ui, kMeasurements[i]);
    for (const PredicateRow& row : rows) {
      bool answer = false;
      ui.Call([&] { answer = row.predicate(); });
      // The scoped trace adds the measurement to a failure and row.name adds the button, so one
      // wrong character can be found in the table.
      EXPECT_EQ(answer, row.answers[i] == '1') << row.name;
    }
  }
}

// The default buttons by coupling: bar, RBW, VBW and sweep-time coupling,
// zero span, the expected default.
struct DefaultRow {
  const char* name;
  UIR_HANDLE (*defaultButton)();
  bool autoRbw;
  bool autoVbw;
  bool autoSweepTime;
  bool zeroSpan;
  // 0 means that the bar preselects no button.
  UIR_HANDLE expected;
};

// Puts each row's couplings on a fresh preset and then asks the bar for its default. The BW rows
// expect 73 for a manual RBW, 74 for a manual VBW and 0 when both are coupled.
TEST(UimsMeasurePredicates, DefaultButtonsFollowTheCouplings) {
  const DefaultRow rows[] = {
      {"FREQ", UIM_ButtonBar_Freq_GetDefaultButton, true, true, true, false, 55},
      {"SPAN", UIM_ButtonBar_Span_GetDefaultButton, true, true, true, false, 59},
      {"AMPT", UIM_ButtonBar_Ampt_GetDefaultButton, true, true, true, false, 63},
      {"BW all coupled", UIM_ButtonBar_Bw_GetDefaultButton, true, true, true, false, 0},
      {"BW manual RBW", UIM_ButtonBar_Bw_GetDefaultButton, false, true, true, false, 73},
      {"BW manual VBW", UIM_ButtonBar_Bw_GetDefaultButton, true, false, true, false, 74},
      // Zero span takes the RBW off its coupling.
      {"BW in zero span", UIM_ButtonBar_Bw_GetDefaultButton, true, false, true, true, 73},
      {"SWEEP automatic", UIM_ButtonBar_Sweep_GetDefaultButton, true, true, true, false, 0},
      {"SWEEP manual", UIM_ButtonBar_Sweep_GetDefaultButton, true, true, false, false, 79},
      {"TRACE", UIM_ButtonBar_Trace_GetDefaultButton, true, true, true, false, 0},
  };
  UiHarness ui;
  for (const DefaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    ui.Press(KEY_PRESET);
    UIR_HANDLE answer = 0;
    ui.Call([&] {
      // The span goes first, the couplings after it. The zero-span row thus asks for automatic RBW
      // with the span already 0 and still expects 73; its VBW is manual too, so the RBW button
      // wins over 74.
      if (row.zeroSpan) IMC_msSetSpan(0);
      IMC_msSetAutoRbwIsActive(row.autoRbw ? 1 : 0);
      IMC_msSetAutoVbwIsActive(row.autoVbw ? 1 : 0);
      IMC_msSetAutoSweepTimeIsActive(row.autoSweepTime ? 1 : 0);
    });
    ui.Call([&] { answer = row.defaultButton(); });
    EXPECT_EQ(answer, row.expected);
  }
  // In power-sensor measurements no bar of these screens preselects.
  ui.Press(KEY_PRESET);
  SetUpMeasurement(ui, {"power sensor", MEASUREMENT_PWS, 0, false});
  // The list deduces a single pointer type, so every function in it must have the same signature.
  for (auto* defaultButton : {UIM_ButtonBar_Freq_GetDefaultButton, UIM_ButtonBar_Ampt_GetDefaultButton,
                              UIM_ButtonBar_Span_GetDefaultButton, UIM_ButtonBar_Bw_GetDefaultButton,
                              UIM_ButtonBar_Sweep_GetDefaultButton}) {
    // Starts at 1 because 0 is expected: an answer that was never written would fail.
    UIR_HANDLE answer = 1;
    ui.Call([&] { answer = defaultButton(); });
    EXPECT_EQ(answer, 0);
  }
}

TEST(UimsMeasurePredicates, ActiveButtonsAndItemsFollowTheSettings) {
  UiHarness ui;
  bool full = false;
  bool zero = false;
  bool offset = false;
  // No key is pressed before this, so the expected full span is the state in which a new harness
  // starts.
  ui.Call([&] { full = UIM_Button_FullSpan_IsActive(); zero = UIM_Button_ZeroSpan_IsActive(); });
  EXPECT_TRUE(full);
  EXPECT_FALSE(zero);
  // Leaves full span for zero span, so both span answers must swap, and sets a non-zero offset for
  // the REF OFFSET predicate.
  ui.Call([] { IMC_msSetSpan(0); IMC_msSetRefOffset(0.1); });
  ui.Call([&] {
    full = UIM_Button_FullSpan_IsActive();
    zero = UIM_Button_ZeroSpan_IsActive();
    offset = UIM_Button_RefOffset_IsActive();
  });
  EXPECT_FALSE(full);
  EXPECT_TRUE(zero);
  EXPECT_TRUE(offset);
  // The 75-ohm input is offered outside the VSWR ranges only.
  bool input75 = true;
  ui.Call([] { IMC_msSetRange(5); });
  // input75 starts as true, so the expected false can only come from the predicate.
  ui.Call([&] { input75 = UIM_MenuItem_Input75_IsEnabled(); });
  EXPECT_FALSE(input75);
}

}  // namespace
