// uim_readouts_test.cpp - the text box, the table and the parameter box on
// the whole firmware, as fixture rows in the real object tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dis.h"
#include "gdr.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim.h"
#include "uim_entry_report_testing.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_entry_report_testing::EntryReportSet;
using uim_entry_report_testing::NotifyEntryReport;
using uim_testing::UiHarness;

// Places fixture rows for a text box, a table and a parameter box in the object tree and compares
// the drawn windows with sizes worked out from string widths. The rows' callbacks read globals
// such as this one, so a test changes a global and then sends a report to make the box fetch it
// again. Rectangles include both edges and y counts upwards, so a width is x2 - x1 + 1. A report
// may re-create a window, so handles are looked up afresh afterwards.
std::string gText = "AB";

// snprintf cuts the copy to capacity - 1 characters, but the returned size is that of the whole
// text, so a result of capacity or more means that the text was cut.
std::size_t CopyText(char* p, std::size_t capacity, const std::string& text) {
  std::snprintf(p, capacity, "%s", text.c_str());
  return text.size();
}
std::size_t FixtureText(char* p, std::size_t capacity) { return CopyText(p, capacity, gText); }
std::size_t FixtureSign(char* p, std::size_t capacity) { return CopyText(p, capacity, "+"); }

int Width(const std::string& text) {
  return static_cast<int>(TXT_GetStringWidth(text.c_str(), GDR_GetDefaultFont()));
}

// Gives the handle of the moment; it goes stale when the box re-creates its window, so call this
// again after a report.
template <typename Var>
std::uint16_t WindowOf(UIR_HANDLE h) {
  return UIR_GetVar<Var>(h)->hWindow;
}

// ---------------------------------------------------------------------------
// Text box

// Box 494 (the normal operation's container 7) with the fixture's text.
const UIR_TEXT_BOX_RES kBox494{7, 2, 0, 155, 23, 12, 0, 43, 42, 0, FixtureText, nullptr, nullptr, EntryReportSet};
// The same row as kBox494 but with no report set in the last field, so its text is not fetched
// again on a report.
const UIR_TEXT_BOX_RES kBox494Fixed{7, 2, 0, 155, 23, 12, 0, 43, 42, 0, FixtureText, nullptr, nullptr, nullptr};
// The measurement title, right-aligned at 320 and framed with a sign.
const UIR_TEXT_BOX_RES kBox495{28, 2, 10, 320, 0, 14, 1, 43, 44, 1, FixtureText, FixtureSign, nullptr, nullptr};
// Right-aligned at 100: a text wider than 100 would begin left of the screen.
const UIR_TEXT_BOX_RES kNarrowRightBox{28, 2, 10, 100, 0, 14, 0, 43, 44, 1, FixtureText, nullptr, nullptr, nullptr};

TEST(UimTextBox, ACharacterMoreReCreatesItThatMuchWiderAnEqualWidthOnlyRedraws) {
  gText = "AB";
  UiHarness ui(uim_kinds_testing::WithRows({{494, &kBox494}}));
  const std::uint16_t first = WindowOf<UIR_TEXT_BOX_VAR>(494);
  ASSERT_TRUE(ui.Texts().contains(first));
  EXPECT_EQ(ui.Texts().at(first).rect.x1, 155);
  // The right edge is inclusive: a text W pixels wide that starts at 155 ends at 155 + W - 1.
  EXPECT_EQ(ui.Texts().at(first).rect.x2, 155 + Width("AB") - 1);

  gText = "ABC";
  NotifyEntryReport(ui);
  const std::uint16_t wider = WindowOf<UIR_TEXT_BOX_VAR>(494);
  // A new handle shows that the window was re-created, and the old handle's absence from Texts()
  // that the first one was closed.
  EXPECT_NE(wider, first);
  EXPECT_FALSE(ui.Texts().contains(first));
  ASSERT_TRUE(ui.Texts().contains(wider));
  EXPECT_EQ(ui.Texts().at(wider).rect.x2 - ui.Texts().at(wider).rect.x1 + 1, Width("ABC"));
  EXPECT_EQ(Width("ABC") - Width("AB"), Width("C"));

  gText = "CBA";  // the same characters: the same width
  NotifyEntryReport(ui);
  // The unchanged handle shows that the window was kept, and the single line that the new text
  // replaced the old one instead of joining it.
  EXPECT_EQ(WindowOf<UIR_TEXT_BOX_VAR>(494), wider);
  ASSERT_EQ(ui.Texts().at(wider).lines.size(), 1u);
  EXPECT_EQ(ui.Texts().at(wider).lines[0].text, "CBA");
}

