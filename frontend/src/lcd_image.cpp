// lcd_image.cpp - colouring and converting the LCD frame.
#include "lcd_image.h"

#include <QList>

namespace fe {

LcdImage::LcdImage() : mBitmap(320, 240, QImage::Format_RGB32) { mBitmap.fill(Qt::black); }

void LcdImage::SetColours(const LcdClut& clut) {
  for (int i = 0; i < kLcdColours; ++i) mColours[i] = ClutToRgbQuad(clut[i]);
}

bool LcdImage::Convert() {
  // An 8-bit image over the frame buffer (320 bytes per line need no
  // padding); the reserved byte is not an alpha value, so every colour is
  // opaque, as on a device-independent bitmap.
  const QImage indexed(mFrame.data(), 320, 240, 320, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  for (int i = 0; i < kLcdColours; ++i) {
    table[i] = qRgb(mColours[i].red, mColours[i].green, mColours[i].blue);
  }
  QImage coloured = indexed.copy();
  coloured.setColorTable(table);
  QImage converted = coloured.convertToFormat(QImage::Format_RGB32);
  if (converted.isNull() || converted.height() != 240) return false;
  mBitmap = std::move(converted);
  return true;
}

}  // namespace fe
