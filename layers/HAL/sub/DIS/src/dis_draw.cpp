// dis_draw.cpp - pixels, lines, rectangles and bitmaps written straight into
// the plane memory of the active layer.
//
// Pixel (x, y) lies in the 16-bit word (top line - y) x words per line + x / 16
// of every plane of the layer, at bit x mod 16 (bit 0 is the leftmost pixel).
// Drawing is clipped to the layer's rectangle and to the screen, so a
// coordinate off the screen never writes outside the plane memory.
#include <algorithm>
#include <bit>

#include "dis_local.h"
#include "idb.h"

// Bitmaps address the bytes of a word: byte 0 holds its pixels 0 to 7.
static_assert(std::endian::native == std::endian::little,
              "plane words are addressed byte-wise as little-endian");

namespace {

std::int16_t sBitmapBottomLine = 0;
std::uint8_t sBitmapRowHeight = 0;

struct dis_Span {
  int first;
  int last;  // empty when last < first
};

// The columns and lines of the active layer that drawing may touch.
dis_Span dis_LayerColumns(const DIS_LAYER_INFO& layer) {
  const int wordEnd = layer.wordsPerLine * 16 - 1;
  return {std::max<int>(layer.x, 0),
          std::min({layer.x + layer.width - 1, DIS_DISPLAY_X_SIZE - 1, wordEnd})};
}

dis_Span dis_LayerLines(const DIS_LAYER_INFO& layer) {
  return {std::max<int>({layer.y, 0, layer.topLine - layer.height + 1}),
          std::min<int>({layer.y + layer.height - 1, DIS_DISPLAY_Y_SIZE - 1, layer.topLine})};
}

std::uint16_t* dis_PlaneWords(const DIS_LAYER_INFO& layer, unsigned plane) {
  return reinterpret_cast<std::uint16_t*>(layer.planeHandles[plane]);
}

// Writes the bits of `mask` in one word of every plane: a plane in the colour
// mask (or the only plane) gets them set when drawing and cleared when
// clearing; another plane gets them cleared when drawing and keeps them when
// clearing. So drawing writes exactly the colour index of the mask.
void dis_WriteWord(const DIS_LAYER_INFO& layer, unsigned wordIndex, std::uint16_t mask, bool draw) {
  for (unsigned i = 0; i < layer.planes; ++i) {
    std::uint16_t& word = dis_PlaneWords(layer, i)[wordIndex];
    const bool selected = layer.planes == 1 || ((layer.colorMask >> i) & 1u);
    if (draw) {
      word = static_cast<std::uint16_t>(selected ? (word | mask) : (word & ~mask));
    } else if (selected) {
      word = static_cast<std::uint16_t>(word & ~mask);
    }
  }
}

// One horizontal span of line y, a word at a time.
void dis_WriteSpan(const DIS_LAYER_INFO& layer, int x1, int x2, int y, bool draw) {
  const dis_Span columns = dis_LayerColumns(layer);
  const dis_Span lines = dis_LayerLines(layer);
  if (y < lines.first || y > lines.last) return;
  x1 = std::max(x1, columns.first);
  x2 = std::min(x2, columns.last);
  const unsigned rowStart = static_cast<unsigned>(layer.topLine - y) * layer.wordsPerLine;
  for (int x = x1; x <= x2;) {
    const int bit = x & 15;
    const int count = std::min(16 - bit, x2 - x + 1);
    const auto mask = static_cast<std::uint16_t>(((1u << count) - 1u) << bit);
    dis_WriteWord(layer, rowStart + static_cast<unsigned>(x >> 4), mask, draw);
    x += count;
  }
}

void dis_WriteFilledRect(const DIS_LAYER_INFO& layer, int x1, int y1, int x2, int y2, bool draw) {
  for (int y = y1; y <= y2; ++y) dis_WriteSpan(layer, x1, x2, y, draw);
}

void dis_WriteVertical(const DIS_LAYER_INFO& layer, int x, int y1, int y2, bool draw) {
  for (int y = y1; y <= y2; ++y) dis_WriteSpan(layer, x, x, y, draw);
}

const DIS_LAYER_INFO& dis_ActiveLayer() {
  IDB_ASSERT((dis_pActiveLayer != NULL));
  return *dis_pActiveLayer;
}

}  // namespace

void dis_ResetBitmapRow() {
  sBitmapBottomLine = 0;
  sBitmapRowHeight = 0;
}

