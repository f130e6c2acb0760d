// Tests of the numeric texts: change detection of the formatting and the
// split of a window into a right-aligned value and a left-aligned unit.
#include <cstring>

#include "vim_viewer_testing.h"

namespace {

using idp_test::DrawnBox;
using idp_test::ScreenBox;

constexpr LIB_LEVEL kMinus50dB = -2902745;

struct Flags {
  std::uint8_t text = 0;
  std::uint8_t unit = 0;
};

TEST(VimNumFormat, SetsAChangedFlagOnlyForThePartThatDiffers) {
  VIM_NUM_TEXT old{};
  VIM_NUM_TEXT text{};
  Flags flags;
  VIM_FormatLevelText(1, kMinus50dB, UNIT_DBM, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_EQ(text.valid, 1);
  EXPECT_STREQ(text.valueText, " -50.0");
  EXPECT_STREQ(text.unitText, "  dBm");
  EXPECT_EQ(flags.text, 1);
  EXPECT_EQ(flags.unit, 1);

  // The same characters and validity: nothing changed.
  old = text;
  flags = {};
  VIM_FormatLevelText(1, kMinus50dB + 100, UNIT_DBM, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_EQ(flags.text, 0);
  EXPECT_EQ(flags.unit, 0);

  // Another unit with the same number: the unit alone.
  VIM_FormatLevelText(1, kMinus50dB, UNIT_DB, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_EQ(flags.text, 0);
  EXPECT_EQ(flags.unit, 1);

  // Flags are ORed: a set flag stays set.
  VIM_FormatLevelText(1, kMinus50dB, UNIT_DBM, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_EQ(flags.unit, 1);

  // Not valid: empty texts, both flags.
  flags = {};
  VIM_FormatLevelText(0, kMinus50dB, UNIT_DBM, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_EQ(text.valid, 0);
  EXPECT_STREQ(text.valueText, "");
  EXPECT_STREQ(text.unitText, "");
  EXPECT_EQ(flags.text, 1);
  EXPECT_EQ(flags.unit, 1);
}

TEST(VimNumFormat, TheDeltaIsTheDifferenceToTheReferenceWithTheUnitOffsetAndPerHertz) {
  VIM_NUM_TEXT old{};
  VIM_NUM_TEXT text{};
  Flags flags;
  VIM_FormatLevelDeltaText(1, kMinus50dB, 0, UNIT_DBM, 0, 0, &old, &text, &flags.text, &flags.unit);
  EXPECT_STREQ(text.valueText, "  50.0");
  EXPECT_STREQ(text.unitText, "  dB");
  VIM_FormatLevelText(1, kMinus50dB, UNIT_DBM, 580549, 1, &old, &text, &flags.text, &flags.unit);
  EXPECT_STREQ(text.valueText, " -40.0");
  EXPECT_STREQ(text.unitText, "  dBm/Hz");
}

// Texts drawn by a window's paint callback: the test sets them, the
// callback draws them as a viewer's would.
struct Drawn {
  VIM_NUM_TEXT text{};
  VIM_NUM_TEXT old{};
  Flags flags;
  GDR_FONTNAME fontName = 0;
};
Drawn sDrawn;

void PaintText(std::uint16_t, std::uint16_t) {
  VIM_DrawLevelText(&sDrawn.text, &sDrawn.old, &sDrawn.flags.text, &sDrawn.flags.unit, 50,
                    sDrawn.fontName);
}

void Format(std::uint8_t valid, LIB_LEVEL level) {
  sDrawn.old.valid = sDrawn.text.valid;  // as the viewers copy new into old
  VIM_FormatLevelText(valid, level, UNIT_DBM, 0, 0, &sDrawn.old, &sDrawn.text, &sDrawn.flags.text,
                      &sDrawn.flags.unit);
}

class VimNumDraw : public vim_test::VimTest {
 protected:
  void SetUp() override {
    VimTest::SetUp();
    sDrawn = Drawn{};
    std::strcpy(sDrawn.old.valueText, "\n3456789");
    std::strcpy(sDrawn.old.unitText, "\n3456789");
  }
  // A window of 100 x 12 at (100, 100) in window layer 1.
  static std::uint16_t Window() {
    const std::uint16_t h = WIM_CreateWindow(100, 100, 100, 12, 1, 0, 0, nullptr, PaintText, 0, 0);
    vim_test::Update();
    return h;
  }
};

TEST_F(VimNumDraw, TheValueEndsAtFourTenthsWithFontNameZeroAndTheUnitStartsThere) {
  RunInFirmware([] {
    Format(1, kMinus50dB);
    Window();
    // " -50.0" is 28 pixels ending at column 40, "  dBm" 21 starting there.
    EXPECT_EQ(DrawnBox(vim_test::kLayer1), (ScreenBox{113, 100, 160, 107}));
    EXPECT_EQ(sDrawn.flags.text, 0);
    EXPECT_EQ(sDrawn.flags.unit, 0);
    EXPECT_STREQ(sDrawn.old.valueText, " -50.0");
  });
}

TEST_F(VimNumDraw, OtherFontNamesSplitAtSixTenths) {
  RunInFirmware([] {
    sDrawn.fontName = 2;
    Format(1, kMinus50dB);
    Window();
    EXPECT_EQ(DrawnBox(vim_test::kLayer1), (ScreenBox{133, 100, 180, 107}));
  });
}

TEST_F(VimNumDraw, AnUnchangedTextDrawsNothingAndAnInvalidOneIsErased) {
  RunInFirmware([] {
    Format(1, kMinus50dB);
    const std::uint16_t hWindow = Window();
    // A pixel drawn over the value area stays: nothing is erased or drawn.
    WIM_ObtainSemaphore();
    DIS_SetActiveLayer(vim_test::kLayer1);
    DIS_SetDrawColor(41);
    DIS_DrawPixel(101, 111, DIS_MODE_DRAW);
    WIM_ReleaseSemaphore();
    Format(1, kMinus50dB);
    WIM_InvalidateWindow(hWindow);
    vim_test::Update();
    EXPECT_EQ(vim_test::ColorAt(vim_test::kLayer1, 101, 111), 41);
    // Invalid: both areas cleared, nothing new; the flags stay set so that
    // the next valid text is drawn at once.
    Format(0, kMinus50dB);
    WIM_InvalidateWindow(hWindow);
    vim_test::Update();
    EXPECT_EQ(DrawnBox(vim_test::kLayer1).x2, -1);
    EXPECT_EQ(sDrawn.flags.text, 1);
    EXPECT_EQ(sDrawn.flags.unit, 1);
  });
}

}  // namespace
