// Tests of the primitives: pen lines by pattern and thickness, the pen frame
// of a rectangle, fills, erasing, pixels.
#include <string>
#include <vector>

#include "gdi_draw_testing.h"

namespace {

using idp_test::DrawnBox;
using idp_test::IndexAt;
using idp_test::ScreenBox;

// The window of these tests: origin (10, 10), 100 x 100.
constexpr int kOrigin = 10;
// The drawings stay within the lowest 30 columns and rows, so the rest of the window is an empty
// margin where stray pixels show up.
constexpr int kSize = 100;

// Tests draw through InWindow and, once it has returned, read the pixels of layer 0 back, either
// with ExpectDrawn or one at a time with IndexAt.
class GdiDrawTest : public gdi_test::GdiTest {
 protected:
  void InWindow(std::function<void()> paint) {
    Paint(kOrigin, kOrigin, kSize, kSize, std::move(paint));
  }

  // Every pixel of the window is drawn exactly when it lies in one of the
  // boxes (window coordinates).
  static void ExpectDrawn(const std::vector<ScreenBox>& boxes) {
    // Scanning the whole window catches surplus pixels as well as missing ones; pixels outside the
    // window are not looked at.
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        bool inside = false;
        // Both corners are inclusive, so {0, 5, 29, 5} is 30 pixels of row 5. Boxes may overlap,
        // as the sides of a frame do at its corners.
        for (const ScreenBox& b : boxes) inside |= x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
        // IndexAt takes screen coordinates, hence the added origin. Only drawn or not drawn is
        // compared, so a test that cares about the colour checks the index itself. A failed ASSERT
        // leaves this helper but not the calling test.
        ASSERT_EQ(IndexAt(0, kOrigin + x, kOrigin + y) != 0, inside) << "at " << x << "," << y;
      }
    }
  }
};

// One pen setting, one line and the boxes it must fill. Solid and dotted cases carry dash values
// too, which must not influence their result.
struct PenLine {
  const char* name;
  GDR_PEN_PATTERN pattern;
  std::uint8_t thickness;
  std::uint8_t dashSize;
  std::uint8_t dashInterval;
  std::int16_t x1, y1, x2, y2;
  std::vector<ScreenBox> drawn;  // window coordinates
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in failure
// messages.
void PrintTo(const PenLine& line, std::ostream* out) { *out << line.name; }

class GdiPenLineTest : public GdiDrawTest, public testing::WithParamInterface<PenLine> {};

TEST_P(GdiPenLineTest, DrawsThePiecesOfThePattern) {
  const PenLine line = GetParam();
  InWindow([line] {
    // The pen has to be set before the draw call, because GDI_DrawLine reads pattern, thickness
    // and dashes when it is called.
    GDR_SetPenPattern(line.pattern);
    GDR_SetPenThickness(line.thickness);
    GDR_SetDashPattern(line.dashSize, line.dashInterval);
    GDI_DrawLine(line.x1, line.y1, line.x2, line.y2);
  });
  ExpectDrawn(line.drawn);
}

// Dashes of 8 with interval 4 start every 12 pixels: from 0 at 0, 12 and 24, the last cut from 31
// to 29. Backwards they start at 29, 17 and 5, so the short piece lies at the other end. Dots of
// thickness 3 start every 6 pixels, at 0 and 6; 12 would be past 10. Case names become part of the
// test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Pens, GdiPenLineTest,
    testing::Values(
        PenLine{"SolidThin", GDR_SOLID, 1, 8, 4, 0, 5, 29, 5, {{0, 5, 29, 5}}},
        PenLine{"SolidThinBackwards", GDR_SOLID, 1, 8, 4, 29, 5, 0, 5, {{0, 5, 29, 5}}},
        // The extra width lies above a horizontal line and right of a vertical one.
        PenLine{"SolidThreeHorizontal", GDR_SOLID, 3, 8, 4, 0, 5, 9, 5, {{0, 5, 9, 7}}},
        PenLine{"SolidTwoVertical", GDR_SOLID, 2, 8, 4, 5, 0, 5, 9, {{5, 0, 6, 9}}},
        PenLine{"SolidTwoDownwards", GDR_SOLID, 2, 8, 4, 5, 9, 5, 0, {{5, 0, 6, 9}}},
        PenLine{"SolidTwoSlantedIsHorizontalAtY1", GDR_SOLID, 2, 8, 4, 0, 5, 9, 20, {{0, 5, 9, 6}}},
        PenLine{"Dashed",
                GDR_DASHED,
                1,
                8,
                4,
                0,
                5,
                29,
                5,
                {{0, 5, 7, 5}, {12, 5, 19, 5}, {24, 5, 29, 5}}},
        PenLine{"DashedBackwards",
                GDR_DASHED,
                1,
                8,
                4,
                29,
                5,
                0,
                5,
                {{22, 5, 29, 5}, {10, 5, 17, 5}, {0, 5, 5, 5}}},
        PenLine{
            "DashedThreeVertical", GDR_DASHED, 3, 3, 2, 5, 0, 5, 9, {{5, 0, 7, 2}, {5, 5, 7, 7}}},
        PenLine{"DashesWithoutGapsAreSolid", GDR_DASHED, 1, 5, 0, 0, 5, 29, 5, {{0, 5, 29, 5}}},
        PenLine{"DashesOfNoPixelsDrawNothing", GDR_DASHED, 1, 0, 0, 0, 5, 29, 5, {}},
        // 2 x 2 squares every 4 pixels, the last one cut at the end point.
        PenLine{"DottedTwoVertical",
                GDR_DOTTED,
                2,
                8,
                4,
                5,
                0,
                5,
                8,
                {{5, 0, 6, 1}, {5, 4, 6, 5}, {5, 8, 6, 8}}},
        PenLine{"DottedThinDownwards",
                GDR_DOTTED,
                1,
                8,
                4,
                5,
                6,
                5,
                0,
                {{5, 6, 5, 6}, {5, 4, 5, 4}, {5, 2, 5, 2}, {5, 0, 5, 0}}},
        PenLine{"DottedThreeHorizontal",
                GDR_DOTTED,
                3,
                8,
                4,
                0,
                0,
                10,
                0,
                {{0, 0, 2, 2}, {6, 0, 8, 2}}}),
    [](const testing::TestParamInfo<PenLine>& info) { return std::string(info.param.name); });

