// uim_kojac_code.h - the pair code of the two-byte font texts.
//
// A two-byte text is a row of byte pairs; the glyph number of a pair is
// (first byte - 1) x 256 + second byte. One-byte characters 0x20 to 0xFE
// keep their shapes in every two-byte font as glyph c - 30 (the pair 0x01,
// c - 30); the pair 0x0D 0x0A breaks the line and a zero first byte ends
// the text. Every other character of a font is numbered from
// UIM_KOJAC_FIRST_GLYPH up. Numbers whose low byte is 0 are never used (a
// zero byte would end the text for the font service), nor the line-break
// pair's number; starting above 0x200 keeps clear of the numbers that the
// text drawing spaces by 2 pixels (0x102 to 0x160).
//
// The resource generator numbers the glyphs with these rules and the user
// interface converts texts with them, so both read this one header.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t UIM_KOJAC_ASCII_PAGE = 0x01;
inline constexpr std::uint8_t UIM_KOJAC_ASCII_OFFSET = 30;
inline constexpr std::uint8_t UIM_KOJAC_FIRST_ASCII = 0x20;
inline constexpr std::uint8_t UIM_KOJAC_LAST_ASCII = 0xFE;
inline constexpr std::uint8_t UIM_KOJAC_CR = 0x0D;
inline constexpr std::uint8_t UIM_KOJAC_LF = 0x0A;
inline constexpr std::uint16_t UIM_KOJAC_FIRST_GLYPH = 0x201;
inline constexpr std::uint16_t UIM_KOJAC_LINE_BREAK_GLYPH = (UIM_KOJAC_CR - 1) * 256 + UIM_KOJAC_LF;

// The glyph number of a one-byte character 0x20..0xFE.
constexpr std::uint16_t UIM_KojacAsciiGlyph(std::uint8_t c) {
  return static_cast<std::uint16_t>(c - UIM_KOJAC_ASCII_OFFSET);
}

// The glyph number of a pair.
constexpr std::uint16_t UIM_KojacGlyph(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>((first - 1) * 256 + second);
}
constexpr std::uint8_t UIM_KojacFirstByte(std::uint16_t glyph) {
  return static_cast<std::uint8_t>((glyph >> 8) + 1);
}
constexpr std::uint8_t UIM_KojacSecondByte(std::uint16_t glyph) {
  return static_cast<std::uint8_t>(glyph & 0xFF);
}

// Whether a glyph number may be given to a character of its own.
constexpr bool UIM_IsKojacGlyphUsable(std::uint16_t glyph) {
  return glyph >= UIM_KOJAC_FIRST_GLYPH && (glyph & 0xFF) != 0 &&
         glyph != UIM_KOJAC_LINE_BREAK_GLYPH;
}

// The usable number after `glyph`.
constexpr std::uint16_t UIM_NextKojacGlyph(std::uint16_t glyph) {
  do {
    ++glyph;
  } while (!UIM_IsKojacGlyphUsable(glyph));
  return glyph;
}

static_assert(UIM_KojacGlyph(UIM_KojacFirstByte(0x201), UIM_KojacSecondByte(0x201)) == 0x201);
static_assert(UIM_NextKojacGlyph(0x2FF) == 0x301);
static_assert(UIM_KojacAsciiGlyph(0x20) == 2 && UIM_KojacAsciiGlyph(0xFE) == 224);
