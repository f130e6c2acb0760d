// gdi_text.cpp - text in the active window: lines fitted to a width, placed
// by the justification, drawn glyph by glyph.
//
// One-byte fonts: a character is its byte, "\n" breaks the line. Two-byte
// fonts (TXT_KOJAC_FONT): a character is a byte pair b0, b1 with the code
// b0 x 256 + b1 - 256, the pair CR LF breaks the line, and codes 258 to 352
// are followed by 2 pixels of space. A line is fitted with the font
// library's TXT_FitStringToWidth; a line into which not even one character
// fits ends the text, so a too narrow width can never make the drawing loop.
#include <algorithm>
#include <array>
#include <cstddef>

#include "dis.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "wim.h"

namespace {

constexpr std::uint8_t kOneByteFont = 1;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint16_t kFirstSpacedCode = 258;
constexpr std::uint16_t kLastSpacedCode = 352;
constexpr int kSpacing = 2;
// Two-byte fonts leave this much room between lines.
constexpr int kTwoByteLineGap = 2;

struct gdi_TextFont {
  const TXT_FONT* pFont;
  bool twoByte;
  int height;
  int lineHeight;
};

gdi_TextFont gdi_GetTextFont(const TXT_FONT* pFont) {
  const bool twoByte = TXT_GetFontType(pFont) == TXT_KOJAC_FONT;
  const int height = TXT_GetFontHeight(pFont);
  return {pFont, twoByte, height, height + (twoByte ? kTwoByteLineGap : 0)};
}

bool gdi_IsKojacLineBreak(const std::uint8_t* s) {
  return s[0] == kCarriageReturn && s[1] == kLineFeed;
}

// The bytes of the line break at s, or 0 when there is none.
int gdi_LineBreakSize(const gdi_TextFont& font, const std::uint8_t* s) {
  if (font.twoByte) return gdi_IsKojacLineBreak(s) ? 2 : 0;
  return s[0] == kLineFeed ? 1 : 0;
}

// One fitted line of a text.
struct gdi_Line {
  const std::uint8_t* pStart;
  std::uint32_t count;  // bytes to draw
  std::uint32_t width;  // as the fit measured it
  int advance;          // line heights down to the next line
  const std::uint8_t* pNext;
};

// Fits the next line of the text at s into `width` pixels. False at the end
// of the text and when not even one character fits (a dangling first byte of
// a two-byte character included): the text ends there.
bool gdi_NextLine(const gdi_TextFont& font, const std::uint8_t* s, int width, gdi_Line* pLine) {
  if (s[0] == 0) return false;
  std::uint32_t count = 0;
  const std::uint32_t lineWidth =
      TXT_FitStringToWidth(reinterpret_cast<const char*>(s), font.pFont,
                           static_cast<std::uint32_t>(std::max(width, 0)), &count);
  // Every character is at least one pixel wide, so a width of 0 with text
  // before the next line break means that its first character did not fit.
  if (lineWidth == 0 && gdi_LineBreakSize(font, s) == 0) return false;
  const std::uint8_t* p = s + count;
  int breaks = 0;
  for (int size = gdi_LineBreakSize(font, p); size > 0; size = gdi_LineBreakSize(font, p)) {
    p += size;
    ++breaks;
  }
  // A line that ended at the width, not at a break, continues one line lower.
  const int advance = breaks > 0 ? breaks : (p[0] != 0 ? 1 : 0);
  *pLine = {s, count, lineWidth, advance, p};
  return true;
}

// Copies the line into the buffer, ended by 0.
void gdi_CopyLine(const gdi_TextFont& font, const gdi_Line& line,
                  std::array<char, BUF_LEN>& buffer) {
  const std::uint32_t endPos = line.count;
  IDB_ASSERT(endPos < BUF_LEN);
  if (font.twoByte) {
    IDB_ASSERT((endPos % 2) == 0);
    std::uint32_t i = 0;
    for (; i < endPos; i += 2) {
      IDB_ASSERT(i <= endPos);
      buffer[i] = static_cast<char>(line.pStart[i]);
      buffer[i + 1] = static_cast<char>(line.pStart[i + 1]);
    }
  } else {
    std::copy_n(line.pStart, endPos, buffer.begin());
  }
  buffer[endPos] = '\0';
}

std::uint8_t gdi_GlyphMode() { return gdr_GreyText() ? GDI_GLYPHS_GREY : GDI_GLYPHS_NORMAL; }

void gdi_DrawLineGlyphs(const gdi_TextFont& font, const gdi_Line& line, int x, int y) {
  if (line.count == 0) return;  // an empty line only takes room
  std::array<char, BUF_LEN> buffer{};
  gdi_CopyLine(font, line, buffer);
  GDI_DrawGlyphs(buffer.data(), font.pFont, static_cast<std::int16_t>(x),
                 static_cast<std::int16_t>(y), gdi_GlyphMode());
}

// Number of line heights from the first line's row to the last drawn line's
// row, plus one: the rows a text takes in `width`.
int gdi_CountLineRows(const gdi_TextFont& font, const std::uint8_t* s, int width) {
  int row = 0;
  int lastRow = 0;
  for (gdi_Line line{}; gdi_NextLine(font, s, width, &line); s = line.pNext) {
    lastRow = row;
    row += line.advance;
  }
  return lastRow + 1;
}

}  // namespace

