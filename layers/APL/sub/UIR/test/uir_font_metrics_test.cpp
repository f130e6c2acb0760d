// uir_font_metrics_test.cpp - the generated fonts measured through the font
// service: the UI font's cells and symbols, the columns the status and
// header labels line up on, and every text that must fit its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "uir_font_metrics_testing.h"
#include "uir_page_labels.h"
#include "uir_symbols.h"
#include "uir_texts.h"

namespace {

using uir_test::UiFonts;

// The battery symbols and the root-hertz unit are wider than a letter.
constexpr std::uint8_t kWideCodes[] = {0x93, 0x98, 0x9B, 0x9C, 0x9D, 0x9E, 0xB6};
constexpr std::uint8_t kMinusGlyph = 168;  // the sign of the level labels

bool IsWide(int c) { return std::count(std::begin(kWideCodes), std::end(kWideCodes), c) > 0; }

// The ink of a glyph as rows of '#' and '.', top row first.
std::vector<std::string> Picture(std::uint16_t c, const TXT_FONT* pFont) {
  const TXT_CHAR_BITMAP glyph = TXT_GetCharBitmap(c, pFont);
  const int rowBytes = (glyph.width + 7) / 8;
  std::vector<std::string> rows;
  for (int y = 0; y < glyph.height; ++y) {
    std::string row;
    for (int x = 0; x < glyph.width; ++x) {
      const std::uint8_t byte = glyph.pRows[y * rowBytes + x / 8];
      row += (byte >> (x % 8)) & 1 ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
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
    EXPECT_LE(TXT_GetCharWidth(static_cast<std::uint16_t>(c), pFont), IsWide(c) ? 16 : 8);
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

// The rows and columns that hold ink in a picture.
struct Ink {
  std::vector<int> rows;
  int first = 99, last = -1;
};

Ink InkOf(const std::vector<std::string>& picture) {
  Ink ink;
  for (int y = 0; y < static_cast<int>(picture.size()); ++y) {
    const auto& row = picture[static_cast<std::size_t>(y)];
    if (row.find('#') == std::string::npos) continue;
    ink.rows.push_back(y);
    ink.first = std::min(ink.first, static_cast<int>(row.find('#')));
    ink.last = std::max(ink.last, static_cast<int>(row.rfind('#')));
  }
  return ink;
}

// The level labels put glyph 168 where "%+.0f" put its '-': a digit-wide
// bar in the hyphen's row, over the digits' columns.
TEST(UiFontMetrics, TheLevelLabelsMinusIsADigitWideBarAtTheHyphensRow) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  const Ink minus = InkOf(Picture(kMinusGlyph, pFont));
  const Ink hyphen = InkOf(Picture('-', pFont));
  EXPECT_EQ(TXT_GetCharWidth(kMinusGlyph, pFont), TXT_GetCharWidth('0', pFont));
  EXPECT_EQ(minus.rows, hyphen.rows);
  Ink digits;
  for (char c = '0'; c <= '9'; ++c) {
    const Ink digit = InkOf(Picture(static_cast<std::uint8_t>(c), pFont));
    digits.first = std::min(digits.first, digit.first);
    digits.last = std::max(digits.last, digit.last);
  }
  EXPECT_EQ(minus.first, digits.first);
  EXPECT_EQ(minus.last, digits.last);
  // The plus place of the labels is the blank digit place.
  EXPECT_TRUE(InkOf(Picture(0x85, pFont)).rows.empty());
}

// The trace indicator draws a trace's status flag (1: the sweep reports an
// overload or an uncalibrated state) as that code of the UI font: a mark of
// its own, not the outline box of the codes without a glyph (code 0).
TEST(UiFontMetrics, TheTraceStatusFlagHasASymbolOfItsOwn) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  constexpr std::uint16_t kStatusFlag = 1;
  EXPECT_NE(TXT_GetCharBitmap(kStatusFlag, pFont).pRows, TXT_GetCharBitmap(0, pFont).pRows);
  const Ink ink = InkOf(Picture(kStatusFlag, pFont));
  EXPECT_FALSE(ink.rows.empty());
  // Inside the 12 x 12 status window from its text position (0, 2).
  EXPECT_LE(TXT_GetCharWidth(kStatusFlag, pFont), 12u);
}

// The per-hertz unit of volts ends in glyph 0xB6, the root of hertz, not
// the Latin-1 pilcrow.
TEST(UiFontMetrics, TheRootHertzGlyphIsWiderThanALetter) {
  const UiFonts fonts;
  EXPECT_GT(TXT_GetCharWidth(0xB6, fonts.Font(0)), 8);
}

// The glyph number of a character in a two-byte font slot (0 Japanese).
std::uint16_t KojacGlyph(int slot, char32_t codePoint) {
  for (const UIR_KOJAC_CODE& code : UIR_KojacCodeTables[static_cast<std::size_t>(slot)]) {
    if (code.codePoint == codePoint) return code.glyph;
  }
  ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<std::uint32_t>(codePoint);
  return 0;
}

// "の設" of the factory-defaults text: the kana and the Han character come
// from one design, so the paper between their inks is no wider than
// between two Han characters ("時設" of its title).
TEST(UiFontMetrics, TheJapaneseKanaSitInTheCellAsTheHanDo) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(3);
  const auto gap = [&](char32_t left, char32_t right) {
    const Ink a = InkOf(Picture(KojacGlyph(0, left), pFont));
    const Ink b = InkOf(Picture(KojacGlyph(0, right), pFont));
    return (TXT_GetCharWidth(KojacGlyph(0, left), pFont) - 1 - a.last) + b.first;
  };
  EXPECT_LE(gap(U'\u306E', U'\u8A2D'), gap(U'\u6642', U'\u8A2D') + 1);
}

// The x at which a label's colon starts.
std::uint32_t ColonAt(const char* pLabel, const TXT_FONT* pFont) {
  const std::string label(pLabel);
  return Width(label.substr(0, label.find(':')), pFont);
}

// The rows of the status pages, and of the setup page.
const char* const kStatusLabels[] = {
    uir_labels::kMeasurement,         uir_labels::kCenterFrequency,
    uir_labels::kChannelBandwidth,    uir_labels::kSpan,
    uir_labels::kReferenceLevel,      uir_labels::kReference,
    uir_labels::kReferenceOffset,     uir_labels::kRFInputReference,
    uir_labels::kResolutionBandwidth, uir_labels::kVideoBandwidth,
    uir_labels::kSweeptime,           uir_labels::kTriggerMode,
    uir_labels::kTriggerLevel,        uir_labels::kTriggerDelay,
    uir_labels::kTraceMode,           uir_labels::kDetector,
    uir_labels::kMeasurementTimeTdma, uir_labels::kMeasurementTime,
    uir_labels::kFrequency,           uir_labels::kCable,
    uir_labels::kCableLength,
};
const char* const kSetupLabels[] = {
    uir_labels::kModelNumber,      uir_labels::kSerialNumber,     uir_labels::kSoftwareVersion,
    uir_labels::kCalibrationDate,  uir_labels::kPrinterBaudrate,  uir_labels::kPrinterType,
    uir_labels::kPincodeProtection, uir_labels::kDisplayContrast, uir_labels::kBacklightLevel,
    uir_labels::kAutoPowerDown,    uir_labels::kLanguage,         uir_labels::kDateFormat,
};

TEST(UiFontMetrics, TheColonsOfTheStatusAndSetupRowsShareOneColumn) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  for (const auto& page : {std::vector<const char*>(std::begin(kStatusLabels), std::end(kStatusLabels)),
                           std::vector<const char*>(std::begin(kSetupLabels), std::end(kSetupLabels))}) {
    const std::uint32_t column = ColonAt(page.front(), pFont);
    for (const char* pLabel : page) EXPECT_EQ(ColonAt(pLabel, pFont), column) << pLabel;
  }
}

// The header leads as the system services test reads them from ISC.
TEST(UiFontMetrics, TheColonsOfThePrintHeaderLinesShareOneColumn) {
  const UiFonts fonts;
  const TXT_FONT* pFont = fonts.Font(0);
  EXPECT_EQ(ColonAt("Printed at  \x95: ", pFont), ColonAt("Measured at: ", pFont));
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
