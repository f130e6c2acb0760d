// fuzz_fonts.cpp - the generated font-directory stores and the reading of
// a sound font directory.
#include "fuzz_fonts.h"

#include <algorithm>
#include <sstream>

#include "fuzz_data_root.h"
#include "idb.h"

namespace kvx_fuzz {

std::vector<std::string> FontDirectoryStoreNames() {
  std::istringstream list(ReadUiStore("files.dir"));
  std::vector<std::string> names;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 3 && line.compare(line.size() - 3, 3, ".FD") == 0) names.push_back(line);
  }
  return names;
}

namespace {

std::uint32_t sPixels = 0;

void CountPixel(std::int32_t, std::int32_t, std::int32_t) { ++sPixels; }

// The font's number of characters, from its header (bytes 6-7): the
// characters a caller may ask for.
std::uint16_t CharacterCount(const TXT_FONT& font) {
  return static_cast<std::uint16_t>(font.pData[6] | (font.pData[7] << 8));
}

// Up to 32 characters of the font in its own coding: bytes 1 up for a
// one-byte font, glyph numbers 1 up whose two bytes are not 0 for a
// two-byte font.
std::string SampleText(const TXT_FONT& font, std::uint16_t count) {
  std::string text;
  if (TXT_GetFontType(&font) == TXT_KOJAC_FONT) {
    for (std::uint32_t glyph = 1; glyph < count && glyph < 254u * 256u && text.size() < 64;
         ++glyph) {
      if (glyph % 256 == 0) continue;
      text += static_cast<char>(glyph / 256 + 1);
      text += static_cast<char>(glyph % 256);
    }
  } else {
    // Not the tab, which is measured as a blank the font may not hold.
    for (std::uint32_t c = 1; c < count && c < 256 && text.size() < 32; ++c) {
      if (c != '\t') text += static_cast<char>(c);
    }
  }
  return text;
}

void ReadFont(const TXT_FONT_DIRECTORY& directory, std::uint16_t index) {
  const TXT_FONT font = TXT_GetFont(index, &directory);
  const std::uint8_t id = TXT_GetFontId(&font);
  const std::uint8_t attribute = TXT_GetFontAttribute(&font);
  const std::uint8_t height = TXT_GetFontHeight(&font);
  const std::uint8_t style = TXT_GetFontStyle(&font);
  (void)TXT_GetFontBaseline(&font);
  // The search walks the fonts before this one: asked for the first few
  // only, so that a directory of many fonts stays quick to read.
  if (index < 16) {
    std::int32_t status = 1;
    (void)TXT_FindFont(&directory, id, attribute, height, style, &status);
    IDB_ASSERT_MSG(status == 0, "font %u not found by its own attributes",
                   static_cast<unsigned>(index));
  }
  const std::uint16_t count = CharacterCount(font);
  for (std::uint16_t c = 0; c < count; ++c) {
    const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(c, &font);
    IDB_ASSERT_MSG(TXT_GetCharWidth(c, &font) == bitmap.width &&
                       TXT_GetCharHeight(c, &font) == bitmap.height,
                   "character %u: metrics differ from its bitmap", static_cast<unsigned>(c));
    if (c < 4) {
      TXT_RenderCharacter(c, &font, -1, -1, bitmap.width, bitmap.height, CountPixel);
    }
  }
  const std::string text = SampleText(font, count);
  const std::uint32_t width = TXT_GetStringWidth(text.c_str(), &font);
  std::uint32_t position = 0;
  const std::uint32_t fitted = TXT_FitStringToWidth(text.c_str(), &font, width / 2, &position);
  IDB_ASSERT_MSG(fitted <= width && position <= text.size(), "the fit runs past the string");
}

}  // namespace

void ReadSoundFontDirectory(const TXT_FONT_DIRECTORY& directory, std::uint16_t fonts) {
  for (std::uint16_t index = 0; index < fonts; ++index) ReadFont(directory, index);
}

}  // namespace kvx_fuzz
