// uim_lcd_text_testing.h - reads texts off the composed LCD picture: a text
// is rendered from a font's glyphs and looked for in a screen area, its ink
// all in one colour and its paper in any other, so that what is checked is
// what the LCD shows, whatever the windows meant to draw.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_lcd.h"
#include "txt.h"

namespace uim_lcd_testing {

using Frame = std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>;

struct Mask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // row by row, top row first
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)] != 0; }
};

// The glyphs of a one-byte font side by side, as the display draws them.
inline Mask Render(const std::string& bytes, const TXT_FONT* pFont) {
  Mask mask;
  for (const char c : bytes) {
    const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(static_cast<std::uint8_t>(c), pFont);
    mask.width += bitmap.width;
    mask.height = std::max<int>(mask.height, bitmap.height);
  }
  mask.ink.assign(static_cast<std::size_t>(mask.width * mask.height), 0);
  int x0 = 0;
  for (const char c : bytes) {
    const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(static_cast<std::uint8_t>(c), pFont);
    const int stride = (bitmap.width + 7) / 8;
    // The bitmap's rows run from the bottom of the cell up, the mask's down.
    for (int y = 0; y < bitmap.height; ++y) {
      const int row = mask.height - 1 - y;
      for (int x = 0; x < bitmap.width; ++x) {
        const std::uint8_t byte = bitmap.pRows[y * stride + x / 8];
        if ((byte >> (x % 8)) & 1) mask.ink[static_cast<std::size_t>(row * mask.width + x0 + x)] = 1;
      }
    }
    x0 += bitmap.width;
  }
  return mask;
}

// The colour of the screen pixel (x, y), y counted upwards from the bottom.
inline std::uint8_t Pixel(const Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>((SIM_LCD_HEIGHT - 1 - y) * SIM_LCD_WIDTH + x)];
}

// Whether the mask's top-left corner at screen (x, yTop) matches: every ink
// pixel one colour, every paper pixel another. Gives the ink colour.
inline bool MatchesAt(const Frame& frame, const Mask& mask, int x, int yTop, std::uint8_t* pInk) {
  int ink = -1;
  for (int my = 0; my < mask.height && ink < 0; ++my) {
    for (int mx = 0; mx < mask.width; ++mx) {
      if (mask.At(mx, my)) {
        ink = Pixel(frame, x + mx, yTop - my);
        break;
      }
    }
  }
  if (ink < 0) return false;
  for (int my = 0; my < mask.height; ++my) {
    for (int mx = 0; mx < mask.width; ++mx) {
      const bool isInk = Pixel(frame, x + mx, yTop - my) == ink;
      if (isInk != mask.At(mx, my)) return false;
    }
  }
  if (pInk != nullptr) *pInk = static_cast<std::uint8_t>(ink);
  return true;
}

struct Found {
  bool found = false;
  int x = 0;     // left column of the text
  int yTop = 0;  // its top row (y upwards)
  std::uint8_t ink = 0;
};

// The mask cut to the box around its ink; *pLeft and *pTop get the cut.
inline Mask CropToInk(const Mask& mask, int* pLeft, int* pTop) {
  int x1 = mask.width, x2 = -1, y1 = mask.height, y2 = -1;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (!mask.At(x, y)) continue;
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  }
  Mask out;
  *pLeft = x1;
  *pTop = y1;
  if (x2 < 0) return out;
  out.width = x2 - x1 + 1;
  out.height = y2 - y1 + 1;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.ink.push_back(mask.At(x, y) ? 1 : 0);
  }
  return out;
}

// Looks for the text with its whole cell inside the screen area x1..x2,
// y1..y2 (y upwards, inclusive). With `inkBoxOnly` only the box around
// the ink is compared (a symbol drawn over lines of its own colour); the
// place found is still the cell's.
inline Found FindText(const Frame& frame, const TXT_FONT* pFont, const std::string& text, int x1,
                      int y1, int x2, int y2, bool inkBoxOnly = false) {
  Mask mask = Render(text, pFont);
  int left = 0;
  int top = 0;
  if (inkBoxOnly) mask = CropToInk(mask, &left, &top);
  if (mask.width == 0) return {};
  for (int yTop = y2; yTop - (mask.height - 1) >= y1; --yTop) {
    for (int x = x1; x + mask.width - 1 <= x2; ++x) {
      std::uint8_t ink = 0;
      if (MatchesAt(frame, mask, x, yTop, &ink)) return {true, x - left, yTop + top, ink};
    }
  }
  return {};
}

}  // namespace uim_lcd_testing
