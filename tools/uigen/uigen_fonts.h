// uigen_fonts.h - the six UI fonts, built from the source glyphs into the
// font service's layout (header, 16-bit glyph offsets, bitmaps).
#pragma once

#include <array>
#include <map>
#include <vector>

#include "uigen_bdf.h"
#include "uigen_hex.h"
#include "uigen_texts.h"

namespace uigen {

// How the resource store finds each font: id, attribute, height, style.
struct FontKey {
  std::uint8_t id;
  std::uint8_t attribute;
  std::uint8_t height;
  std::uint8_t style;
};

inline constexpr std::uint8_t kFontAttribute = 1;
inline constexpr std::array<FontKey, 6> kFontKeys = {{
    {1, kFontAttribute, 9, 0},   // 0 UI and print font
    {2, kFontAttribute, 13, 0},  // 1 channel power
    {3, kFontAttribute, 40, 0},  // 2 power-sensor value
    {4, kFontAttribute, 16, 0},  // 3 Japanese
    {5, kFontAttribute, 16, 0},  // 4 Chinese
    {6, kFontAttribute, 16, 0},  // 5 Korean
}};

struct FontSources {
  BdfFont small;   // 6x9
  BdfFont medium;  // 7x13
  BdfFont large;   // 10x20
  std::map<int, Bitmap> symbols;
  std::array<HexFont, 3> unifont;  // per two-byte slot: its characters and the one-byte ones
};

// A built font and which one-byte codes got a glyph of their own.
struct BuiltFont {
  Bytes block;
  std::vector<bool> hasLatinGlyph;  // 256 entries
};

BuiltFont BuildUiFont(const FontSources& sources);
BuiltFont BuildChannelPowerFont(const FontSources& sources);
BuiltFont BuildPowerSensorFont(const FontSources& sources);
// kojacSlot 0..2: Japanese, Chinese, Korean.
BuiltFont BuildKojacFont(const FontSources& sources, int kojacSlot, const KojacCodes& codes);

// The code points whose glyphs the two-byte font of the slot takes from
// Unifont (one-byte characters and the slot's own).
std::vector<char32_t> UnifontWanted(const std::vector<char32_t>& kojacCharacters);

// A font block from its key, type (1 one-byte, 4 two-byte characters),
// baseline and glyphs (one per character, each the key's height).
Bytes BuildFontBlock(const FontKey& key, std::uint8_t type, std::uint8_t baseline,
                     const std::vector<Bitmap>& glyphs);

// A font directory of the blocks.
Bytes BuildDirectory(const std::vector<Bytes>& fonts);

}  // namespace uigen
