// lcd_image.cpp - colouring and converting the LCD frame.
#include "lcd_image.h"

#include <cassert>
#include <cstring>

namespace fe {

LcdImage::LcdImage()
    : mIndexed(320, 240, QImage::Format_Indexed8), mBitmap(320, 240, QImage::Format_RGB32) {
  // 320 bytes per line need no padding: the image's pixels are the frame
  // buffer as the simulated LCD writes it.
  static_assert(320 % 4 == 0);
  assert(mIndexed.bytesPerLine() == 320 && mBitmap.bytesPerLine() == 320 * 4);
  mIndexed.setColorCount(kLcdColours);
  mIndexed.fill(0);
  mBitmap.fill(Qt::black);
  mPixelOf.fill(qRgb(0, 0, 0));
  for (int i = 0; i < kLcdColours; ++i) mIndexed.setColor(i, mPixelOf[i]);
}

bool LcdImage::SetColours(const LcdClut& clut) {
  bool changed = false;
  for (int i = 0; i < kLcdColours; ++i) {
    const RgbQuad quad = ClutToRgbQuad(clut[i]);
    const RgbQuad& old = mColours[i];
    if (quad.red == old.red && quad.green == old.green && quad.blue == old.blue &&
        quad.reserved == old.reserved) {
      continue;
    }
    mColours[i] = quad;
    // The reserved byte is no alpha value: every colour is opaque, as on a
    // device-independent bitmap.
    mPixelOf[i] = qRgb(quad.red, quad.green, quad.blue);
    mIndexed.setColor(i, mPixelOf[i]);
    changed = true;
  }
  if (changed) mConvertedCurrent = false;
  return changed;
}

LcdRows LcdImage::Convert() {
  constexpr int kWidth = 320;
  constexpr int kHeight = kLcdFrameBytes / kWidth;
  const std::uint8_t* pIndex = mIndexed.constBits();
  LcdRows rows{0, kHeight - 1};
  if (mConvertedCurrent) {
    const auto same = [&](int row) {
      return std::memcmp(pIndex + row * kWidth, mConverted.data() + row * kWidth, kWidth) == 0;
    };
    while (rows.first < kHeight && same(rows.first)) ++rows.first;
    if (rows.first == kHeight) return {0, -1};
    while (same(rows.last)) --rows.last;
  }
  // Both images are 320 x 240 and their lines unpadded (320 x 1 and 320 x 4
  // bytes), so the rows are one run of pixels.
  auto* pPixel = reinterpret_cast<QRgb*>(mBitmap.bits());
  for (int i = rows.first * kWidth; i < (rows.last + 1) * kWidth; ++i) pPixel[i] = mPixelOf[pIndex[i]];
  std::memcpy(mConverted.data() + rows.first * kWidth, pIndex + rows.first * kWidth,
              static_cast<std::size_t>(rows.last - rows.first + 1) * kWidth);
  mConvertedCurrent = true;
  return rows;
}

}  // namespace fe
