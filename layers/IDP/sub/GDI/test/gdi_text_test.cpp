// Tests of text drawing: justification in an area, line breaks and wrapped
// lines, two-byte characters, greyed text, and texts that do not fit.
// Every glyph of the fixture fonts is a solid box, so the drawn pixels show
// where each character went.
#include <string>

#include "gdi_draw_testing.h"

namespace {

using idp_test::DrawnBox;
using idp_test::IndexAt;
using idp_test::Kojac;
using idp_test::Row;
using idp_test::ScreenBox;

// The window of the area tests: origin (20, 30), 100 x 60.
constexpr std::int16_t kX = 20;
constexpr std::int16_t kY = 30;
constexpr std::int16_t kWidth = 100;
constexpr std::int16_t kHeight = 60;

// Tests derive from this so that their drawing code uses window coordinates while the expected
// boxes stay in screen coordinates, which are 20 columns and 30 rows larger.
class GdiTextTest : public gdi_test::GdiTest {
 protected:
  void InWindow(std::function<void()> paint) { Paint(kX, kY, kWidth, kHeight, std::move(paint)); }
};

// One justification case: the text is drawn in a fixed area, and the box around its pixels is
// compared with the expected one.
struct Justified {
  const char* name;
  GDR_HJUSTIFICATION horizontal;
  GDR_VJUSTIFICATION vertical;
  const char* text;
  // Both corners are inclusive and y counts upwards: an 'x' of 7 x 8 pixels at (30, 35) gives {30,
  // 35, 36, 42}.
  ScreenBox drawn;  // screen pixels
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const Justified& row, std::ostream* out) { *out << row.name; }

class GdiJustificationTest : public GdiTextTest, public testing::WithParamInterface<Justified> {};

// The area (10, 5)-(19, 34) of the window: screen x 30 to 39, y 35 to 64.
TEST_P(GdiJustificationTest, PlacesTheLineInTheArea) {
  const Justified row = GetParam();
  // The row is captured by value because sPaint still holds the callable after the test body has
  // returned.
  InWindow([row] {
    // Vertical comes first. Both types are aliases of the same integer type, so swapped arguments
    // would compile without a warning.
    GDR_SetJustification(row.vertical, row.horizontal);
    GDI_DrawTextInArea(10, 5, 19, 34, row.text);
  });
  EXPECT_EQ(DrawnBox(0), row.drawn);
}

// Font height 8; 'x' is 7 wide, 'a' and 'b' 5, 'i' 2.
INSTANTIATE_TEST_SUITE_P(
    Area, GdiJustificationTest,
    testing::Values(
        Justified{"LeftBottom",
                  GDR_HJUSTIFICATION_LEFT,
                  GDR_VJUSTIFICATION_BOTTOM,
                  "x",
                  {30, 35, 36, 42}},
        Justified{
            "RightTop", GDR_HJUSTIFICATION_RIGHT, GDR_VJUSTIFICATION_TOP, "x", {33, 57, 39, 64}},
        // (10 - 7) / 2 = 1 and (30 - 8) / 2 = 11.
        Justified{"Centred",
                  GDR_HJUSTIFICATION_CENTERED,
                  GDR_VJUSTIFICATION_CENTERED,
                  "x",
                  {31, 46, 37, 53}},
        Justified{
            "FullWidth", GDR_HJUSTIFICATION_RIGHT, GDR_VJUSTIFICATION_TOP, "ab", {30, 57, 39, 64}},
        Justified{"RightCentred",
                  GDR_HJUSTIFICATION_RIGHT,
                  GDR_VJUSTIFICATION_CENTERED,
                  "i",
                  {38, 46, 39, 53}},
        Justified{"CentredBottom",
                  GDR_HJUSTIFICATION_CENTERED,
                  GDR_VJUSTIFICATION_BOTTOM,
                  "ii",
                  {33, 35, 36, 42}}),
    [](const testing::TestParamInfo<Justified>& info) { return std::string(info.param.name); });

// With bottom justification the last line rests on the area's bottom row and earlier lines stack
// above it, so "ab" starts at 35 + 8 = 43.
TEST_F(GdiTextTest, BottomJustifiedLinesEndOnTheAreasBottomRow) {
  InWindow([] {
    GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_LEFT);
    GDI_DrawTextInArea(10, 5, 19, 34, "ab\ncd");
  });
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(DrawnBox(0), (ScreenBox{30, 35, 39, 50}));  // "ab" at 43, "cd" at 35
}

