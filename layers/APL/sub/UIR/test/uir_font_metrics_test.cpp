// uir_font_metrics_test.cpp - the generated fonts measured through the font
// service: the UI font's cells and symbols, the columns the status and
// header labels line up on, and every text that must fit its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "uir_font_metrics_testing.h"
#include "uir_symbols.h"
#include "uir_texts.h"

namespace {

using uir_test::UiFonts;

constexpr std::uint8_t kBatteryCodes[] = {0x93, 0x98, 0x9B, 0x9C, 0x9D, 0x9E};

bool IsBattery(int c) {
  return std::count(std::begin(kBatteryCodes), std::end(kBatteryCodes), c) > 0;
}

std::uint32_t Width(const std::string& text, const TXT_FONT* pFont) {
  return TXT_GetStringWidth(text.c_str(), pFont);
}

// The characters of a text: bytes, or glyph numbers of its pairs.
std::vector<std::uint16_t> Characters(const char* pText, const TXT_FONT* pFont) {
  std::vector<std::uint16_t> characters;
  const auto* p = reinterpret_cast<const std::uint8_t*>(pText);
  if (TXT_GetFontType(pFont) != TXT_KOJAC_FONT) {
    for (; *p != 0; ++p) {
      if (*p != '\n') characters.push_back(*p);
    }
    return characters;
  }
  for (; p[0] != 0; p += 2) {
    if (p[0] != 0x0D || p[1] != 0x0A)
      characters.push_back(static_cast<std::uint16_t>((p[0] - 1) * 256 + p[1]));
  }
  return characters;
}

TEST(UiFontMetrics, TheUiFontHasFullHeightCellsAtMostEightWideAndDigitWideDigits) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  ASSERT_NE(pFont->pData, nullptr);
  EXPECT_LE(TXT_GetFontHeight(pFont), 12);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(TXT_GetCharHeight(static_cast<std::uint16_t>(c), pFont), TXT_GetFontHeight(pFont));
    EXPECT_LE(TXT_GetCharWidth(static_cast<std::uint16_t>(c), pFont), IsBattery(c) ? 16 : 8);
  }
  for (const char c : std::string("0123456789\x85")) {
    EXPECT_EQ(TXT_GetCharWidth(static_cast<std::uint8_t>(c), pFont), 6) << c;
  }
  EXPECT_EQ(Width(" ", pFont), 3u);
  EXPECT_EQ(Width(UIR_SYM_NARROW_BLANK_2, pFont), 2u);
  EXPECT_EQ(Width(UIR_SYM_NARROW_BLANK_1, pFont), 1u);
  // The readout initials leave the label at x 11 clear.
  for (const char* pInitial :
       {UIR_SYM_READOUT_M, UIR_SYM_READOUT_D, UIR_SYM_READOUT_C, UIR_SYM_READOUT_O}) {
    EXPECT_LE(Width(pInitial, pFont), 9u);
  }
  EXPECT_LE(Width(UIR_SYM_LOCK, pFont), 8u);  // the list's lock column, x 166 to 173
}

struct Label {
  const char* text;
  int blanks;
  const char* narrow;
};

// The status page rows: text, blanks, narrow blanks, then the colon.
const Label kStatusLabels[] = {
    {"Measurement", 16, "\x96\x95"},     {"Center Frequency", 9, "\x96"},
    {"Channel Bandwidth", 8, ""},        {"Span", 29, ""},
    {"Reference Level", 11, "\x96"},     {"Reference", 20, "\x96\x95"},
    {"Reference Offset", 10, ""},        {"RF Input Reference", 7, "\x95"},
    {"Resolution Bandwidth", 3, "\x96"}, {"Video Bandwidth", 11, "\x96"},
    {"Sweeptime", 20, "\x96"},           {"Trigger Mode", 16, "\x96"},
    {"Trigger Level", 15, "\x96"},       {"Trigger Delay", 15, "\x96"},
    {"Trace Mode", 19, "\x95"},          {"Detector", 22, "\x96\x95"},
    {"Measurement time", 9, "\x95"},     {"Measurement Time", 9, ""},
    {"Frequency", 20, "\x96"},           {"Cable", 27, "\x96\x95"},
    {"Cable Length", 16, "\x96"},
};

