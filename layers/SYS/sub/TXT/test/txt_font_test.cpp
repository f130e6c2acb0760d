// Tests of the bitmap fonts on a small font directory built here.
#include <cstdint>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "txt.h"
#include "txt_font_testing.h"

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

namespace {

using txt_test::BuildDirectory;
using txt_test::BuildFont;
using txt_test::Bytes;
using txt_test::FontLayout;
using txt_test::Glyph;
using txt_test::PutU16;
using txt_test::PutU32;

Glyph Blank(std::uint8_t width, std::uint8_t height) {
  return {width, height, Bytes(height * ((width + 7u) / 8u), 0)};
}

// Font 0: one-byte, id 7. Widths: 5 by default, blank 3, tab 7, 'W' 10, 'i' 2.
// 'A' is 5 x 3 with pixels (0,0), (1,1), (4,1), (2,2); 'W' has (0,0) and (9,0).
FontLayout LatinFont() {
  return {7, 1, 2, 0, 10, 8, 128,
          {Blank(5, 10), Blank(3, 10), Blank(7, 10), {5, 3, {0x01, 0x12, 0x04}},
           {10, 2, {0x01, 0x02, 0x00, 0x00}}, Blank(2, 10)},
          {{' ', 1}, {'\t', 2}, {'A', 3}, {'W', 4}, {'i', 5}}};
}

// Font 1: two-byte, id 9, 400 glyphs of width 12; glyph 300 is 6 wide.
FontLayout KojacFont() {
  return {9, TXT_KOJAC_FONT, 0, 1, 12, 10, 400, {Blank(12, 12), Blank(6, 12)}, {{300, 1}}};
}

// Font 2: one-byte, id 8, same height and style as font 0, all widths 4.
FontLayout SecondLatinFont() { return {8, 1, 3, 0, 10, 8, 128, {Blank(4, 10)}, {}}; }

class TxtFontTest : public testing::Test {
 protected:
  TxtFontTest()
      : data_(BuildDirectory(
            {BuildFont(LatinFont()), BuildFont(KojacFont()), BuildFont(SecondLatinFont())})),
        directory_{data_.data(), static_cast<std::uint32_t>(data_.size())},
        latin_(TXT_GetFont(0, &directory_)),
        kojac_(TXT_GetFont(1, &directory_)) {}

  Bytes data_;
  TXT_FONT_DIRECTORY directory_;
  TXT_FONT latin_;
  TXT_FONT kojac_;
};

// --- Directory and header ------------------------------------------------------------

TEST_F(TxtFontTest, HeaderFields) {
  EXPECT_EQ(TXT_GetFontId(&latin_), 7);
  EXPECT_EQ(TXT_GetFontType(&latin_), 1);
  EXPECT_EQ(TXT_GetFontAttribute(&latin_), 2);
  EXPECT_EQ(TXT_GetFontStyle(&latin_), 0);
  EXPECT_EQ(TXT_GetFontHeight(&latin_), 10);
  EXPECT_EQ(TXT_GetFontBaseline(&latin_), 8);
  EXPECT_EQ(TXT_GetFontType(&kojac_), TXT_KOJAC_FONT);
  EXPECT_EQ(TXT_GetFontId(&kojac_), 9);
}

TEST_F(TxtFontTest, FindFontMatchesHeightStyleAttributeAndId) {
  struct Case {
    std::uint8_t id, attribute, height, style;
    std::int32_t status;
    std::uint8_t foundId;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 0, 7},   // id 0 and attribute 0 take the first match
      {8, 0, 10, 0, 0, 8},
      {0, 3, 10, 0, 0, 8},
      {9, 0, 12, 1, 0, 9},
      {7, 3, 10, 0, 1, 0},   // id and attribute of different fonts
      {0, 0, 11, 0, 1, 0},
      {0, 0, 10, 1, 1, 0},
  };
  for (const Case& c : cases) {
    std::int32_t status = 77;
    const TXT_FONT font = TXT_FindFont(&directory_, c.id, c.attribute, c.height, c.style, &status);
    EXPECT_EQ(status, c.status) << int{c.id} << "/" << int{c.attribute} << "/" << int{c.height};
    if (c.status == 0) {
      EXPECT_EQ(TXT_GetFontId(&font), c.foundId);
    } else {
      EXPECT_EQ(font.pData, nullptr);
    }
  }
}