// Two lines need 16 rows, but rows 5 to 16 are only 12. The upper line would cover screen rows 43
// to 50, past the area's top at 46, so one line remains.
TEST_F(GdiTextTest, BottomJustifiedLinesThatDoNotFitAboveTheAreaAreLeftOut) {
  InWindow([] {
    GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_LEFT);
    GDI_DrawTextInArea(10, 5, 19, 16, "ab\ncd");  // room for one line
  });
  EXPECT_EQ(DrawnBox(0), (ScreenBox{30, 35, 39, 42}));
}

// Unlike bottom justification, running out of room here is an assertion: the first line takes
// window rows 9 to 16, and the second would start at row 1, under the area's bottom row 5.
TEST_F(GdiTextTest, TopJustifiedLinesBelowTheAreaStopTheFirmware) {
  EXPECT_ASSERTION(InWindow([] {
                     GDR_SetJustification(GDR_VJUSTIFICATION_TOP, GDR_HJUSTIFICATION_LEFT);
                     GDI_DrawTextInArea(10, 5, 19, 16, "ab\ncd");
                   }),
                   "yCoord >= areaY");
}

// The lines occupy screen rows 57 to 64 and 49 to 56. A second fill before "cd" would turn the
// pixels of "ab" from index 1 to index 2. Column 50 is the first one outside the area and must
// keep index 0.
TEST_F(GdiTextTest, TheAreaIsClearedOnceBeforeTheFirstLine) {
  InWindow([] {
    GDR_SetPenColor(3);  // index 2
    GDR_SetAreaClear(1);
    GDR_SetJustification(GDR_VJUSTIFICATION_TOP, GDR_HJUSTIFICATION_LEFT);
    GDI_DrawTextInArea(10, 5, 29, 34, "ab\ncd");
  });
  EXPECT_EQ(IndexAt(0, 30, 57), 1u);  // the first line survives the second
  EXPECT_EQ(IndexAt(0, 39, 64), 1u);
  EXPECT_EQ(IndexAt(0, 30, 49), 1u);
  EXPECT_EQ(IndexAt(0, 40, 60), 2u);  // the rest of the area in the pen colour
  EXPECT_EQ(IndexAt(0, 49, 35), 2u);
  EXPECT_EQ(IndexAt(0, 50, 35), 0u);
}

// "ab " takes 5 + 5 + 3 = 13 of the 14 columns, so 'c' with its 5 no longer fits and starts the
// next line. The space shows as drawn pixels too, hence 13 marks in the upper row.
TEST_F(GdiTextTest, AWrappedLineContinuesOneLineLower) {
  InWindow([] {
    GDR_SetJustification(GDR_VJUSTIFICATION_TOP, GDR_HJUSTIFICATION_LEFT);
    GDI_DrawTextInArea(10, 5, 23, 34, "ab cd");  // 14 wide: "ab " is 13
  });
  EXPECT_EQ(Row(0, 57, 30, 44), "#############..");
  EXPECT_EQ(Row(0, 49, 30, 44), "##########.....");
  EXPECT_EQ(DrawnBox(0), (ScreenBox{30, 49, 42, 64}));
}

// Baseline 2 puts the first line's bottom row at 40 - 2 = 38. The empty line still uses up rows 30
// to 37, so "c" lands on 22 to 29.
TEST_F(GdiTextTest, LineBreaksLowerTheTextByOneLineHeightEach) {
  Paint(0, 0, 100, 60, [] { GDI_DrawText(0, 40, "ab\n\nc"); });  // baseline 2
  EXPECT_EQ(DrawnBox(0), (ScreenBox{0, 22, 9, 45}));
  EXPECT_EQ(Row(0, 38, 0, 10), "##########.");
  for (int y = 30; y < 38; ++y) EXPECT_EQ(Row(0, y, 0, 10), "...........") << y;
  EXPECT_EQ(Row(0, 22, 0, 10), "#####......");
}

