// uigen_fonts.cpp - builds the UI fonts.
//
// Every glyph fills the font's whole line height (the text drawing takes a
// line's row height from its first character), and every code without a
// picture of its own shows one outline box, so each index is valid and a
// wrong code is visible.
#include "uigen_fonts.h"

#include <string>

#include "uim_kojac_code.h"

namespace uigen {

namespace {

// Turns source glyphs into the font service's blocks. The one-byte builders fill a 256-entry glyph
// list indexed by character code, the two-byte builder a list indexed by glyph number; each passes
// its list with a key from kFontKeys to BuildFontBlock, which checks the heights and lays out the
// bytes. Beside the block, hasLatinGlyph records which one-byte codes got a picture rather than
// the box. BuildDirectory then packs finished blocks behind a table of their offsets.
constexpr int kBlankWidth = 3;
// Font types: one-byte characters (as the text drawing takes them) and pairs.
constexpr std::uint8_t kOneByteFont = 1;
constexpr std::uint8_t kTwoByteFont = 4;
constexpr int kUiFontHeight = 9;
constexpr int kMaxUiGlyphWidth = 8;
constexpr int kMaxSymbolWidth = 16;  // the battery symbols
constexpr char kPowerSensorCharacters[] = "0123456789+-. dBmVWnpkMu%\xB5";

// Stores the low 16 bits, low byte first, over two bytes that must already exist. Higher bits are
// dropped, so callers check the range or split the value first.
void PutU16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}


// The ink columns of a cell, with one column of paper after them.
Bitmap Proportional(const Bitmap& cell) {
  int first = cell.width, last = -1;
  for (int x = 0; x < cell.width; ++x) {
    for (int y = 0; y < cell.height; ++y) {
      if (cell.At(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  // Without ink, as in a space, last is still -1 and there is nothing to trim to, so the width is
  // fixed.
  if (last < 0) return Bitmap(kBlankWidth, cell.height);
  // Ink in columns 1 to 4 gives 4 - 1 + 2 = 5 columns, the fifth left empty.
  Bitmap out(last - first + 2, cell.height);
  for (int x = first; x <= last; ++x) {
    for (int y = 0; y < cell.height; ++y) {
      if (cell.At(x, y)) out.Set(x - first, y);
    }
  }
  return out;
}

Bitmap Doubled(const Bitmap& cell) {
  Bitmap out(cell.width * 2, cell.height * 2);
  for (int x = 0; x < out.width; ++x) {
    for (int y = 0; y < out.height; ++y) {
      // Halving the position makes each source pixel a 2 x 2 square: (3, 5) reads (1, 2).
      if (cell.At(x / 2, y / 2)) out.Set(x, y);
    }
  }
  return out;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Bytes BuildFontBlock(const FontKey& key, std::uint8_t type, std::uint8_t baseline,
                     const std::vector<Bitmap>& glyphs) {
  if (glyphs.size() > 0xFFFF) throw Error("font with too many characters");
  // Header and offset table are sized first, so that block.size() below is already a valid offset:
  // with 256 glyphs the first bitmap lies at 8 + 2 * 256 = 520.
  Bytes block(8 + 2 * glyphs.size(), 0);
  block[0] = key.id;
  block[1] = type;
  block[2] = key.attribute;
  block[3] = key.style;
  block[4] = key.height;
  block[5] = baseline;
  PutU16(block, 6, static_cast<std::uint32_t>(glyphs.size()));
  // Equal pictures are stored once.
  std::map<std::string, std::size_t> stored;
  for (std::size_t c = 0; c < glyphs.size(); ++c) {
    if (glyphs[c].height != key.height) {
      throw Error("font " + std::to_string(key.id) + ": glyph " + std::to_string(c) + " is " +
                  std::to_string(glyphs[c].height) + " pixels high, not the line height");
    }
    const Bytes encoded = EncodeGlyph(glyphs[c]);
    // The key is the encoded glyph with its width and height, so only identical pictures merge. A
    // repeated one, such as the box, keeps the offset of its first copy and adds no bytes.
    auto [it, added] = stored.emplace(std::string(encoded.begin(), encoded.end()), block.size());
    if (added) block.insert(block.end(), encoded.begin(), encoded.end());
    if (it->second > 0xFFFF) throw Error("font " + std::to_string(key.id) + " passes 64 KiB");
    PutU16(block, 8 + 2 * c, static_cast<std::uint32_t>(it->second));
  }
  return block;
}

BuiltFont BuildUiFont(const FontSources& sources) {
  const BdfFont& bdf = sources.small;
  if (bdf.ascent + bdf.descent != kUiFontHeight) throw Error("the UI font's source is not 9 high");
  BuiltFont font{{}, std::vector<bool>(256, false)};
  std::vector<Bitmap> glyphs;
  const Bitmap box = OutlineBox(5, kUiFontHeight);
  for (int c = 0; c < 256; ++c) {
    const auto symbol = sources.symbols.find(c);
    const auto source = bdf.glyphs.find(c);
    Bitmap glyph = box;
    // A symbol takes precedence over the source font's character at the same code.
    if (symbol != sources.symbols.end()) {
      glyph = symbol->second;
      const int limit = glyph.width > kMaxUiGlyphWidth ? kMaxSymbolWidth : kMaxUiGlyphWidth;
      if (glyph.width > limit) throw Error("symbol " + std::to_string(c) + " is too wide");
      font.hasLatinGlyph[static_cast<std::size_t>(c)] = true;
    } else if (source != bdf.glyphs.end() && c >= 0x20 && (c < 0x7F || c >= 0xA0)) {
      // Digits keep the full cell, so that columns of numbers line up.
      glyph = IsDigit(c) ? source->second : Proportional(source->second);
      font.hasLatinGlyph[static_cast<std::size_t>(c)] = true;
    }
    glyphs.push_back(glyph);
  }
  font.block =
      BuildFontBlock(kFontKeys[0], kOneByteFont, static_cast<std::uint8_t>(bdf.descent), glyphs);
  return font;
}

// Copies the source cells untrimmed and makes the box just as wide, so all characters of this font
// have one width, unlike the UI font's.
BuiltFont BuildChannelPowerFont(const FontSources& sources) {
  const BdfFont& bdf = sources.medium;
  const int height = bdf.ascent + bdf.descent;
  if (height != kFontKeys[1].height) throw Error("the channel-power font's source is not 13 high");
  BuiltFont font{{}, std::vector<bool>(256, false)};
  std::vector<Bitmap> glyphs;
  for (int c = 0; c < 256; ++c) {
    const auto source = bdf.glyphs.find(c);
    if (source != bdf.glyphs.end() && c >= 0x20 && (c < 0x7F || c >= 0xA0)) {
      glyphs.push_back(source->second);
      font.hasLatinGlyph[static_cast<std::size_t>(c)] = true;
    } else {
      glyphs.push_back(OutlineBox(bdf.cellWidth, height));
    }
  }
  font.block =
      BuildFontBlock(kFontKeys[1], kOneByteFont, static_cast<std::uint8_t>(bdf.descent), glyphs);
  return font;
}

BuiltFont BuildPowerSensorFont(const FontSources& sources) {
  const BdfFont& bdf = sources.large;
  // Doubling turns a 20-row source into the key's 40 rows; the descent passed as baseline is
  // doubled with it.
  const int height = 2 * (bdf.ascent + bdf.descent);
  if (height != kFontKeys[2].height) throw Error("the power-sensor font's source is not 20 high");
  BuiltFont font{{}, std::vector<bool>(256, false)};
  std::vector<Bitmap> glyphs(256, OutlineBox(2 * bdf.cellWidth, height));
  for (const char* p = kPowerSensorCharacters; *p != '\0'; ++p) {
    // The cast keeps 0xB5 at index 181 where plain char is signed and would make it negative.
    const auto c = static_cast<unsigned char>(*p);
    const auto source = bdf.glyphs.find(c);
    if (source == bdf.glyphs.end()) throw Error("the power-sensor font's source lacks a glyph");
    glyphs[c] = Doubled(source->second);
    font.hasLatinGlyph[c] = true;
  }
  font.block = BuildFontBlock(kFontKeys[2], kOneByteFont,
                              static_cast<std::uint8_t>(2 * bdf.descent), glyphs);
  return font;
}

// Duplicates and order do no harm here, since ReadHex sorts the list and only searches it.
std::vector<char32_t> UnifontWanted(const std::vector<char32_t>& kojacCharacters) {
  std::vector<char32_t> wanted = kojacCharacters;
  for (char32_t c = UIM_KOJAC_FIRST_ASCII; c <= UIM_KOJAC_LAST_ASCII; ++c) wanted.push_back(c);
  return wanted;
}

BuiltFont BuildKojacFont(const FontSources& sources, int kojacSlot, const KojacCodes& codes) {
  const FontKey& key = kFontKeys[static_cast<std::size_t>(3 + kojacSlot)];
  const HexFont& unifont = sources.unifont[static_cast<std::size_t>(kojacSlot)];
  std::uint16_t count = UIM_KOJAC_FIRST_GLYPH;
  // The list must reach the highest glyph number in use, hence the + 1. With no codes it still
  // holds UIM_KOJAC_FIRST_GLYPH entries.
  for (const auto& [c, glyph] : codes) count = std::max<std::uint16_t>(count, glyph + 1);
  BuiltFont font{{}, std::vector<bool>(256, false)};
  std::vector<Bitmap> glyphs(count, OutlineBox(8, key.height));
  for (int c = UIM_KOJAC_FIRST_ASCII; c <= UIM_KOJAC_LAST_ASCII; ++c) {
    const auto source = unifont.find(static_cast<char32_t>(c));
    if (source == unifont.end() || (c >= 0x7F && c < 0xA0)) continue;
    glyphs[UIM_KojacAsciiGlyph(static_cast<std::uint8_t>(c))] = source->second;
    font.hasLatinGlyph[static_cast<std::size_t>(c)] = true;
  }
  for (const auto& [c, glyph] : codes) {
    const auto source = unifont.find(c);
    // A character the texts use must have a picture, so a gap stops the generator; a missing
    // one-byte glyph above just leaves the box.
    if (source == unifont.end()) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw Error("font " + std::to_string(key.id) + ": Unifont has no glyph for " + code);
    }
    glyphs[glyph] = source->second;
  }
  // Unifont glyphs arrive without ascent or descent, so the baseline is a constant here.
  font.block = BuildFontBlock(key, kTwoByteFont, 2, glyphs);
  return font;
}

Bytes BuildDirectory(const std::vector<Bytes>& fonts) {
  // Bytes 0 and 1 stay zero, the count follows, then four bytes per font: with three fonts the
  // first block starts at 4 + 4 * 3 = 16.
  Bytes directory(4 + 4 * fonts.size(), 0);
  PutU16(directory, 2, static_cast<std::uint32_t>(fonts.size()));
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Taken before the block is appended, so it marks the block's start; it is stored as two
    // 16-bit halves, low half first.
    const auto offset = static_cast<std::uint32_t>(directory.size());
    PutU16(directory, 4 + 4 * i, offset & 0xFFFF);
    PutU16(directory, 6 + 4 * i, offset >> 16);
    directory.insert(directory.end(), fonts[i].begin(), fonts[i].end());
  }
  return directory;
}

}  // namespace uigen
