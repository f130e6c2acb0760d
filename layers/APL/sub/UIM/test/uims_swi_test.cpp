// uims_swi_test.cpp - the switches' selection callbacks as a table of
// (UI setup, measurement setup, focus) -> child, on the whole firmware.
#include <gtest/gtest.h>

#include "imc.h"
#include "lib_unit.h"
#include "uim.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_swi.h"
#include "uir_table.h"

namespace {

// One row holds the state to load before a switch's select function runs and the handle that
// function must then return. The switches read different parts of that state, so in many rows most
// columns are 0.
struct SwiCase {
  const char* pName;
  UIR_HANDLE (*select)();
  UIR_HANDLE bar;
  std::int32_t type;
  // Tells the DTF rows apart: for the span line, 0 expects child 335 (distance) and 1 expects 394
  // (reflection).
  std::int32_t dtfMode;
  std::uint8_t marker1;
  std::uint8_t marker2;
  // Matters with marker 1 on: UIMS_SwiSelect20 is then expected to give 11 when this is 1 and 10
  // when it is 0.
  std::uint8_t freqCount;
  std::int32_t powerUnit;
  IMC_SETUP_INDEX focus;  // 1: the recalled setup, without a recalled dataset
  // 0 means that the switch selects no child, as in "pages: none".
  UIR_HANDLE expected;
};

constexpr std::int32_t kSpa = MEASUREMENT_SPA;
constexpr std::int32_t kDtf = MEASUREMENT_DTF;

// The initialisers are positional and mostly plain integers, so a field added or moved in SwiCase
// must be matched in every row; a swapped pair of columns could still compile.
const SwiCase kCases[] = {
    {"pages: setup", UIMS_SwiSelect25, 42, kSpa, 0, 0, 0, 0, 0, 0, 482},
    {"pages: status", UIMS_SwiSelect25, 44, kSpa, 0, 0, 0, 0, 0, 0, 26},
    {"pages: recalled status", UIMS_SwiSelect25, 50, kSpa, 0, 0, 0, 0, 0, 0, 26},
    {"pages: DTF list", UIMS_SwiSelect25, 52, kSpa, 0, 0, 0, 0, 0, 0, 486},
    {"pages: dataset list", UIMS_SwiSelect25, 53, kSpa, 0, 0, 0, 0, 0, 0, 487},
    {"pages: cable list", UIMS_SwiSelect25, 54, kSpa, 0, 0, 0, 0, 0, 0, 488},
    {"pages: none", UIMS_SwiSelect25, 34, kSpa, 0, 0, 0, 0, 0, 0, 0},
    {"browser on recall", UIMS_SwiSelect29, 45, kSpa, 0, 0, 0, 0, 0, 0, 503},
    {"browser elsewhere", UIMS_SwiSelect29, 43, kSpa, 0, 0, 0, 0, 0, 0, 0},
    {"status: spectrum", UIMS_SwiSelect26, 44, kSpa, 0, 0, 0, 0, 0, 0, 480},
    {"status: tracking generator", UIMS_SwiSelect26, 44, MEASUREMENT_TRG, 0, 0, 0, 0, 0, 0, 483},
    {"status: power sensor", UIMS_SwiSelect26, 44, MEASUREMENT_PWS, 0, 0, 0, 0, 0, 0, 481},
    {"status: channel power", UIMS_SwiSelect26, 44, MEASUREMENT_CHP, 0, 0, 0, 0, 0, 0, 476},
    {"status: TDMA", UIMS_SwiSelect26, 44, MEASUREMENT_TDA, 0, 0, 0, 0, 0, 0, 477},
    {"status: DTF", UIMS_SwiSelect26, 44, kDtf, 0, 0, 0, 0, 0, 0, 478},
    {"status: recall without dataset", UIMS_SwiSelect26, 50, kDtf, 0, 0, 0, 0, 0, 1, 479},
    {"readouts: spectrum", UIMS_SwiSelect27, 34, kSpa, 0, 0, 0, 0, 0, 0, 3},
    {"readouts: power sensor", UIMS_SwiSelect27, 34, MEASUREMENT_PWS, 0, 0, 0, 0, 0, 0, 8},
    {"readouts: recall without dataset", UIMS_SwiSelect27, 34, kSpa, 0, 0, 0, 0, 0, 1, 0},
    {"title: spectrum", UIMS_SwiSelect28, 34, kSpa, 0, 0, 0, 0, 0, 0, 0},
    {"title: TDMA", UIMS_SwiSelect28, 34, MEASUREMENT_TDA, 0, 0, 0, 0, 0, 0, 495},
    {"span line: channel power", UIMS_SwiSelect30, 34, MEASUREMENT_CHP, 0, 0, 0, 0, 0, 0, 409},
    {"span line: TDMA", UIMS_SwiSelect30, 34, MEASUREMENT_TDA, 0, 0, 0, 0, 0, 0, 368},
    {"span line: DTF distance", UIMS_SwiSelect30, 34, kDtf, 0, 0, 0, 0, 0, 0, 335},
    {"span line: DTF reflection", UIMS_SwiSelect30, 34, kDtf, 1, 0, 0, 0, 0, 0, 394},
    {"readout group: DTF distance", UIMS_SwiSelect32, 34, kDtf, 0, 0, 0, 0, 0, 0, 14},
    {"readout group: spectrum", UIMS_SwiSelect32, 34, kSpa, 0, 0, 0, 0, 0, 0, 13},
    {"relative power in dB", UIMS_SwiSelect33, 34, MEASUREMENT_PWS, 0, 0, 0, 0, UNIT_DB, 0, 382},
    {"relative power in dBm", UIMS_SwiSelect33, 34, MEASUREMENT_PWS, 0, 0, 0, 0, 0, 0, 0},
    {"marker 1 off", UIMS_SwiSelect20, 34, kSpa, 0, 0, 0, 0, 0, 0, 4},
    {"marker 1 off in DTF distance", UIMS_SwiSelect20, 34, kDtf, 0, 0, 0, 0, 0, 0, 0},
    {"marker 1 on in DTF distance", UIMS_SwiSelect20, 34, kDtf, 0, 1, 0, 0, 0, 0, 15},
    {"marker 1 counting", UIMS_SwiSelect20, 34, kSpa, 0, 1, 0, 1, 0, 0, 11},
    {"marker 1 normal", UIMS_SwiSelect20, 34, kSpa, 0, 1, 0, 0, 0, 0, 10},
    {"marker 2 off", UIMS_SwiSelect21, 34, kSpa, 0, 0, 0, 0, 0, 0, 0},
    {"marker 2 on in DTF distance", UIMS_SwiSelect21, 34, kDtf, 0, 0, 1, 0, 0, 0, 16},
    {"marker 2 on", UIMS_SwiSelect21, 34, kSpa, 0, 0, 1, 0, 0, 0, 9},
    {"main: normal", UIMS_SwiSelect24, 34, kSpa, 0, 0, 0, 0, 0, 0, 7},
    {"message box: none", UIMS_SwiSelect17, 34, kSpa, 0, 0, 0, 0, 0, 0, 2},
};

// All rows share one harness, so state left by a row is still there for the next. Each row
// therefore writes every column again, zeros included.
TEST(UimsSwi, EachSwitchSelectsItsChild) {
  uim_testing::UiHarness ui;
  for (const SwiCase& c : kCases) {
    SCOPED_TRACE(c.pName);
    // No row expects 0xFFFF, so a selection that never ran fails even where the expected handle is
    // 0.
    UIR_HANDLE selected = 0xFFFF;
    ui.Call([&c, &selected] {
      IMC_SETUP setup;
      // Starting from the current setup keeps the fields that have no column at values the
      // firmware already holds.
      IMC_GetMeasureSetup(&setup);
      setup.MeasurementType = c.type;
      setup.DtfMeasMode = c.dtfMode;
      setup.Marker1IsActive = c.marker1;
      setup.Marker2IsActive = c.marker2;
      setup.FreqCountIsActive = c.freqCount;
      // Has no column: noise is held off so that it cannot sway a marker row.
      setup.NoiseIsActive = 0;
      setup.PowerUnit = c.powerUnit;
      IMC_PutSetup(c.focus == 1 ? IMC_SETUP_RECALL : IMC_SETUP_MEASURE, &setup);
      // With focus 1 both setups now hold the same values, so "readouts: recall without dataset"
      // giving 0 where "readouts: spectrum" gives 3 comes from the focus alone.
      IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
      IMC_SetFocus(c.focus);
      UIM_SetButtonBar(c.bar);
      UIM_ApplySetup();
      // Called last, once setup, focus and button bar are all in place.
      selected = c.select();
      // The focus would otherwise outlast a recall row and carry into the next one.
      IMC_SetFocus(IMC_SETUP_MEASURE);
    });
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace names
    // the failing row.
    EXPECT_EQ(selected, c.expected);
  }
}

}  // namespace