void DIS_DrawPixel(std::int16_t x, std::int16_t y, std::uint8_t mode) {
  dis_WriteSpan(dis_ActiveLayer(), x, x, y, mode != DIS_MODE_CLEAR);
}

void DIS_DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t mode) {
  const DIS_LAYER_INFO& layer = dis_ActiveLayer();
  if (y1 == y2) {
    dis_WriteSpan(layer, x1, x2, y1, mode != DIS_MODE_CLEAR);
  } else if (x1 == x2) {
    dis_WriteVertical(layer, x1, y1, y2, mode != DIS_MODE_CLEAR);
  } else {
    IDB_FATAL("Illegal line");
  }
}

void DIS_DrawRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t mode) {
  const DIS_LAYER_INFO& layer = dis_ActiveLayer();
  const bool draw = mode != DIS_MODE_CLEAR;
  dis_WriteVertical(layer, x1, y1, y2, draw);
  dis_WriteVertical(layer, x2, y1, y2, draw);
  dis_WriteSpan(layer, x1, x2, y2, draw);
  dis_WriteSpan(layer, x1, x2, y1, draw);
}

void DIS_DrawFilledRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        std::uint8_t mode) {
  dis_WriteFilledRect(dis_ActiveLayer(), x1, y1, x2, y2, mode != DIS_MODE_CLEAR);
}

void DIS_SetBitmapRow(std::int16_t bottomLine, std::uint8_t rowHeight) {
  IDB_ASSERT(dis_pActiveLayer != NULL);
  sBitmapBottomLine = bottomLine;
  sBitmapRowHeight = rowHeight;
}

void DIS_DrawBitmap(std::int16_t x, const std::uint8_t* pBitmap, std::uint8_t flags) {
  IDB_ASSERT(dis_pActiveLayer != NULL);
  IDB_ASSERT(pBitmap != NULL);
  const DIS_LAYER_INFO& layer = *dis_pActiveLayer;
  const int width = pBitmap[0];
  const int height = pBitmap[1];

  if (flags & DIS_SOLID) {
    dis_WriteFilledRect(layer, x, sBitmapBottomLine, x + width - 1,
                        sBitmapBottomLine + sBitmapRowHeight - 1, (flags & 1u) != 0);
    return;
  }

  // Each glyph byte is pre-shifted into a byte pair that starts at the byte
  // holding column x. Bitmaps are written a byte at a time, so with
  // DIS_INVERT all 8 pixels of both bytes are written.
  const int shift = x & 7;
  const int firstByte = 2 * (x >> 4) + ((x & 15) >> 3);
  const int bytesPerRow = (width + 7) / 8;
  const int rowBytes = layer.wordsPerLine * 2;
  const dis_Span lines = dis_LayerLines(layer);
  const bool clear = flags == DIS_MODE_CLEAR;
  const std::uint8_t* pRow = pBitmap + 2;
  for (int k = 0; k < height; ++k, pRow += bytesPerRow) {
    const int y = sBitmapBottomLine + k;
    if (y < lines.first || y > lines.last) continue;
    const int rowStart = (layer.topLine - y) * rowBytes;
    for (int j = 0; j < bytesPerRow; ++j) {
      const unsigned glyph = pRow[j];
      unsigned low = (glyph << shift) & 0xFFu;
      unsigned high = (glyph >> (8 - shift)) & 0xFFu;
      if (flags & DIS_INVERT) {
        low = ~low & 0xFFu;
        high = ~high & 0xFFu;
      }
      if (flags & DIS_CHECKERED) {
        const unsigned pattern = (y & 1) ? 0x55u : 0xAAu;
        low &= pattern;
        high &= pattern;
      }
      const int pairBytes[2] = {firstByte + j, firstByte + j + 1};
      const unsigned pairBits[2] = {low, high};
      for (int b = 0; b < 2; ++b) {
        if (pairBytes[b] < 0 || pairBytes[b] >= rowBytes) continue;
        for (unsigned i = 0; i < layer.planes; ++i) {
          std::uint8_t& byte = reinterpret_cast<std::uint8_t*>(
              layer.planeHandles[i])[rowStart + pairBytes[b]];
          const bool inMask = (layer.colorMask >> i) & 1u;
          const bool set = inMask ? !clear : clear;
          byte = static_cast<std::uint8_t>(set ? (byte | pairBits[b]) : (byte & ~pairBits[b]));
        }
      }
    }
  }
}
