// txt_string.cpp - measuring and fitting strings.
//
// Strings are byte strings ending in 0. A two-byte string whose last
// character lacks its second byte ends before that character: the walk never
// steps past the terminating zero.
#include <algorithm>
#include <cstdint>

#include "idb.h"
#include "txt.h"
#include "txt_local.h"

namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kBlank = 32;

// Two-byte glyph numbers followed by extra space, and how much.
constexpr std::uint16_t kFirstSpacedGlyph = 0x102;
constexpr std::uint16_t kLastSpacedGlyph = 0x160;
constexpr std::uint32_t kGlyphSpacing = 2;

bool txt_IsTwoByteFont(const TXT_FONT* pFont) {
  return TXT_GetFontType(pFont) == TXT_KOJAC_FONT;
}

// Both bytes of a two-byte character are there (neither is the end).
bool txt_HasPair(const std::uint8_t* s, std::uint32_t i) { return s[i] != 0 && s[i + 1] != 0; }

bool txt_IsPairLineBreak(const std::uint8_t* s, std::uint32_t i) {
  return s[i] == kCarriageReturn && s[i + 1] == kLineFeed;
}

// Width of the two-byte character at s[i] as measured, spacing included.
std::uint32_t txt_PairWidth(const std::uint8_t* s, std::uint32_t i, const TXT_FONT* pFont) {
  const auto glyph = static_cast<std::uint16_t>((s[i] - 1) * 256 + s[i + 1]);
  const std::uint32_t spacing =
      (glyph >= kFirstSpacedGlyph && glyph <= kLastSpacedGlyph) ? kGlyphSpacing : 0;
  return TXT_GetCharWidth(glyph, pFont) + spacing;
}

bool txt_IsBlank(std::uint8_t c) { return c == kBlank || c == kTab; }

}  // namespace

std::uint32_t TXT_GetStringWidth(const char* pString, const TXT_FONT* pFont) {
  IDB_ASSERT_MSG(pString != nullptr, "pString != NULL");
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != NULL");
  const auto* s = reinterpret_cast<const std::uint8_t*>(pString);
  std::uint32_t widest = 0;
  std::uint32_t line = 0;
  if (txt_IsTwoByteFont(pFont)) {
    for (std::uint32_t i = 0; txt_HasPair(s, i); i += 2) {
      if (txt_IsPairLineBreak(s, i)) {
        line = 0;
        continue;
      }
      line += txt_PairWidth(s, i, pFont);
      widest = std::max(widest, line);
    }
  } else {
    for (std::uint32_t i = 0; s[i] != 0; ++i) {
      if (s[i] == kLineFeed) {
        line = 0;
        continue;
      }
      line += TXT_GetCharWidth(s[i], pFont);
      widest = std::max(widest, line);
    }
  }
  return widest;
}

std::uint32_t TXT_FitStringToWidth(const char* pString, const TXT_FONT* pFont,
                                   std::uint32_t width, std::uint32_t* pPosition) {
  IDB_ASSERT_MSG(pString != nullptr, "pString != NULL");
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != NULL");
  IDB_ASSERT_MSG(pPosition != nullptr, "pPosition != NULL");
  const auto* s = reinterpret_cast<const std::uint8_t*>(pString);
  std::uint32_t sum = 0;
  std::uint32_t i = 0;
  if (txt_IsTwoByteFont(pFont)) {
    for (; txt_HasPair(s, i) && !txt_IsPairLineBreak(s, i); i += 2) {
      const std::uint32_t characterWidth = txt_PairWidth(s, i, pFont);
      if (sum + characterWidth > width) break;
      sum += characterWidth;
    }
    *pPosition = i;
    return sum;
  }
  for (; s[i] != 0 && s[i] != kLineFeed; ++i) {
    const std::uint8_t character = s[i] == kTab ? kBlank : s[i];
    const std::uint32_t characterWidth = TXT_GetCharWidth(character, pFont);
    if (sum + characterWidth > width) {
      // Break after the nearest blank at or before the character that does
      // not fit; without one, draw one byte so that every line makes progress.
      std::uint32_t blank = i;
      while (blank > 0 && !txt_IsBlank(s[blank])) --blank;
      *pPosition = txt_IsBlank(s[blank]) ? blank + 1 : 1;
      return sum;
    }
    sum += characterWidth;
  }
  *pPosition = i;
  return sum;
}
