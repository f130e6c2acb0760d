// txt.h - bitmap fonts.
//
// Fonts come from font-directory stores loaded into memory. A directory and
// a font are views of those bytes that also carry how many bytes there are,
// so that every offset read from the data is checked against the data's
// size: bad data stops the firmware with an assertion that names the font,
// never with a read out of bounds.
//
// Byte layout (all multi-byte fields little-endian, offsets from the first
// byte of the block):
//   directory: bytes 0-1 not used, 2-3 number of fonts, from byte 4 one
//              32-bit offset per font, measured from the directory's start;
//   font:      0 font id, 1 type, 2 attribute, 3 style, 4 line height,
//              5 baseline, 6-7 number of characters, from byte 8 one 16-bit
//              bitmap offset per character, measured from the font's start;
//   bitmap:    width (not 0), height (not 0), then height rows of
//              (width + 7) / 8 bytes; bit b of byte j of a row is pixel
//              8j + b from the left edge.
//
// Two-byte fonts (type TXT_KOJAC_FONT) take two bytes per character: the
// glyph number is (first byte - 1) x 256 + second byte, and the pair 13, 10
// is a line break. In one-byte fonts a character is its byte and the byte
// 10 is a line break.
#pragma once

#include <cstdint>

#include "kvx_types.h"

inline constexpr std::uint8_t TXT_KOJAC_FONT = 4;

// A font directory: its bytes as loaded and their number.
struct TXT_FONT_DIRECTORY {
  const std::uint8_t* pData;
  std::uint32_t size;
};

// A font inside a directory's data: pData is its first byte, size the bytes
// from there to the end of the data, index its place in the directory. A
// font with pData null is no font (what TXT_FindFont gives when none matches).
struct TXT_FONT {
  const std::uint8_t* pData;
  std::uint32_t size;
  std::uint16_t index;
};

// The bitmap of one character: pRows holds height rows of (width + 7) / 8 bytes.
struct TXT_CHAR_BITMAP {
  std::uint8_t width;
  std::uint8_t height;
  const std::uint8_t* pRows;
};

// Receives one set pixel of a rendered character: (bit, row, colour 0).
using TXT_PIXEL_FUNCTION = void (*)(std::int32_t x, std::int32_t y, std::int32_t colour);

// Phases of the sub.
void TXT_Init();
void TXT_Startup();
void TXT_Background();
CONTROL_TYPE TXT_Calibrate(CONTROL_TYPE control);
void TXT_Shutdown();

// What TXT_CheckFontDirectory finds in a directory: every font sound, or
// the first fault, in the order the fonts and their characters lie.
enum class TXT_FONT_FAULT : std::uint8_t {
  NONE,
  NO_DIRECTORY_HEADER,      // fewer than the 4 bytes of the directory's header
  OFFSET_TABLE_OUTSIDE,     // the font offsets run past the directory's end
  FONT_OUTSIDE,             // a font's header lies beyond the directory's end
  CHARACTER_TABLE_OUTSIDE,  // a font's character table runs past the end
  BITMAP_OUTSIDE,           // a character's bitmap lies beyond the end
  EMPTY_BITMAP,             // a character's bitmap is 0 pixels wide or high
};
struct TXT_DIRECTORY_CHECK {
  TXT_FONT_FAULT fault;
  std::uint16_t font;       // the font the fault lies in; with none, the number of fonts
  std::uint16_t character;  // the character, for the bitmap faults
};

// Checks every font of the directory and every character's bitmap against
// the directory's size, reading nothing beyond it. In a directory found
// sound, every font below its count and every character below a font's
// count can be read and drawn without an assertion.
TXT_DIRECTORY_CHECK TXT_CheckFontDirectory(const TXT_FONT_DIRECTORY* pDirectory);
// The fault in words, for the assertion of a loader that refuses the data.
const char* TXT_FontFaultText(TXT_FONT_FAULT fault);

// The font at the index of the directory.
TXT_FONT TXT_GetFont(std::uint16_t index, const TXT_FONT_DIRECTORY* pDirectory);

// The first font of the directory with the given height and style, whose
// attribute equals the given one (0 accepts any) and whose id equals the
// given one (0 accepts any). Status 0 and the font when found, else status 1
// and no font.
TXT_FONT TXT_FindFont(const TXT_FONT_DIRECTORY* pDirectory, std::uint8_t fontId,
                      std::uint8_t attribute, std::uint8_t height, std::uint8_t style,
                      std::int32_t* pStatus);

// Header fields of a font.
std::uint8_t TXT_GetFontId(const TXT_FONT* pFont);
std::uint8_t TXT_GetFontType(const TXT_FONT* pFont);
std::uint8_t TXT_GetFontAttribute(const TXT_FONT* pFont);
std::uint8_t TXT_GetFontStyle(const TXT_FONT* pFont);
std::uint8_t TXT_GetFontHeight(const TXT_FONT* pFont);
std::uint8_t TXT_GetFontBaseline(const TXT_FONT* pFont);

// The bitmap of a character (a glyph number in two-byte fonts), its width
// and its height.
TXT_CHAR_BITMAP TXT_GetCharBitmap(std::uint16_t character, const TXT_FONT* pFont);
std::uint8_t TXT_GetCharWidth(std::uint16_t character, const TXT_FONT* pFont);
std::uint8_t TXT_GetCharHeight(std::uint16_t character, const TXT_FONT* pFont);

// Width in pixels of the widest line of the string. In two-byte fonts glyph
// numbers 258 to 352 take 2 pixels of space more.
std::uint32_t TXT_GetStringWidth(const char* pString, const TXT_FONT* pFont);

// Fits the string's first line into width pixels: returns the width of the
// characters that fit and sets *pPosition to the number of bytes to draw.
// One-byte fonts break after a blank (a tab counts as one) where they can,
// and always draw at least one byte; two-byte fonts break after the last
// character that fits.
std::uint32_t TXT_FitStringToWidth(const char* pString, const TXT_FONT* pFont,
                                   std::uint32_t width, std::uint32_t* pPosition);

// Calls pCallBackFunction(b, r, 0) for each set pixel of the character with
// bit b from firstBit to lastBit and row r from firstRow to lastRow (rows
// outer, bits inner). Bits and rows outside the bitmap have no pixels.
void TXT_RenderCharacter(std::uint16_t character, const TXT_FONT* pFont, std::int32_t firstBit,
                         std::int32_t firstRow, std::int32_t lastBit, std::int32_t lastRow,
                         TXT_PIXEL_FUNCTION pCallBackFunction);

// Registers the test menu "TXT"; returns 0.
int TXT_RegisterTestMenu();
