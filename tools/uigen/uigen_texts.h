// uigen_texts.h - the message-box and short-message texts: read from one
// UTF-8 file, coded for the firmware (slots 0-5 as ISO 8859-1 bytes, slots
// 6-8 as pair texts of their two-byte fonts) and written as C++ source.
//
// The file: "mb <handle>" or "sm <handle>" opens an object; then lines
// "<key> <text>" with the keys title.<lang>, text.<lang> (message boxes),
// <lang> (short messages), left and right (a box's answer fields); <lang>
// is en fr de es it pt ja zh ko (slots 0 to 8). "\n" in a text breaks the
// line, "\\" is a backslash. Lines beginning with '#' are comments.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "uigen_bitmap.h"

namespace uigen {

inline constexpr int kLanguages = 9;
inline constexpr int kFirstKojacSlot = 6;

struct TextObject {
  bool isMessageBox = false;
  int handle = 0;
  std::array<std::u32string, kLanguages> title;
  std::array<std::u32string, kLanguages> text;
  std::u32string left;
  std::u32string right;
};

std::vector<TextObject> ReadTexts(const std::string& path);

// The characters of the two-byte slot (0..2 for slots 6..8) that need a
// glyph of their own, in code-point order.
std::vector<char32_t> KojacCharacters(const std::vector<TextObject>& objects, int kojacSlot);

// Glyph numbers by code point of one two-byte font.
using KojacCodes = std::map<char32_t, std::uint16_t>;
KojacCodes NumberKojacGlyphs(const std::vector<char32_t>& characters);

// The firmware's bytes of a text of `slot` (terminators not included; a
// pair text ends with 0 0 where it is used). Fails on a character that the
// slot's font cannot show: `hasLatinGlyph` tells which one-byte codes the
// fonts hold.
std::string EncodeOneByte(const std::u32string& text, const std::vector<bool>& hasLatinGlyph,
                          const std::string& where);
std::string EncodePairs(const std::u32string& text, const KojacCodes& codes,
                        const std::vector<bool>& hasLatinGlyph, const std::string& where);

// Writes the C++ source of the texts and the pair-code tables.
void WriteTextSource(const std::string& path, const std::vector<TextObject>& objects,
                     const std::array<KojacCodes, 3>& codes, const std::vector<bool>& hasLatinGlyph,
                     const std::array<std::vector<bool>, 3>& hasKojacLatinGlyph);

}  // namespace uigen
