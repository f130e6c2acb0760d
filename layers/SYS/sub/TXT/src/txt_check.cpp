// txt_check.cpp - the check of a whole font directory before it is used.
//
// The readers of txt_font.cpp stop the firmware on the first field that
// leads outside the data; a loader runs this check once instead, so that a
// damaged directory is refused when it is loaded, before any text is drawn.
// The bounds are the ones those readers assert, in the same order.
#include <array>

#include "idb.h"
#include "txt.h"
#include "txt_local.h"

namespace {

constexpr std::uint32_t kDirectoryHeaderSize = 4;
constexpr std::uint32_t kFontHeaderSize = 8;
constexpr std::uint32_t kBitmapHeaderSize = 2;
constexpr std::uint32_t kFontCharacterCount = 6;

TXT_DIRECTORY_CHECK txt_Fault(TXT_FONT_FAULT fault, std::uint16_t font,
                              std::uint16_t character = 0) {
  return {fault, font, character};
}

// The font's character table and every bitmap it points to.
TXT_DIRECTORY_CHECK txt_CheckFontData(const std::uint8_t* pFont, std::uint32_t size,
                                      std::uint16_t font) {
  const std::uint16_t count = txt_ReadU16(pFont + kFontCharacterCount);
  if (kFontHeaderSize + 2u * count > size) {
    return txt_Fault(TXT_FONT_FAULT::CHARACTER_TABLE_OUTSIDE, font);
  }
  for (std::uint16_t character = 0; character < count; ++character) {
    const std::uint32_t offset = txt_ReadU16(pFont + kFontHeaderSize + 2u * character);
    if (offset + kBitmapHeaderSize > size) {
      return txt_Fault(TXT_FONT_FAULT::BITMAP_OUTSIDE, font, character);
    }
    const std::uint32_t width = pFont[offset];
    const std::uint32_t height = pFont[offset + 1];
    if (width == 0 || height == 0) return txt_Fault(TXT_FONT_FAULT::EMPTY_BITMAP, font, character);
    if (offset + kBitmapHeaderSize + height * ((width + 7u) / 8u) > size) {
      return txt_Fault(TXT_FONT_FAULT::BITMAP_OUTSIDE, font, character);
    }
  }
  return txt_Fault(TXT_FONT_FAULT::NONE, font);
}

}  // namespace

TXT_DIRECTORY_CHECK TXT_CheckFontDirectory(const TXT_FONT_DIRECTORY* pDirectory) {
  IDB_ASSERT_MSG(pDirectory != nullptr, "pDirectory != NULL");
  const std::uint32_t size = pDirectory->size;
  if (pDirectory->pData == nullptr || size < kDirectoryHeaderSize) {
    return txt_Fault(TXT_FONT_FAULT::NO_DIRECTORY_HEADER, 0);
  }
  const std::uint16_t count = txt_ReadU16(pDirectory->pData + 2);
  if (kDirectoryHeaderSize + 4u * count > size) {
    return txt_Fault(TXT_FONT_FAULT::OFFSET_TABLE_OUTSIDE, 0);
  }
  for (std::uint16_t font = 0; font < count; ++font) {
    const std::uint32_t offset = txt_ReadU32(pDirectory->pData + kDirectoryHeaderSize + 4u * font);
    if (offset > size || size - offset < kFontHeaderSize) {
      return txt_Fault(TXT_FONT_FAULT::FONT_OUTSIDE, font);
    }
    const TXT_DIRECTORY_CHECK check =
        txt_CheckFontData(pDirectory->pData + offset, size - offset, font);
    if (check.fault != TXT_FONT_FAULT::NONE) return check;
  }
  return txt_Fault(TXT_FONT_FAULT::NONE, count);
}

const char* TXT_FontFaultText(TXT_FONT_FAULT fault) {
  constexpr std::array<const char*, 7> kTexts = {
      "sound",
      "no directory header",
      "font offsets beyond the directory",
      "font beyond the directory",
      "character table beyond the directory",
      "bitmap beyond the directory",
      "empty bitmap",
  };
  const auto index = static_cast<std::size_t>(fault);
  return index < kTexts.size() ? kTexts[index] : "unknown fault";
}