// Only the thin solid pen hands a slanted line to the driver unchanged;
// SolidTwoSlantedIsHorizontalAtY1 covers a pen that draws it horizontally instead.
TEST_F(GdiDrawTest, ASlantedThinSolidLineStopsTheFirmware) {
  EXPECT_ASSERTION(InWindow([] { GDI_DrawLine(0, 0, 10, 10); }), "Illegal line");
}

struct Pen {
  GDR_PEN_PATTERN pattern;
  std::uint8_t thickness;
};

// The casts matter for the thickness: a std::uint8_t would be streamed as a character, not as a
// number.
void PrintTo(const Pen& pen, std::ostream* out) {
  *out << "pattern " << int(pen.pattern) << " thickness " << int(pen.thickness);
}

class GdiFrameTest : public GdiDrawTest, public testing::WithParamInterface<Pen> {};

// The frame lies wholly inside its corner points, reaches each of them on
// its sides, and leaves the inside free.
TEST_P(GdiFrameTest, LiesInsideTheRectangle) {
  const Pen pen = GetParam();
  InWindow([pen] {
    GDR_SetPenPattern(pen.pattern);
    GDR_SetPenThickness(pen.thickness);
    GDI_DrawRectangle(0, 0, 19, 14);
  });
  EXPECT_EQ(DrawnBox(0), (ScreenBox{kOrigin, kOrigin, kOrigin + 19, kOrigin + 14}));
  const int t = pen.thickness;
  // The free inside begins one pen thickness from each side: with thickness 3 it is x 3 to 16 and
  // y 3 to 11, as the right band starts at 17 and the top one at 12.
  for (int y = t; y <= 14 - t; ++y) {
    for (int x = t; x <= 19 - t; ++x) {
      ASSERT_EQ(IndexAt(0, kOrigin + x, kOrigin + y), 0u) << x << "," << y;
    }
  }
  // Each side begins at the corner where its pieces start.
  EXPECT_NE(IndexAt(0, kOrigin + t - 1, kOrigin + t - 1), 0u);
  EXPECT_NE(IndexAt(0, kOrigin + 19, kOrigin + t - 1), 0u);
  // The corner (19, 14) is not checked because it may fall into a gap: dots of thickness 2 end at
  // y 13 on the right side and at x 17 on the top.
  EXPECT_NE(IndexAt(0, kOrigin + t - 1, kOrigin + 14), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pens, GdiFrameTest,
                         testing::Values(Pen{GDR_SOLID, 1}, Pen{GDR_SOLID, 2}, Pen{GDR_SOLID, 3},
                                         Pen{GDR_DOTTED, 1}, Pen{GDR_DOTTED, 2}, Pen{GDR_DOTTED, 3},
                                         Pen{GDR_DASHED, 1}, Pen{GDR_DASHED, 2},
                                         Pen{GDR_DASHED, 3}));

TEST_F(GdiDrawTest, AThickSolidFrameIsThreeFullBands) {
  InWindow([] {
    GDR_SetPenThickness(3);
    GDI_DrawRectangle(0, 0, 19, 14);
  });
  // The top and right lines are moved in by thickness - 1 = 2, to y 12 and x 17, so their extra
  // width ends exactly on the corner points.
  ExpectDrawn({{0, 0, 2, 14}, {17, 0, 19, 14}, {0, 0, 19, 2}, {0, 12, 19, 14}});
}

TEST_F(GdiDrawTest, AFillCoversTheRectangleWhateverThePen) {
  InWindow([] {
    GDR_SetPenPattern(GDR_DASHED);
    GDR_SetPenThickness(2);
    GDR_SetPenColor(3);
    GDI_DrawFilledRectangle(19, 14, 0, 0);  // corners in either order
  });
  ExpectDrawn({{0, 0, 19, 14}});
  // An untouched pen colour gives index 1, as the pixel test below shows, so index 2 proves that
  // the fill took the pen colour.
  EXPECT_EQ(IndexAt(0, kOrigin, kOrigin), 2u);  // colour 3 is index 2
}

TEST_F(GdiDrawTest, ErasingClearsEveryPlaneOfTheLayer) {
  InWindow([] {
    // With both planes set, an erase that cleared just one of them would leave a non-zero index
    // behind.
    GDR_SetPenColor(7);  // index 3: both planes
    GDI_DrawFilledRectangle(0, 0, 29, 19);
    GDI_EraseRectangle(5, 5, 9, 9);
    GDR_SetPenPattern(GDR_DOTTED);
    GDI_EraseLine(0, 15, 29, 15);
    // GDI_EraseLine follows the pen pattern like a drawn line, so the pen must be solid again for
    // an unbroken erased line.
    GDR_SetPenPattern(GDR_SOLID);
    GDI_EraseLine(20, 0, 20, 4);
  });
  EXPECT_EQ(IndexAt(0, kOrigin + 5, kOrigin + 5), 0u);
  EXPECT_EQ(IndexAt(0, kOrigin + 9, kOrigin + 9), 0u);
  // This pixel is the right-hand neighbour of the erased corner (9, 9) and must keep its full
  // index.
  EXPECT_EQ(IndexAt(0, kOrigin + 10, kOrigin + 9), 3u);
  // The dotted pen of thickness 1 clears every second pixel from x = 0 on, and the fill stays in
  // between.
  EXPECT_EQ(idp_test::Row(0, kOrigin + 15, kOrigin, kOrigin + 5), ".#.#.#");
  EXPECT_EQ(idp_test::Column(0, kOrigin + 20, kOrigin, kOrigin + 5), ".....#");
}

TEST_F(GdiDrawTest, APixelAndAThinOutlineAreDrawnInThePenColour) {
  InWindow([] {
    // The pixel comes before the colour change, so it keeps index 1 while the outline gets index
    // 2.
    GDI_DrawPixel(3, 4);
    GDR_SetPenColor(3);
    // A thin solid pen takes the driver's own rectangle routine, not the four pen lines that the
    // frame tests with other pens go through.
    GDI_DrawRectangle(20, 20, 24, 23);
  });
  ExpectDrawn(
      {{3, 4, 3, 4}, {20, 20, 24, 20}, {20, 23, 24, 23}, {20, 20, 20, 23}, {24, 20, 24, 23}});
  EXPECT_EQ(IndexAt(0, kOrigin + 3, kOrigin + 4), 1u);
  EXPECT_EQ(IndexAt(0, kOrigin + 20, kOrigin + 20), 2u);
}

}  // namespace