TEST(UiFontMetrics, TheColonsOfTheStatusRowsAndOfThePrintHeadersLineUp) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  std::uint32_t first = ~0u, last = 0;
  for (const Label& label : kStatusLabels) {
    const std::uint32_t colon =
        Width(label.text + std::string(label.blanks, ' ') + label.narrow, pFont);
    first = std::min(first, colon);
    last = std::max(last, colon);
  }
  EXPECT_LE(last - first, 2u) << "colons at x " << first << " to " << last;
  const std::uint32_t printed = Width("Printed at  \x96\x95", pFont);
  const std::uint32_t measured = Width("Measured at", pFont);
  EXPECT_LE(std::max(printed, measured) - std::min(printed, measured), 2u)
      << "Printed at " << printed << ", Measured at " << measured;
  std::printf("status colons at x %u to %u; header colons at x %u and %u\n", first, last, printed,
              measured);
}

TEST(UiFontMetrics, EveryMessageFitsItsBoxInEverySlot) {
  const UiFonts fonts;
  for (int slot = 0; slot < 9; ++slot) {
    const TXT_FONT* pFont = fonts.TextFont(slot);
    std::uint32_t widestMessage = 0, widestLine = 0, widestTitle = 0;
    for (const UIR_SHORT_MSG_TEXTS& message : UIR_ShortMessageTexts) {
      SCOPED_TRACE(std::to_string(message.hObj) + " slot " + std::to_string(slot));
      const std::uint32_t width = TXT_GetStringWidth(message.Text[slot], pFont);
      EXPECT_LE(width, 147u);
      widestMessage = std::max(widestMessage, width);
    }
    for (const UIR_MSG_BOX_TEXTS& box : UIR_MessageBoxTexts) {
      SCOPED_TRACE(std::to_string(box.hObj) + " slot " + std::to_string(slot));
      // The widest line: drawn from x 10 to 309, no line wraps.
      const std::uint32_t line = TXT_GetStringWidth(box.Text[slot], pFont);
      const std::uint32_t title = TXT_GetStringWidth(box.Title[slot], pFont);
      EXPECT_LE(line, 300u);
      EXPECT_LE(title, 320u);
      widestLine = std::max(widestLine, line);
      widestTitle = std::max(widestTitle, title);
    }
    std::printf("slot %d: widest short message %u of 147, box line %u of 300, title %u of 320\n",
                slot, widestMessage, widestLine, widestTitle);
  }
}

TEST(UiFontMetrics, ThePinAndListTextsFitTheirFields) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  // 29 blanks clear the attempts line they replace.
  EXPECT_GE(Width(std::string(29, ' '), pFont), Width("(attempts left: 0)", pFont));
  // Date and time in the list's time column, x 186 to 291 (digits are all 6 wide).
  EXPECT_LE(Width("28/08/2008 08:08:08", pFont), 106u);
}

TEST(UiFontMetrics, EveryTextCharacterHasAGlyphOfItsOwn) {
  const UiFonts fonts;
  for (int slot = 0; slot < 9; ++slot) {
    const TXT_FONT* pFont = fonts.TextFont(slot);
    // Code 0 shows the outline box that all codes without a glyph share.
    const std::uint8_t* pBox = TXT_GetCharBitmap(0, pFont).pRows;
    std::vector<const char*> texts;
    for (const auto& message : UIR_ShortMessageTexts) texts.push_back(message.Text[slot]);
    for (const auto& box : UIR_MessageBoxTexts) {
      texts.push_back(box.Text[slot]);
      texts.push_back(box.Title[slot]);
    }
    for (const char* pText : texts) {
      for (const std::uint16_t c : Characters(pText, pFont)) {
        EXPECT_NE(TXT_GetCharBitmap(c, pFont).pRows, pBox) << "slot " << slot << " code " << c;
      }
    }
  }
}

}  // namespace