void GDI_DrawText(std::int16_t x, std::int16_t y, const char* pString) {
  IDB_ASSERT(pString != NULL);
  const gdi_TextFont font = gdi_GetTextFont(WIM_GetActiveWindowFont());
  const int windowWidth = WIM_GetActiveWindowWidth();
  const int windowHeight = WIM_GetActiveWindowHeight();
  const int fontHeight = font.height;
  const int xCoord = gdi_GetWindowDisplayX() + x;
  int yCoord = gdi_GetWindowDisplayY() + y - TXT_GetFontBaseline(font.pFont);

  const auto* s = reinterpret_cast<const std::uint8_t*>(pString);
  for (gdi_Line line{}; gdi_NextLine(font, s, windowWidth - x, &line); s = line.pNext) {
    const int length = static_cast<int>(line.width);
    DIS_SetDrawColor(WIM_GetActiveWindowTextColor());
    IDB_ASSERT(xCoord >= gdi_GetWindowDisplayX());
    IDB_ASSERT((xCoord + length) <= (gdi_GetWindowDisplayX() + windowWidth));
    IDB_ASSERT(yCoord >= gdi_GetWindowDisplayY());
    IDB_ASSERT((yCoord + fontHeight) <= (gdi_GetWindowDisplayY() + windowHeight));
    gdi_DrawLineGlyphs(font, line, xCoord, yCoord);
    yCoord -= line.advance * font.lineHeight;
  }
}