TEST(UimTextBox, WithoutReportsItKeepsItsFirstText) {
  gText = "FIRST";
  UiHarness ui(uim_kinds_testing::WithRows({{494, &kBox494Fixed}}));
  // The box fetched "FIRST" while the harness was being built, so only a later fetch could bring
  // in this text.
  gText = "SECOND";
  NotifyEntryReport(ui);
  EXPECT_TRUE(ui.Find("FIRST").has_value());
  EXPECT_FALSE(ui.Find("SECOND").has_value());
}

TEST(UimTextBox, TheTitleKeepsItsRightEdgeAt320ForAnyText) {
  UiHarness ui(uim_kinds_testing::WithRows({{495, &kBox495}}));
  for (const char* text : {"A", "TRACKING GEN", "DISTANCE TO FAULT"}) {
    SCOPED_TRACE(text);
    gText = text;
    ui.Call([] { UIM_OpenObject(495); ISM_Notify(UIM_GetSetupReport()); });
    const std::uint16_t h = WindowOf<UIR_TEXT_BOX_VAR>(495);
    ASSERT_TRUE(ui.Texts().contains(h));
    // The row's 320 is the first pixel past the box. With a text 50 and a sign 6 pixels wide, the
    // box would run from 320 - 50 - 6 - 8 = 256 to 319.
    EXPECT_EQ(ui.Texts().at(h).rect.x2, 319);
    // Text, sign and the frame's 8 pixels.
    EXPECT_EQ(ui.Texts().at(h).rect.x1, 320 - Width(text) - Width("+") - 8);
    // The row has no report set, so the box has to be closed and opened again to take the next
    // text.
    ui.Call([] { UIM_CloseObject(495); ISM_Notify(UIM_GetSetupReport()); });
  }
}

TEST(UimTextBox, ARightAlignedBoxThatWouldStartLeftOfTheScreenAsserts) {
  // EXPECT_EXIT runs the block in a child process, so the harness ends there and the change to
  // gText does not reach the other tests.
  EXPECT_EXIT(
      {
        UiHarness ui(uim_kinds_testing::WithRows({{495, &kNarrowRightBox}}));
        gText = "A TEXT WIDER THAN 100 PIXELS";
        ui.Call([] { UIM_OpenObject(495); });
      },
      testing::ExitedWithCode(1), "pVar->PosX >= 0");
}

// ---------------------------------------------------------------------------
// Table: 3 x 11 like the distance-to-fault list, columns 40, 70, 50 wide,
// rows 12 high but row 0 16; each cell names itself, left-bottom justified
// in columns 0 and 2, right-top in column 1.

std::int16_t RowHeight(std::int16_t row) { return row == 0 ? 16 : 12; }
// The column must be 0 to 2, the range that kTable's three columns give.
std::int16_t ColumnWidth(std::int16_t column) {
  constexpr std::int16_t kWidths[] = {40, 70, 50};
  return kWidths[column];
}
std::uint8_t HJustification(std::int16_t, std::int16_t column) { return column == 1 ? 1 : 0; }
std::uint8_t VJustification(std::int16_t, std::int16_t column) { return column == 1 ? 0 : 1; }
// Writes "row,column", such as "4,1", so the test can tell from a drawn line which cell it belongs
// to, whatever the drawing order.
std::size_t CellText(char* p, std::size_t capacity, std::int16_t row, std::int16_t column) {
  return CopyText(p, capacity, std::to_string(row) + "," + std::to_string(column));
}
const UIR_TABLE_RES kTable{486, 5, 30, 60, 60, 3, 11, nullptr, RowHeight, ColumnWidth, HJustification, VJustification, CellText};
const UIR_TABLE_RES kNoColumns{486, 5, 30, 60, 60, 0, 11, nullptr, RowHeight, ColumnWidth, HJustification, VJustification, CellText};

