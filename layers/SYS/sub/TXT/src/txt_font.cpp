// txt_font.cpp - fonts in a font directory, their headers and bitmaps.
//
// Every field that leads to further data (a font's offset, the character
// count, a bitmap's offset and size) is checked against the size of the
// loaded data before it is followed.
#include <algorithm>
#include <cstdint>

#include "idb.h"
#include "txt.h"
#include "txt_local.h"

namespace {

// Cuts bounded views out of a loaded font directory and reads headers, bitmaps and pixels through
// them. TXT_GetFont turns a directory entry into a font view, and TXT_GetCharBitmap turns a
// character of that font into a bitmap view; searching, measuring and rendering build on these
// two. The views point into the loaded bytes, so those bytes must stay in place and unchanged
// while a view is in use. Nothing is remembered between calls: each access to a font checks its
// header and character table again through txt_CheckFont.
constexpr std::uint32_t kDirectoryHeaderSize = 4;
constexpr std::uint32_t kFontHeaderSize = 8;
constexpr std::uint32_t kBitmapHeaderSize = 2;

// Header field offsets of a font.
constexpr std::uint32_t kFontId = 0;
constexpr std::uint32_t kFontType = 1;
constexpr std::uint32_t kFontAttribute = 2;
constexpr std::uint32_t kFontStyle = 3;
constexpr std::uint32_t kFontHeight = 4;
constexpr std::uint32_t kFontBaseline = 5;
// This field is two bytes wide and is read with txt_ReadU16; txt_HeaderByte serves the one-byte
// fields before it.
constexpr std::uint32_t kFontCharacterCount = 6;

// The count is what the data claims. Whether the offset table really holds that many entries is
// left to TXT_GetFont, entry by entry.
std::uint16_t txt_FontCount(const TXT_FONT_DIRECTORY* pDirectory) {
  IDB_ASSERT_MSG(pDirectory != nullptr, "pDirectory != NULL");
  IDB_ASSERT_MSG(pDirectory->pData != nullptr && pDirectory->size >= kDirectoryHeaderSize,
                 "font directory of %u bytes has no header",
                 static_cast<unsigned>(pDirectory->size));
  return txt_ReadU16(pDirectory->pData + 2);
}

// The field offset is not checked itself. It must be below 8, the header size that txt_CheckFont
// guarantees.
std::uint8_t txt_HeaderByte(const TXT_FONT* pFont, std::uint32_t field) {
  txt_CheckFont(pFont);
  return pFont->pData[field];
}

}  // namespace

std::uint16_t txt_CheckFont(const TXT_FONT* pFont) {
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != NULL");
  IDB_ASSERT_MSG(pFont->pData != nullptr && pFont->size >= kFontHeaderSize,
                 "font %u: no font header in %u bytes", static_cast<unsigned>(pFont->index),
                 static_cast<unsigned>(pFont->size));
  const std::uint16_t count = txt_ReadU16(pFont->pData + kFontCharacterCount);
  // A font of 128 characters needs 8 + 2 x 128 = 264 bytes. Even 65535 characters give 131078, so
  // the 32-bit sum cannot wrap.
  IDB_ASSERT_MSG(kFontHeaderSize + 2u * count <= pFont->size,
                 "font %u (id %u): table of %u characters beyond the font's %u bytes",
                 static_cast<unsigned>(pFont->index), static_cast<unsigned>(pFont->pData[kFontId]),
                 static_cast<unsigned>(count), static_cast<unsigned>(pFont->size));
  return count;
}

TXT_FONT TXT_GetFont(std::uint16_t index, const TXT_FONT_DIRECTORY* pDirectory) {
  const std::uint16_t count = txt_FontCount(pDirectory);
  IDB_ASSERT_MSG(index < count, "font %u: the directory holds %u fonts",
                 static_cast<unsigned>(index), static_cast<unsigned>(count));
  const std::uint32_t size = pDirectory->size;
  const std::uint32_t entry = kDirectoryHeaderSize + 4u * index;
  // The count alone does not prove the entry is there. In a directory cut to 10 bytes, entry 0
  // ends at byte 8 and passes, while entry 1 would end at 12 and is refused.
  IDB_ASSERT_MSG(entry + 4u <= size, "font %u: offset table beyond the directory's %u bytes",
                 static_cast<unsigned>(index), static_cast<unsigned>(size));
  const std::uint32_t offset = txt_ReadU32(pDirectory->pData + entry);
  // The order matters: once offset <= size holds, size - offset cannot wrap. Testing offset + 8 <=
  // size instead would let offset 0xFFFFFFFC through, as the sum wraps to 4.
  IDB_ASSERT_MSG(offset <= size && size - offset >= kFontHeaderSize,
                 "font %u: offset %u beyond the directory's %u bytes", static_cast<unsigned>(index),
                 static_cast<unsigned>(offset), static_cast<unsigned>(size));
  const TXT_FONT font{pDirectory->pData + offset, size - offset, index};
  txt_CheckFont(&font);
  return font;
}

// Searches in index order, so the lowest index wins among equal fonts. Each font passed on the way
// goes through TXT_GetFont, so a damaged one before the match stops the firmware even though it is
// not the font wanted.
TXT_FONT TXT_FindFont(const TXT_FONT_DIRECTORY* pDirectory, std::uint8_t fontId,
                      std::uint8_t attribute, std::uint8_t height, std::uint8_t style,
                      std::int32_t* pStatus) {
  IDB_ASSERT_MSG(pDirectory != nullptr, "pDirectory != NULL");
  IDB_ASSERT_MSG(pStatus != nullptr, "pStatus != NULL");
  const std::uint16_t count = txt_FontCount(pDirectory);
  for (std::uint16_t index = 0; index < count; ++index) {
    const TXT_FONT font = TXT_GetFont(index, pDirectory);
    if (TXT_GetFontHeight(&font) == height && TXT_GetFontStyle(&font) == style &&
        (attribute == 0 || TXT_GetFontAttribute(&font) == attribute) &&
        (fontId == 0 || TXT_GetFontId(&font) == fontId)) {
      *pStatus = 0;
      return font;
    }
  }
  *pStatus = 1;
  // The null pData makes txt_CheckFont assert if a caller uses this font without looking at the
  // status. Index 0 is a filler here, not a place in the directory.
  return TXT_FONT{nullptr, 0, 0};
}