void GDI_DrawTextInArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        const char* pString) {
  IDB_ASSERT(pString != NULL);
  // Coordinates are inclusive: the area's far corner lies inside the window.
  IDB_ASSERT(x2 < WIM_GetActiveWindowWidth());
  IDB_ASSERT(y2 < WIM_GetActiveWindowHeight());
  const gdi_TextFont font = gdi_GetTextFont(WIM_GetActiveWindowFont());
  const int fontHeight = font.height;
  const int areaX = gdi_GetWindowDisplayX() + x1;
  const int areaY = gdi_GetWindowDisplayY() + y1;
  const int areaWidth = x2 - x1 + 1;
  const int areaHeight = y2 - y1 + 1;
  const auto* s = reinterpret_cast<const std::uint8_t*>(pString);
  const GDR_JUSTIFICATION justification = GDR_GetJustification();

  int yCoord = areaY;
  switch (justification.vertical) {
    case GDR_VJUSTIFICATION_TOP:
      yCoord = gdi_GetWindowDisplayY() + y2 - fontHeight + 1;
      break;
    case GDR_VJUSTIFICATION_BOTTOM:
      // The last line sits on the bottom row; the lines above it run down to it.
      yCoord = areaY + (gdi_CountLineRows(font, s, areaWidth) - 1) * font.lineHeight;
      break;
    case GDR_VJUSTIFICATION_CENTERED:
      yCoord = areaY + (areaHeight - fontHeight) / 2;
      break;
    default:
      IDB_FATAL("wrong vertical justfication");
  }

  // Once, before the first line: clearing per line would wipe the lines
  // already drawn.
  if (s[0] != 0 && gdr_AreaClear()) GDI_DrawFilledRectangle(x1, y1, x2, y2);

  for (gdi_Line line{}; gdi_NextLine(font, s, areaWidth, &line); s = line.pNext) {
    const int length = static_cast<int>(line.width);
    int xCoord = areaX;
    switch (justification.horizontal) {
      case GDR_HJUSTIFICATION_LEFT:
        break;
      case GDR_HJUSTIFICATION_RIGHT:
        xCoord = areaX + areaWidth - length;
        break;
      case GDR_HJUSTIFICATION_CENTERED:
        xCoord = areaX + (areaWidth - length) / 2;
        break;
      default:
        IDB_FATAL("wrong horizontal justfication");
    }
    const bool aboveArea = (yCoord + fontHeight) > (areaY + areaHeight);
    if (!(justification.vertical == GDR_VJUSTIFICATION_BOTTOM && aboveArea)) {
      DIS_SetDrawColor(WIM_GetActiveWindowTextColor());
      IDB_ASSERT(xCoord >= areaX);
      IDB_ASSERT((xCoord + length) <= (areaX + areaWidth));
      IDB_ASSERT(yCoord >= areaY);
      IDB_ASSERT((yCoord + fontHeight) <= (areaY + areaHeight));
      gdi_DrawLineGlyphs(font, line, xCoord, yCoord);
    }
    yCoord -= line.advance * font.lineHeight;
  }
}

void GDI_DrawGlyphs(const char* pString, const TXT_FONT* pFont, std::int16_t x, std::int16_t y,
                    std::uint8_t mode) {
  IDB_ASSERT(pString != NULL);
  const auto* s = reinterpret_cast<const std::uint8_t*>(pString);
  DIS_SetBitmapRow(y, TXT_GetCharHeight(s[0], pFont));
  const std::uint8_t fontType = TXT_GetFontType(pFont);
  if (const WIM_DRAW_OBSERVER* pObserver = WIM_GetDrawObserver(); pObserver && pObserver->pfGlyphs) {
    std::size_t length = 0;
    if (fontType == kOneByteFont) {
      while (s[length] != 0) ++length;
    } else {
      while (s[length] != 0 && s[length + 1] != 0) length += 2;
    }
    const std::uint16_t hWindow = WIM_GetActiveWindow();
    const std::uint8_t color = hWindow != WIM_NO_WINDOW ? WIM_GetActiveWindowTextColor() : 0;
    pObserver->pfGlyphs(hWindow, x, y, pString, length, pFont, color, gdr_GreyText());
  }
  int xCoord = x;
  // The glyph format the display driver draws is the font's bitmap with its
  // two header bytes (width, height) in front of the rows.
  const auto draw = [&](std::uint16_t code) {
    const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(code, pFont);
    DIS_DrawBitmap(static_cast<std::int16_t>(xCoord), bitmap.pRows - 2, mode);
    xCoord += bitmap.width;
  };
  if (fontType == kOneByteFont) {
    for (std::uint32_t i = 0; s[i] != 0; ++i) {
      IDB_ASSERT(pString[i] != '\n');
      draw(s[i]);
    }
    return;
  }
  IDB_ASSERT(fontType == TXT_KOJAC_FONT);
  // Pair by pair; a first byte without its second ends the line.
  for (std::uint32_t i = 0; s[i] != 0 && s[i + 1] != 0; i += 2) {
    IDB_ASSERT_MSG(!gdi_IsKojacLineBreak(s + i), "!TXT_IsKojacCarriageReturn( pString, i)");
    const auto code = static_cast<std::uint16_t>(s[i] * 256 + s[i + 1] - 256);
    draw(code);
    if (code >= kFirstSpacedCode && code <= kLastSpacedCode) xCoord += kSpacing;
  }
}