TEST(UimTable, CellsLieInTheGridOfTheirSizesWithOnePixelGaps) {
  UiHarness ui(uim_kinds_testing::WithRows({{504, &kTable}}));
  ui.Call([] { UIM_OpenObject(504); ISM_Notify(UIM_GetSetupReport()); });
  const std::uint16_t h = WindowOf<UIR_TABLE_VAR>(504);
  ASSERT_TRUE(ui.Texts().contains(h));
  const uim_testing::DrawnWindow& table = ui.Texts().at(h);
  // Each column adds its own width and one gap pixel to the leading pixel: 1 + 41 + 71 + 51 = 164.
  // The height follows the same way: 1 + 17 + 130 = 148.
  const int width = 1 + (40 + 1) + (70 + 1) + (50 + 1);
  const int height = 1 + (16 + 1) + 10 * (12 + 1);
  EXPECT_EQ(table.rect.x2 - table.rect.x1 + 1, width);
  EXPECT_EQ(table.rect.y2 - table.rect.y1 + 1, height);
  ASSERT_EQ(table.lines.size(), 33u);
  const int fontHeight = TXT_GetFontHeight(GDR_GetDefaultFont());
  // Left edges of the three cells: 61, 102 and 173.
  const int cellX[] = {60 + 1, 60 + 1 + 41, 60 + 1 + 41 + 71};
  for (const uim_testing::DrawnLine& line : table.lines) {
    int r = -1;
    int c = -1;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "%d,%d", &r, &c), 2);
    SCOPED_TRACE(line.text);
    // Row r's top line lies 1 + its rows above (each with its gap) below the top.
    const int top = 60 + height - 1 - 1 - (r == 0 ? 0 : 17 + (r - 1) * 13);
    // Both ends are inclusive. Row 0 covers y 206 down to 191, 190 is the gap, and row 1 covers
    // 189 down to 178. Row 10 ends at 61, one pixel above the table's lower edge at 60.
    const int bottom = top - RowHeight(static_cast<std::int16_t>(r)) + 1;
    if (c == 1) {
      // Right-justified text stops 4 pixels short of the cell's end: 102 + 70 - 4 = 168 is the
      // first pixel past it.
      EXPECT_EQ(line.x + Width(line.text), cellX[1] + 70 - 4);
      EXPECT_EQ(line.y + fontHeight - 1, top);
    } else {
      EXPECT_EQ(line.x, cellX[c] + 4);
      // A line's y is the lowest pixel row of its text, so bottom-justified text sits directly on
      // the cell's bottom row.
      EXPECT_EQ(line.y, bottom);
    }
  }
}

TEST(UimTable, WithoutColumnsTheWindowIsOnePixelWide) {
  UiHarness ui(uim_kinds_testing::WithRows({{504, &kNoColumns}}));
  ui.Call([] { UIM_OpenObject(504); ISM_Notify(UIM_GetSetupReport()); });
  const std::uint16_t h = WindowOf<UIR_TABLE_VAR>(504);
  ASSERT_TRUE(ui.Texts().contains(h));
  // Only the leading pixel of the width sum is left, so both edges coincide although the row still
  // asks for 11 rows.
  EXPECT_EQ(ui.Texts().at(h).rect.x2, ui.Texts().at(h).rect.x1);
  EXPECT_TRUE(ui.Texts().at(h).lines.empty());
}

// ---------------------------------------------------------------------------
// Parameter box: readout 389 ("Ref", the readouts' container 3) with the
// fixture's value, position and report set.

std::string gValue = "-20 dBm";
std::int16_t gPosY = 216;
std::size_t FixtureValue(char* p, std::size_t capacity) { return CopyText(p, capacity, gValue); }
std::int16_t FixturePosY(const UIR_PARA_BOX_RES*) { return gPosY; }
const UIR_PARA_BOX_RES kReadout{3, 2, 0, "Ref", 2, 0, 12, 100, FixtureValue, EntryReportSet, nullptr, FixturePosY, 1, 43, 44};
// Differs from kReadout only in the 3 that stands where kReadout has 1; the field test uses it as
// the filled kind.
const UIR_PARA_BOX_RES kFilledReadout{3, 2, 0, "Ref", 2, 0, 12, 100, FixtureValue, EntryReportSet, nullptr, FixturePosY, 3, 43, 44};