std::uint8_t TXT_GetFontId(const TXT_FONT* pFont) { return txt_HeaderByte(pFont, kFontId); }
std::uint8_t TXT_GetFontType(const TXT_FONT* pFont) { return txt_HeaderByte(pFont, kFontType); }
std::uint8_t TXT_GetFontAttribute(const TXT_FONT* pFont) {
  return txt_HeaderByte(pFont, kFontAttribute);
}
std::uint8_t TXT_GetFontStyle(const TXT_FONT* pFont) { return txt_HeaderByte(pFont, kFontStyle); }
std::uint8_t TXT_GetFontHeight(const TXT_FONT* pFont) {
  return txt_HeaderByte(pFont, kFontHeight);
}
std::uint8_t TXT_GetFontBaseline(const TXT_FONT* pFont) {
  return txt_HeaderByte(pFont, kFontBaseline);
}

TXT_CHAR_BITMAP TXT_GetCharBitmap(std::uint16_t character, const TXT_FONT* pFont) {
  const std::uint16_t count = txt_CheckFont(pFont);
  IDB_ASSERT_MSG(character < count, "character < pFont->nrOfCharacters");
  const unsigned fontIndex = pFont->index;
  const unsigned fontId = pFont->pData[kFontId];
  const std::uint8_t* const pData = pFont->pData;
  const std::uint32_t size = pFont->size;
  // For character 65 the entry lies at 8 + 2 x 65 = 138. It can be read because txt_CheckFont has
  // covered the whole table and character is below count.
  const std::uint32_t offset = txt_ReadU16(pData + kFontHeaderSize + 2u * character);
  // Width and height are read next, so both bytes must lie inside the data first.
  IDB_ASSERT_MSG(offset + kBitmapHeaderSize <= size,
                 "font %u (id %u): character %u at offset %u beyond the font's %u bytes",
                 fontIndex, fontId, static_cast<unsigned>(character), static_cast<unsigned>(offset),
                 static_cast<unsigned>(size));
  const TXT_CHAR_BITMAP bitmap{pData[offset], pData[offset + 1],
                               pData + offset + kBitmapHeaderSize};
  // A zero width or height would make the bitmap 0 bytes long and pass the size check below, so
  // both are refused here.
  IDB_ASSERT_MSG(bitmap.width != 0, "charBitmap->width != 0");
  IDB_ASSERT_MSG(bitmap.height != 0, "charBitmap->height != 0");
  // Rounds up to whole bytes: width 5 takes 1 byte per row, 8 takes 1 and 10 takes 2.
  const std::uint32_t rowBytes = (bitmap.width + 7u) / 8u;
  IDB_ASSERT_MSG(offset + kBitmapHeaderSize + bitmap.height * rowBytes <= size,
                 "font %u (id %u): bitmap of character %u beyond the font's %u bytes", fontIndex,
                 fontId, static_cast<unsigned>(character), static_cast<unsigned>(size));
  return bitmap;
}

// Runs all checks of TXT_GetCharBitmap, so the width of a character with a bad bitmap is never
// returned.
std::uint8_t TXT_GetCharWidth(std::uint16_t character, const TXT_FONT* pFont) {
  return TXT_GetCharBitmap(character, pFont).width;
}

std::uint8_t TXT_GetCharHeight(std::uint16_t character, const TXT_FONT* pFont) {
  return TXT_GetCharBitmap(character, pFont).height;
}

void TXT_RenderCharacter(std::uint16_t character, const TXT_FONT* pFont, std::int32_t firstBit,
                         std::int32_t firstRow, std::int32_t lastBit, std::int32_t lastRow,
                         TXT_PIXEL_FUNCTION pCallBackFunction) {
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != NULL");
  IDB_ASSERT_MSG(pCallBackFunction != nullptr, "pCallBackFunction != NULL");
  const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(character, pFont);
  const std::int32_t rowBytes = (bitmap.width + 7) / 8;
  // Only rows and bits inside the bitmap have pixels.
  const std::int32_t rowFrom = std::max(firstRow, 0);
  // The last row and bit are inclusive, hence the - 1. When the range misses the bitmap or is
  // reversed, from ends up above to and the loops do not run.
  const std::int32_t rowTo = std::min<std::int32_t>(lastRow, bitmap.height - 1);
  // A negative bit would read before the row and shift by a negative amount, so the range starts
  // at 0 at the lowest.
  const std::int32_t bitFrom = std::max(firstBit, 0);
  const std::int32_t bitTo = std::min<std::int32_t>(lastBit, bitmap.width - 1);
  for (std::int32_t row = rowFrom; row <= rowTo; ++row) {
    const std::uint8_t* pRow = bitmap.pRows + row * rowBytes;
    // With row bytes 0x01, 0x02, bit 9 looks at byte 1 and shifts it by 1, which finds a set pixel
    // at x = 9.
    for (std::int32_t bit = bitFrom; bit <= bitTo; ++bit) {
      // Pixel 8j + b is bit b of byte j, so glyphs of any width render.
      if (((pRow[bit / 8] >> (bit % 8)) & 1u) != 0) pCallBackFunction(bit, row, 0);
    }
  }
}