// The bottom row is 55 - 2 = 53, and 53 + 8 = 61 exceeds the window's 60 rows.
TEST_F(GdiTextTest, TextReachingTheWindowsTopStopsTheFirmware) {
  EXPECT_ASSERTION(Paint(0, 0, 100, 60, [] { GDI_DrawText(0, 55, "a"); }),
                   "(yCoord + fontHeight) <= (gdi_GetWindowDisplayY() + windowHeight)");
}

// 258 and 352 are the ends of the range and are followed by two blank columns; 257 and 353 lie
// just outside and touch the next character. The gap after 300 cannot be seen because nothing
// follows it.
TEST_F(GdiTextTest, TwoByteCharactersAdvanceTwoPixelsMoreAfterCodes258To352) {
  const std::string text = Kojac(258) + Kojac(257) + Kojac(352) + Kojac(353) + Kojac(300);
  Paint(0, 0, 100, 60, [text] {
    GDR_SelectFontByName(idp_test::kKojacName);
    GDI_DrawText(0, 20, text.c_str());  // baseline 2: bottom row 18
  });
  EXPECT_EQ(Row(0, 18, 0, 33), "######..############..##########..");
  EXPECT_EQ(DrawnBox(0), (ScreenBox{0, 18, 31, 27}));
}

// The first line covers rows 38 to 47 and the second 26 to 35, which leaves rows 36 and 37 blank
// between them.
TEST_F(GdiTextTest, TwoByteLinesBreakAtCarriageReturnLineFeedTwelvePixelsApart) {
  const std::string text = Kojac(257) + "\r\n" + Kojac(257) + Kojac(257);
  Paint(0, 0, 100, 60, [text] {
    GDR_SelectFontByName(idp_test::kKojacName);
    GDI_DrawText(0, 40, text.c_str());
  });
  EXPECT_EQ(Row(0, 38, 0, 12), "######.......");
  EXPECT_EQ(Row(0, 26, 0, 12), "############.");  // line height 10 + 2
  EXPECT_EQ(DrawnBox(0), (ScreenBox{0, 26, 11, 47}));
}

// A pixel survives where x + y is odd: columns 1 and 3 on row 18, columns 0, 2 and 4 on row 19.
TEST_F(GdiTextTest, GreyedTextIsDrawnThroughACheckerMask) {
  Paint(0, 0, 100, 60, [] {
    GDR_SetGreyText(1);
    GDI_DrawText(0, 20, "a");
  });
  EXPECT_EQ(Row(0, 18, 0, 5), ".#.#..");
  EXPECT_EQ(Row(0, 19, 0, 5), "#.#.#.");
}

// Wrapping cannot help when a fresh line is as narrow as the last, so drawing has to end instead
// of trying again. All four calls share one paint, and one stray pixel from any of them fails the
// test.
TEST_F(GdiTextTest, TextThatCannotFitEvenOneCharacterEndsWithoutDrawing) {
  const std::string kojac = Kojac(257);
  Paint(0, 0, 100, 60, [kojac] {
    GDI_DrawTextInArea(0, 0, 3, 20, "ab");  // 'a' is 5 wide
    GDI_DrawText(96, 10, "ab");             // 4 columns to the window's edge
    GDR_SelectFontByName(idp_test::kKojacName);
    GDI_DrawTextInArea(0, 0, 4, 20, kojac.c_str());  // 6 wide
    GDI_DrawText(0, 10, "\x02");                     // a first byte without its second
  });
  EXPECT_EQ(DrawnBox(0).x2, -1);  // nothing drawn
}

// Area corners are inclusive, so 99 and 59 are the last valid values in a 100 x 60 window. Each
// failing call exceeds one side only, which ties it to its own assertion text.
TEST_F(GdiTextTest, AnAreaReachingTheWindowsEdgeStopsTheFirmware) {
  Paint(0, 0, 100, 60, [] { GDI_DrawTextInArea(90, 0, 99, 59, "a"); });  // the last column
  EXPECT_EQ(DrawnBox(0), (ScreenBox{90, 0, 94, 7}));
  EXPECT_ASSERTION(Paint(0, 0, 100, 60, [] { GDI_DrawTextInArea(90, 0, 100, 20, "a"); }),
                   "x2 < WIM_GetActiveWindowWidth()");
  EXPECT_ASSERTION(Paint(0, 0, 100, 60, [] { GDI_DrawTextInArea(0, 0, 20, 60, "a"); }),
                   "y2 < WIM_GetActiveWindowHeight()");
}

}  // namespace