TEST_F(TxtFontTest, RefusesMissingArguments) {
  std::int32_t status = 0;
  EXPECT_ASSERTION(TXT_GetFont(0, nullptr), "pDirectory != NULL");
  EXPECT_ASSERTION(TXT_FindFont(nullptr, 0, 0, 10, 0, &status), "pDirectory != NULL");
  EXPECT_ASSERTION(TXT_FindFont(&directory_, 0, 0, 10, 0, nullptr), "pStatus != NULL");
  EXPECT_ASSERTION(TXT_GetFontHeight(nullptr), "pFont != NULL");
  // The "no font" of a failed search names itself rather than being read.
  const TXT_FONT none = TXT_FindFont(&directory_, 0, 0, 99, 0, &status);
  EXPECT_ASSERTION(TXT_GetFontHeight(&none), "font 0: no font header");
}

// --- Bad font data ------------------------------------------------------------------

TEST_F(TxtFontTest, RefusesFontIndicesAndOffsetsOutsideTheDirectory) {
  EXPECT_ASSERTION(TXT_GetFont(3, &directory_), "font 3: the directory holds 3 fonts");
  Bytes bad = data_;
  PutU32(bad, 4 + 4, static_cast<std::uint32_t>(bad.size()) - 4);  // font 1 at the last 4 bytes
  const TXT_FONT_DIRECTORY badDirectory{bad.data(), static_cast<std::uint32_t>(bad.size())};
  EXPECT_ASSERTION(TXT_GetFont(1, &badDirectory), "font 1: offset");
  const TXT_FONT_DIRECTORY cut{data_.data(), 10};  // the offset table ends after font 0
  EXPECT_ASSERTION(TXT_GetFont(1, &cut), "font 1: offset table beyond the directory's 10 bytes");
  const TXT_FONT_DIRECTORY empty{data_.data(), 3};
  EXPECT_ASSERTION(TXT_GetFont(0, &empty), "font directory of 3 bytes has no header");
}

TEST_F(TxtFontTest, RefusesCharacterTablesAndBitmapsOutsideTheFont) {
  Bytes bad = data_;
  const std::size_t font0 = 4 + 4 * 3;
  PutU16(bad, font0 + 6, 60000);  // more characters than the data holds
  const TXT_FONT_DIRECTORY badCount{bad.data(), static_cast<std::uint32_t>(bad.size())};
  EXPECT_ASSERTION(TXT_GetFont(0, &badCount), "font 0 (id 7): table of 60000 characters");

  bad = data_;
  PutU16(bad, font0 + 8 + 2 * 'A', 0xFFF0);
  const TXT_FONT_DIRECTORY badOffset{bad.data(), static_cast<std::uint32_t>(bad.size())};
  const TXT_FONT badFont = TXT_GetFont(0, &badOffset);
  EXPECT_ASSERTION(TXT_GetCharWidth('A', &badFont), "font 0 (id 7): character 65 at offset");

  // A directory of font 0 alone, cut within the bitmap of 'i', the last glyph.
  const Bytes single = BuildDirectory({BuildFont(LatinFont())});
  const TXT_FONT_DIRECTORY cut{single.data(), static_cast<std::uint32_t>(single.size()) - 1};
  const TXT_FONT cutFont = TXT_GetFont(0, &cut);
  EXPECT_EQ(TXT_GetCharWidth('A', &cutFont), 5);
  EXPECT_ASSERTION(TXT_GetCharWidth('i', &cutFont), "font 0 (id 7): bitmap of character 105");
}

TEST_F(TxtFontTest, RefusesEmptyBitmaps) {
  FontLayout layout = LatinFont();
  layout.glyphs[3].width = 0;
  layout.glyphs[4].height = 0;
  const Bytes bad = BuildDirectory({BuildFont(layout)});
  const TXT_FONT_DIRECTORY directory{bad.data(), static_cast<std::uint32_t>(bad.size())};
  const TXT_FONT font = TXT_GetFont(0, &directory);
  EXPECT_ASSERTION(TXT_GetCharBitmap('A', &font), "charBitmap->width != 0");
  EXPECT_ASSERTION(TXT_GetCharBitmap('W', &font), "charBitmap->height != 0");
}

// --- The whole-directory check -------------------------------------------------------

