// lcd_image.cpp - colouring and converting the LCD frame.
#include "lcd_image.h"

namespace fe {

LcdImage::LcdImage()
    : mIndexed(320, 240, QImage::Format_Indexed8), mBitmap(320, 240, QImage::Format_RGB32) {
  // 320 bytes per line need no padding: the image's pixels are the frame
  // buffer as the simulated LCD writes it.
  static_assert(320 % 4 == 0);
  mIndexed.setColorCount(kLcdColours);
  mIndexed.fill(0);
  mBitmap.fill(Qt::black);
}

void LcdImage::SetColours(const LcdClut& clut) {
  for (int i = 0; i < kLcdColours; ++i) {
    mColours[i] = ClutToRgbQuad(clut[i]);
    // The reserved byte is no alpha value: every colour is opaque, as on a
    // device-independent bitmap.
    mIndexed.setColor(i, qRgb(mColours[i].red, mColours[i].green, mColours[i].blue));
  }
}

bool LcdImage::Convert() {
  QImage converted = mIndexed.convertToFormat(QImage::Format_RGB32);
  if (converted.isNull() || converted.height() != 240) return false;
  mBitmap = std::move(converted);
  return true;
}

}  // namespace fe
