// txt_local.h - byte access to font data, shared inside sub TXT.
#pragma once

#include <cstdint>

#include "txt.h"

inline std::uint16_t txt_ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t txt_ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Checks that the font's header and character table lie inside its data and
// returns its number of characters.
std::uint16_t txt_CheckFont(const TXT_FONT* pFont);