// Each fault the readers above stop on, found by the check at once, with
// the font and character it lies in; a sound directory gives its number
// of fonts.
TEST_F(TxtFontTest, TheDirectoryCheckFindsTheFirstFaultAndItsPlace) {
  const std::size_t font0 = 4 + 4 * 3;
  auto changed = [&](auto change) {
    Bytes bytes = data_;
    change(bytes);
    return bytes;
  };
  FontLayout emptyGlyph = LatinFont();
  emptyGlyph.glyphs[3].width = 0;
  const Bytes single = BuildDirectory({BuildFont(LatinFont())});
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint32_t size;  // 0: all of them
    TXT_FONT_FAULT fault;
    std::uint16_t font;
    std::uint16_t character;
  };
  const Case cases[] = {
      {"sound", data_, 0, TXT_FONT_FAULT::NONE, 3, 0},
      {"three bytes", data_, 3, TXT_FONT_FAULT::NO_DIRECTORY_HEADER, 0, 0},
      {"offsets cut off", data_, 10, TXT_FONT_FAULT::OFFSET_TABLE_OUTSIDE, 0, 0},
      {"font 1 in the last 4 bytes",
       changed([](Bytes& b) { PutU32(b, 4 + 4, static_cast<std::uint32_t>(b.size()) - 4); }), 0,
       TXT_FONT_FAULT::FONT_OUTSIDE, 1, 0},
      {"60000 characters", changed([&](Bytes& b) { PutU16(b, font0 + 6, 60000); }), 0,
       TXT_FONT_FAULT::CHARACTER_TABLE_OUTSIDE, 0, 0},
      {"'A' far outside", changed([&](Bytes& b) { PutU16(b, font0 + 8 + 2 * 'A', 0xFFF0); }), 0,
       TXT_FONT_FAULT::BITMAP_OUTSIDE, 0, 'A'},
      {"'A' 0 pixels wide", BuildDirectory({BuildFont(emptyGlyph)}), 0,
       TXT_FONT_FAULT::EMPTY_BITMAP, 0, 'A'},
      {"cut within the bitmap of 'i'", single, static_cast<std::uint32_t>(single.size()) - 1,
       TXT_FONT_FAULT::BITMAP_OUTSIDE, 0, 'i'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TXT_FONT_DIRECTORY directory{
        c.bytes.data(), c.size != 0 ? c.size : static_cast<std::uint32_t>(c.bytes.size())};
    const TXT_DIRECTORY_CHECK check = TXT_CheckFontDirectory(&directory);
    EXPECT_EQ(check.fault, c.fault) << TXT_FontFaultText(check.fault);
    EXPECT_EQ(check.font, c.font);
    EXPECT_EQ(check.character, c.character);
  }
}

// --- Characters ----------------------------------------------------------------------

TEST_F(TxtFontTest, CharacterBitmapsAndMetrics) {
  const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap('A', &latin_);
  EXPECT_EQ(bitmap.width, 5);
  EXPECT_EQ(bitmap.height, 3);
  EXPECT_THAT(std::vector<std::uint8_t>(bitmap.pRows, bitmap.pRows + 3),
              testing::ElementsAre(0x01, 0x12, 0x04));
  EXPECT_EQ(TXT_GetCharWidth('W', &latin_), 10);
  EXPECT_EQ(TXT_GetCharHeight('W', &latin_), 2);
  EXPECT_EQ(TXT_GetCharWidth(127, &latin_), 5);
  EXPECT_EQ(TXT_GetCharWidth(300, &kojac_), 6);
  EXPECT_ASSERTION(TXT_GetCharBitmap(128, &latin_), "character < pFont->nrOfCharacters");
}

// --- Strings ------------------------------------------------------------------------

// Two-byte texts: glyph number g is the bytes (g / 256 + 1, g % 256).
constexpr char kKojacText[] = {1, 'A', 2, 2, 13, 10, 1, 'A', 0};  // 65, 258 | 65

TEST_F(TxtFontTest, StringWidthIsTheWidestLine) {
  EXPECT_EQ(TXT_GetStringWidth("", &latin_), 0u);
  EXPECT_EQ(TXT_GetStringWidth("AB", &latin_), 10u);
  EXPECT_EQ(TXT_GetStringWidth("AB\nWWW\ni", &latin_), 30u);
  EXPECT_EQ(TXT_GetStringWidth("A\tB", &latin_), 17u);
  EXPECT_EQ(TXT_GetStringWidth("A B", &latin_), 13u);
  // 12 + (12 + 2 for glyph 258) on the first line, 12 on the second.
  EXPECT_EQ(TXT_GetStringWidth(kKojacText, &kojac_), 26u);
  const char glyph352[] = {2, 0x60, 2, 0x61, 0};  // 352 spaced, 353 not
  EXPECT_EQ(TXT_GetStringWidth(glyph352, &kojac_), 26u);
  const char odd[] = {1, 'A', 1, 0};  // the dangling byte is no character
  EXPECT_EQ(TXT_GetStringWidth(odd, &kojac_), 12u);
  EXPECT_ASSERTION(TXT_GetStringWidth(nullptr, &latin_), "pString != NULL");
  EXPECT_ASSERTION(TXT_GetStringWidth("A", nullptr), "pFont != NULL");
}

