// uim_marker_symbols_test.cpp - the marker viewer's symbols in the
// generated UI font and on the LCD of the whole firmware: every code the
// viewer draws is a framed symbol as wide as the on-screen ones, a marker
// beyond either edge of the diagram shows its symbol at the edge, and its
// readouts show that it has no level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gdr.h"
#include "imc.h"
#include "imc_markers.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim_lcd_text_testing.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

// The codes the marker viewer draws (its own tests pin them to the cases):
// marker 1 on screen, beyond the left edge, beyond the right edge, and
// marker 2.
struct SymbolCodes {
  std::uint8_t onScreen, leftOfArea, rightOfArea, marker2;
};
constexpr SymbolCodes kDelta{139, 159, 160, 140};
constexpr SymbolCodes kCounter{141, 167, 162, 140};
constexpr SymbolCodes kAbsolute{140, 140, 140, 163};
constexpr SymbolCodes kCounterAbsolute{141, 167, 162, 163};

std::set<std::uint8_t> MarkerCodes() {
  std::set<std::uint8_t> codes;
  for (const SymbolCodes& c : {kDelta, kCounter, kAbsolute, kCounterAbsolute}) {
    codes.insert({c.onScreen, c.leftOfArea, c.rightOfArea, c.marker2});
  }
  return codes;
}

// The glyph's top 7 rows as seen, '#' ink.
std::vector<std::string> Rows(std::uint8_t code, const TXT_FONT* pFont) {
  const uim_lcd_testing::Mask mask = uim_lcd_testing::Render(std::string(1, static_cast<char>(code)), pFont);
  std::vector<std::string> rows;
  for (int y = 0; y < mask.height; ++y) {
    std::string row;
    for (int x = 0; x < mask.width; ++x) row += mask.At(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// A marker symbol is a 7 x 7 ink frame (what is inside tells them apart)
// on the width of the on-screen symbols.
TEST(UimMarkerSymbols, EveryCodeTheViewerDrawsIsAFramedSymbolOfOneWidth) {
  UiHarness ui;
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  const std::uint8_t width = TXT_GetCharWidth(kDelta.onScreen, pFont);
  EXPECT_EQ(width, 8);
  std::set<std::vector<std::string>> seen;
  for (const std::uint8_t code : MarkerCodes()) {
    SCOPED_TRACE(testing::Message() << "code " << int{code});
    EXPECT_EQ(TXT_GetCharWidth(code, pFont), width);
    const std::vector<std::string> rows = Rows(code, pFont);
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[0].substr(0, 7), "#######");
    EXPECT_EQ(rows[6].substr(0, 7), "#######");
    for (int y = 0; y < 7; ++y) {
      EXPECT_EQ(rows[static_cast<std::size_t>(y)][0], '#') << "row " << y;
      EXPECT_EQ(rows[static_cast<std::size_t>(y)][6], '#') << "row " << y;
    }
    EXPECT_TRUE(seen.insert(rows).second) << "drawn like another code";
  }
}

struct BeyondCase {
  const char* what;
  double centerHz;  // marker 1 stays at 2.05 GHz, the span 200 MHz
  bool counter;
  std::int16_t column;  // of the symbol in the trace area
};

class UimMarkerBeyondTheEdge : public testing::TestWithParam<BeyondCase> {};

// Marker 1 beyond an edge of the diagram, marker 2 on (delta): the LCD
// shows marker 1's symbol at that edge, and both readouts no level.
TEST_P(UimMarkerBeyondTheEdge, ShowsItsSymbolAtTheEdgeAndNoLevel) {
  const BeyondCase& c = GetParam();
  static BeyondCase sCase;
  sCase = c;
  UiHarness ui;
  ui.Call([] {
    IMC_msSetCenterFreq(2.0e9);
    IMC_msSetSpan(200.0e6);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker1Position(2.05e9);
    IMC_msSetMarker2IsActive(1);
    IMC_msSetMarkerMode(sCase.counter ? MARKER_MODE_FREQ_COUNT : MARKER_MODE_NORMAL);
  });
  ui.Advance(3000);
  ui.Settle();
  // On the trace first, so that a level was read there.
  ASSERT_FALSE(ui.Find("--.-").has_value());
  // The diagram moves away under the marker.
  ui.Call([] { IMC_msSetCenterFreq(sCase.centerHz); });
  ui.Advance(3000);
  ui.Settle();

  const SymbolCodes codes = c.counter ? kCounter : kDelta;
  const std::uint8_t code = c.column == 0 ? codes.leftOfArea : codes.rightOfArea;
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  // The ink box only: the graticule's edge line runs through the cell.
  const auto symbol = uim_lcd_testing::FindText(ui.Frame(), pFont, std::string(1, static_cast<char>(code)),
                                                19, 35, 319, 215, true);
  ASSERT_TRUE(symbol.found) << "code " << int{code};
  EXPECT_EQ(symbol.x, 19 + c.column);

  // The marker 1 readout and the delta readout.
  for (const int y : {228, 216}) {
    const auto noLevel = uim_lcd_testing::FindText(ui.Frame(), pFont, "--.-", 138, y, 229, y + 11);
    EXPECT_TRUE(noLevel.found) << "readout at y " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, UimMarkerBeyondTheEdge,
    testing::Values(BeyondCase{"LeftInDeltaMode", 2.5e9, false, 0},
                    BeyondCase{"RightInDeltaMode", 1.5e9, false, 301 - 8},
                    BeyondCase{"LeftWithTheCounter", 2.5e9, true, 0},
                    BeyondCase{"RightWithTheCounter", 1.5e9, true, 301 - 8}),
    [](const testing::TestParamInfo<BeyondCase>& info) { return std::string(info.param.what); });

}  // namespace