TEST(UimParaBox, ABoxWhoseYChangesMovesWithoutItsParent) {
  gValue = "-20 dBm";
  gPosY = 216;
  UiHarness ui(uim_kinds_testing::WithRows({{389, &kReadout}}));
  // The pointer stays in use across reports. Reading the handles through it each time picks up the
  // windows that are current after a move.
  const auto* pVar = UIR_GetVar<UIR_PARA_BOX_VAR>(389);
  ASSERT_TRUE(ui.Texts().contains(pVar->hLabelWindow));
  ASSERT_TRUE(ui.Texts().contains(pVar->hValueWindow));
  EXPECT_EQ(ui.Texts().at(pVar->hLabelWindow).rect.y1, 216);
  // The value starts 4 pixels after the label. The box is 100 wide from x 2, so label and value
  // together end at 101.
  EXPECT_EQ(ui.Texts().at(pVar->hValueWindow).rect.x1, 2 + Width("Ref") + 4);
  EXPECT_EQ(ui.Texts().at(pVar->hValueWindow).rect.x2, 2 + 100 - 1);

  gPosY = 180;
  NotifyEntryReport(ui);
  ASSERT_TRUE(ui.Texts().contains(pVar->hLabelWindow));
  EXPECT_EQ(ui.Texts().at(pVar->hLabelWindow).rect.y1, 180);
  EXPECT_EQ(ui.Texts().at(pVar->hValueWindow).rect.y1, 180);
  const auto label = ui.Find("Ref");
  ASSERT_TRUE(label.has_value());
  // The box is 12 high, so the label's line has to start within y 180 to 191.
  EXPECT_GE(label->y, 180);
  EXPECT_LT(label->y, 192);
}

TEST(UimParaBox, ATooWideValueEndsInDotsAndAnEmptyValueDrawsAnEmptyField) {
  gValue = "1234567890123456789";  // wider than the 100 - label pixels
  UiHarness ui(uim_kinds_testing::WithRows({{389, &kReadout}}));
  const auto* pVar = UIR_GetVar<UIR_PARA_BOX_VAR>(389);
  ASSERT_TRUE(ui.Texts().contains(pVar->hValueWindow));
  const std::string shown = ui.Texts().at(pVar->hValueWindow).lines.at(0).text;
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(Width(shown), pVar->ValueWidth);
  // Apart from the dots, what is shown must be an unchanged beginning of the value: characters are
  // dropped from the end only.
  EXPECT_EQ(shown.substr(0, shown.size() - 3), gValue.substr(0, shown.size() - 3));

  gValue = "";
  // An empty value keeps its window but draws no line in it, and the label stays.
  ui.Call([] { ISM_Notify(UIM_GetEntryReport()); });
  ASSERT_TRUE(ui.Texts().contains(pVar->hValueWindow));
  EXPECT_TRUE(ui.Texts().at(pVar->hValueWindow).lines.empty());
  EXPECT_TRUE(ui.Find("Ref").has_value());
}

// Layer 2 shows what lies below where it is clear. One harness per process:
// each field kind is a case of its own.
class UimParaBoxField : public testing::TestWithParam<bool> {};

TEST_P(UimParaBoxField, RightOfAShortValueTheTraceAreaShowsUnlessTheFieldIsFilled) {
  const bool filled = GetParam();
  gValue = "1";
  gPosY = 216;
  UiHarness ui(uim_kinds_testing::WithRows({{389, filled ? &kFilledReadout : &kReadout}}));
  const auto& frame = ui.Frame();
  // The frame's rows run from the top down, so y 216 is row 23.
  const auto pixel = [&frame](int x, int yUp) { return frame[(239 - yUp) * 320 + x]; };
  const int valueX = 2 + Width("Ref") + 4;
  const std::uint8_t underText = pixel(valueX, 216);  // the value's fill at its lower left
  // x 100 is one pixel inside the box's right edge at 101, well past the one-character value.
  const std::uint8_t rightOfText = pixel(2 + 100 - 2, 216);
  const std::uint8_t traceArea = pixel(2 + 100 + 20, 216);  // beside the box
  if (filled) {
    EXPECT_EQ(rightOfText, underText);
  } else {
    EXPECT_NE(rightOfText, underText);
    // An open field must match the area beside the box, which shows that nothing was painted
    // there; a filled one must match the colour under the value.
    EXPECT_EQ(rightOfText, traceArea);
  }
}

INSTANTIATE_TEST_SUITE_P(OpenAndFilled, UimParaBoxField, testing::Bool());

}  // namespace
