// txt_font_testing.h - font directories built byte by byte for tests, in the
// layout the font service reads: a directory of 32-bit font offsets, and per
// font a header, a character table of 16-bit glyph offsets and the bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace txt_test {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, value & 0xFFFFu);
  PutU16(bytes, at + 2, value >> 16);
}

struct Glyph {
  std::uint8_t width;
  std::uint8_t height;
  Bytes rows;  // height x (width + 7) / 8 bytes
};

struct FontLayout {
  std::uint8_t id;
  std::uint8_t type;
  std::uint8_t attribute;
  std::uint8_t style;
  std::uint8_t height;
  std::uint8_t baseline;
  std::uint16_t characters;
  std::vector<Glyph> glyphs;                                   // glyph 0 is the default
  std::vector<std::pair<std::uint16_t, std::size_t>> special;  // character -> glyph; others glyph 0
};

// A font block: header, character table, bitmaps.
inline Bytes BuildFont(const FontLayout& layout) {
  Bytes font(8 + 2u * layout.characters, 0);
  font[0] = layout.id;
  font[1] = layout.type;
  font[2] = layout.attribute;
  font[3] = layout.style;
  font[4] = layout.height;
  font[5] = layout.baseline;
  PutU16(font, 6, layout.characters);
  std::vector<std::size_t> glyphOffsets;
  for (const Glyph& glyph : layout.glyphs) {
    glyphOffsets.push_back(font.size());
    font.push_back(glyph.width);
    font.push_back(glyph.height);
    font.insert(font.end(), glyph.rows.begin(), glyph.rows.end());
  }
  for (std::uint16_t c = 0; c < layout.characters; ++c) {
    std::size_t glyph = 0;
    for (const auto& [character, index] : layout.special) {
      if (character == c) glyph = index;
    }
    PutU16(font, 8 + 2u * c, static_cast<std::uint32_t>(glyphOffsets[glyph]));
  }
  return font;
}

// A directory: 2 unused bytes, the font count, one 32-bit offset per font.
inline Bytes BuildDirectory(const std::vector<Bytes>& fonts) {
  Bytes directory(4 + 4 * fonts.size(), 0);
  PutU16(directory, 2, static_cast<std::uint32_t>(fonts.size()));
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    PutU32(directory, 4 + 4 * i, static_cast<std::uint32_t>(directory.size()));
    directory.insert(directory.end(), fonts[i].begin(), fonts[i].end());
  }
  return directory;
}

}  // namespace txt_test