struct FitCase {
  const char* text;
  std::uint32_t width;
  std::uint32_t fitted;
  std::uint32_t count;
};

TEST_F(TxtFontTest, FitOneByteStringsBreaksAfterBlanks) {
  const FitCase cases[] = {
      {"ABCDEFG", 12, 10, 1},  // no blank: one byte
      {"AB CD", 20, 18, 3},    // "AB C" fits, the count ends after the blank
      {"AB\tCD", 20, 18, 3},   // a tab counts as a blank
      {"ABCD E", 21, 20, 5},   // the blank itself does not fit: it is included
      {"AB CD", 100, 23, 5},
      {"AB\nCD", 100, 10, 2},  // the line ends at the line feed
      {"WA", 4, 0, 1},         // not even the first character fits
      {"", 10, 0, 0},
  };
  for (const FitCase& c : cases) {
    std::uint32_t count = 77;
    EXPECT_EQ(TXT_FitStringToWidth(c.text, &latin_, c.width, &count), c.fitted)
        << '"' << c.text << "\" in " << c.width;
    EXPECT_EQ(count, c.count) << '"' << c.text << "\" in " << c.width;
  }
}

TEST_F(TxtFontTest, FitTwoByteStringsPairByPair) {
  const FitCase cases[] = {
      {kKojacText, 20, 12, 2},   // glyph 258 needs 14 more
      {kKojacText, 26, 26, 4},   // stops at the line break
      {kKojacText, 100, 26, 4},
      {kKojacText, 11, 0, 0},
  };
  for (const FitCase& c : cases) {
    std::uint32_t count = 77;
    EXPECT_EQ(TXT_FitStringToWidth(c.text, &kojac_, c.width, &count), c.fitted) << c.width;
    EXPECT_EQ(count, c.count) << c.width;
  }
  std::uint32_t count = 0;
  EXPECT_ASSERTION(TXT_FitStringToWidth("A", &latin_, 10, nullptr), "pPosition != NULL");
  EXPECT_ASSERTION(TXT_FitStringToWidth(nullptr, &latin_, 10, &count), "pString != NULL");
}

// --- Rendering ----------------------------------------------------------------------

std::vector<std::pair<std::int32_t, std::int32_t>> sPixels;

void CollectPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
  EXPECT_EQ(colour, 0);
  sPixels.emplace_back(x, y);
}

using Pixels = std::vector<std::pair<std::int32_t, std::int32_t>>;

Pixels Render(std::uint16_t character, const TXT_FONT* font, std::int32_t firstBit,
              std::int32_t firstRow, std::int32_t lastBit, std::int32_t lastRow) {
  sPixels.clear();
  TXT_RenderCharacter(character, font, firstBit, firstRow, lastBit, lastRow, CollectPixel);
  return sPixels;
}

TEST_F(TxtFontTest, RenderCallsBackForSetPixelsRowByRow) {
  EXPECT_EQ(Render('A', &latin_, 0, 0, 7, 2), (Pixels{{0, 0}, {1, 1}, {4, 1}, {2, 2}}));
  EXPECT_EQ(Render('A', &latin_, 1, 1, 4, 1), (Pixels{{1, 1}, {4, 1}}));
  EXPECT_EQ(Render('A', &latin_, 2, 0, 1, 2), Pixels{});  // empty range
  // Wider than 8 pixels: the second byte of the row serves bits 8 to 15.
  EXPECT_EQ(Render('W', &latin_, 0, 0, 15, 1), (Pixels{{0, 0}, {9, 0}}));
  // Ranges beyond the bitmap are cut to it.
  EXPECT_EQ(Render('A', &latin_, -5, -3, INT32_MAX, INT32_MAX),
            (Pixels{{0, 0}, {1, 1}, {4, 1}, {2, 2}}));
  EXPECT_ASSERTION(TXT_RenderCharacter('A', &latin_, 0, 0, 7, 2, nullptr),
                   "pCallBackFunction != NULL");
  EXPECT_ASSERTION(TXT_RenderCharacter('A', nullptr, 0, 0, 7, 2, CollectPixel), "pFont != NULL");
}

}  // namespace
