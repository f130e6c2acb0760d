// uir_texts.h - the per-language texts of the message boxes and short
// messages, generated from the UI resource texts at build time.
//
// Slots 0 to 5 (English to Portuguese) are one-byte texts of the UI font
// with "\n" as line break; slots 6 to 8 (Japanese, Chinese, Korean) are
// pair texts of fonts 3 to 5 (uim_kojac_code.h) ending in the pair 0 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "uir.h"

inline constexpr std::size_t UIR_NR_OF_LANGUAGES = 9;
inline constexpr std::size_t UIR_NR_OF_MSG_BOX_TEXTS = 27;
inline constexpr std::size_t UIR_NR_OF_SHORT_MSG_TEXTS = 19;

struct UIR_MSG_BOX_TEXTS {
  UIR_HANDLE hObj;
  std::array<const char*, UIR_NR_OF_LANGUAGES> Title;  // "" for a box without title
  std::array<const char*, UIR_NR_OF_LANGUAGES> Text;
  const char* LeftLabel;  // the answer fields, "" where there is none
  const char* RightLabel;
};

struct UIR_SHORT_MSG_TEXTS {
  UIR_HANDLE hObj;
  std::array<const char*, UIR_NR_OF_LANGUAGES> Text;
};

// In handle order.
extern const std::array<UIR_MSG_BOX_TEXTS, UIR_NR_OF_MSG_BOX_TEXTS> UIR_MessageBoxTexts;
extern const std::array<UIR_SHORT_MSG_TEXTS, UIR_NR_OF_SHORT_MSG_TEXTS> UIR_ShortMessageTexts;

// The glyph number of each character of the two-byte fonts beyond the
// one-byte ones, by code point, per slot 6 to 8.
struct UIR_KOJAC_CODE {
  std::uint32_t codePoint;
  std::uint16_t glyph;
};
extern const std::array<std::span<const UIR_KOJAC_CODE>, 3> UIR_KojacCodeTables;
