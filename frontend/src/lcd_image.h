// lcd_image.h - the window's copy of the simulated LCD: a 320 x 240 image of
// colour-table indices whose 64 colours come from the display controller's
// colour table on every tick, and the 32-bit bitmap the window paints.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

namespace fe {

inline constexpr int kLcdColours = 64;
inline constexpr int kLcdFrameBytes = 320 * 240;

// A colour entry of the LCD image header (blue, green, red, reserved).
struct RgbQuad {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
  std::uint8_t reserved;
};

using LcdClut = std::array<std::uint16_t, kLcdColours>;

// One colour-table value of the controller (red bits 0 to 3, green 4 to 7,
// blue 8 to 11) as a header entry: each component times 17 (0 to 255), and
// bits 12 to 15 in the upper four bits of the reserved byte.
constexpr RgbQuad ClutToRgbQuad(std::uint16_t value) {
  return {static_cast<std::uint8_t>(((value >> 8) & 0xF) * 17),
          static_cast<std::uint8_t>(((value >> 4) & 0xF) * 17),
          static_cast<std::uint8_t>((value & 0xF) * 17),
          static_cast<std::uint8_t>(((value >> 12) & 0xF) << 4)};
}

// The rows a conversion wrote, first to last; none when first > last.
struct LcdRows {
  int first;
  int last;
  bool Empty() const { return first > last; }
};

class LcdImage {
 public:
  LcdImage();

  // The frame buffer: 320 bytes per line, top line first (the 8-bit
  // image's own pixels).
  std::uint8_t* FrameBuffer() { return mIndexed.bits(); }
  const std::uint8_t* FrameBuffer() const { return mIndexed.constBits(); }

  // Rewrites the header's 64 colour entries, and with them the 8-bit
  // image's colours, from the controller's table. True when a colour
  // changed (the bitmap then needs converting again).
  bool SetColours(const LcdClut& clut);
  const std::array<RgbQuad, kLcdColours>& Colours() const { return mColours; }
  const QImage& Indexed() const { return mIndexed; }

  // Converts the frame with its colours (not a palette) into the bitmap the
  // window copies, in place: one table look-up per pixel. Only the rows
  // whose pixels differ from the last conversion are converted, all of them
  // after a change of colour; returns those rows (the bitmap is not written
  // when there are none).
  LcdRows Convert();
  const QImage& Bitmap() const { return mBitmap; }

 private:
  QImage mIndexed;
  std::array<RgbQuad, kLcdColours> mColours{};
  // The bitmap's pixel for every index byte; an index past the 64 colours
  // is opaque black, as an 8-bit image converts it.
  std::array<QRgb, 256> mPixelOf{};
  QImage mBitmap;
  // The frame as last converted, and whether the bitmap shows it in the
  // colours in force.
  std::array<std::uint8_t, kLcdFrameBytes> mConverted{};
  bool mConvertedCurrent = false;
};

}  // namespace fe
