// art_pictures.cpp - the icons and the pictures of the About and the
// signal-info dialogs.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <numbers>

#include "art_local.h"
#include "panel_art.h"

namespace fe {

// Tries pixel sizes from the largest down and keeps the first whose measured advance fits. When
// even 6 pixels is too wide, the 6-pixel font is returned all the same, so the text can still
// exceed `maxWidth`. Height is not considered.
QFont FitFont(const QString& text, int maxWidth, int maxPixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  for (int pixels = std::max(6, maxPixels); pixels >= 6; --pixels) {
    font.setPixelSize(pixels);
    // Empty text has no width to fit and takes the largest size at once.
    if (text.isEmpty() || QFontMetrics(font).horizontalAdvance(text) <= maxWidth) break;
  }
  return font;
}

namespace {

// A spectrum as the instrument shows it: a carrier with two smaller ones on
// a noise floor, drawn into `screen`.
void DrawSpectrumScreen(QPainter& p, const QRectF& screen) {
  p.fillRect(screen, QColor(0x04, 0x10, 0x1c));
  p.setPen(QPen(QColor(0x2c, 0x48, 0x60), 1.0));
  // Only the inner grid lines are drawn, 9 down and 7 across, which gives 10 by 8 divisions
  // without doubling the screen's edges.
  for (int i = 1; i < 10; ++i) {
    const qreal x = screen.left() + screen.width() * i / 10.0;
    p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
  }
  for (int i = 1; i < 8; ++i) {
    const qreal y = screen.top() + screen.height() * i / 8.0;
    p.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
  }
  QPainterPath trace;
  const int points = 120;
  for (int i = 0; i <= points; ++i) {
    const qreal u = static_cast<qreal>(i) / points;
    // The peaks are Gaussians at 36, 50 and 64 % of the width. The highest point stays below 0.10
    // + 0.05 + 0.78 = 0.93 of the height, so the trace never leaves the screen.
    const qreal peaks = 0.78 * std::exp(-std::pow((u - 0.5) / 0.018, 2)) +
                        0.45 * std::exp(-std::pow((u - 0.36) / 0.018, 2)) +
                        0.45 * std::exp(-std::pow((u - 0.64) / 0.018, 2));
    // The fractional part of a large multiple of a sine serves as noise between 0 and 0.05. It
    // depends on `i` alone, so each drawing gives the same trace.
    const qreal noise = 0.05 * std::fabs(std::sin(i * 12.9898) * 43758.5453 -
                                         std::floor(std::sin(i * 12.9898) * 43758.5453));
    const QPointF point(screen.left() + u * screen.width(),
                        screen.bottom() - screen.height() * (0.10 + noise + peaks));
    if (i == 0) trace.moveTo(point); else trace.lineTo(point);
  }
  p.setPen(QPen(QColor(0xf2, 0xd8, 0x3a), 1.2));
  // A painter fills even an open path with its current brush. DrawAppIcon arrives here with the
  // body's gradient set, which would flood the area under the trace.
  p.setBrush(Qt::NoBrush);
  p.drawPath(trace);
}

}  // namespace

QIcon DrawAppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so the corners outside the rounded body must be
    // cleared explicitly.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is laid out on a 32-unit grid: at 16 pixels `s` is 0.5 and the body, 24 units wide,
    // becomes 12 pixels.
    const qreal s = size / 32.0;
    QLinearGradient body(0, 0, 0, size);
    body.setColorAt(0.0, QColor(0x4c, 0x56, 0x62));
    body.setColorAt(1.0, QColor(0x2a, 0x30, 0x38));
    p.setBrush(body);
    // The outline grows with the icon but stays at least one pixel wide, as at 16 pixels `s` alone
    // would give half a pixel.
    p.setPen(QPen(QColor(0x14, 0x16, 0x19), std::max(1.0, s)));
    p.drawRoundedRect(QRectF(4 * s, 1 * s, 24 * s, 30 * s), 5 * s, 5 * s);
    DrawSpectrumScreen(p, QRectF(7 * s, 4 * s, 18 * s, 13 * s));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        p.setBrush(row == 2 && col == 2 ? QColor(0xc4, 0x58, 0x2c) : QColor(0xd8, 0xdc, 0xe1));
        p.drawRoundedRect(QRectF((8 + col * 6) * s, (20 + row * 3.4) * s, 4 * s, 2.4 * s), s, s);
      }
    }
    // Ends painting before the pixmap is shared with the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap DrawHintIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The one-pixel inset leaves room for the outline, half of which lies outside the disc; it does
  // not scale with `size`.
  const QRectF disc(1, 1, size - 2, size - 2);
  QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
  fill.setColorAt(0.0, QColor(0x5a, 0x9c, 0xe6));
  fill.setColorAt(1.0, QColor(0x1f, 0x5e, 0xb0));
  p.setBrush(fill);
  p.setPen(QPen(QColor(0x17, 0x44, 0x80), 1.0));
  p.drawEllipse(disc);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The "i" is laid out on a 20-unit grid: its dot spans 4.0 to 7.2 and its stem 8.4 to 16.4 from
  // the top.
  const qreal s = size / 20.0;
  p.drawEllipse(QPointF(size / 2.0, 5.6 * s), 1.6 * s, 1.6 * s);
  p.drawRoundedRect(QRectF(size / 2.0 - 1.5 * s, 8.4 * s, 3.0 * s, 8.0 * s), 1.0 * s, 1.0 * s);
  return pixmap;
}

QImage DrawAboutPicture() {
  QImage picture(216, 284, QImage::Format_RGB32);
  picture.fill(kPanelBackground);
  const QImage panel = DrawFrontPanelPicture(PanelVariant::Large);
  // The large front panel, scaled to the picture's height, with a spectrum
  // on its screen.
  const qreal scale = 284.0 / panel.height();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const qreal width = panel.width() * scale;
  // Centres the panel; one wider than 216 pixels gets a negative `left` and is cropped equally on
  // both sides.
  const qreal left = (216.0 - width) / 2.0;
  p.drawImage(QRectF(left, 0, width, 284.0), panel);
  const QRect lcd = LcdRect(Variant(PanelVariant::Large));
  // The LCD rectangle is in the panel's own pixels, so it takes the same scale and shift as the
  // panel image. Drawn after the panel, the spectrum covers its blank screen.
  DrawSpectrumScreen(p, QRectF(left + lcd.left() * scale, lcd.top() * scale, lcd.width() * scale,
                               lcd.height() * scale));
  return picture;
}

namespace {

// The sixteen colours of the signal-info picture.
const std::array<QRgb, 16> kInfoColours = {
    qRgb(0xff, 0xff, 0xff), qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x80, 0x80), qRgb(0xc8, 0xc8, 0xc8),
    qRgb(0x1c, 0x3c, 0x78), qRgb(0x28, 0x6e, 0xd2), qRgb(0xa8, 0xc8, 0xf0), qRgb(0x1e, 0x7a, 0x32),
    qRgb(0x5a, 0xc8, 0x5a), qRgb(0xd2, 0x28, 0x28), qRgb(0x80, 0x14, 0x14), qRgb(0xf0, 0x96, 0x1e),
    qRgb(0xf5, 0xe6, 0x46), qRgb(0x1e, 0x96, 0x96), qRgb(0x78, 0x3c, 0xa0), qRgb(0xf7, 0xf3, 0xe6),
};

// `index` must be 0 to 15; the array access does not check it.
QColor InfoColour(int index) { return QColor::fromRgb(kInfoColours[index]); }

// Shrinks the text to the width of `r`, starting from `pixels`. Flags without a vertical part
// place it at the top of `r`. The painter keeps the label's font and pen, so callers set their pen
// again before drawing lines.
void Label(QPainter& p, const QRectF& r, const QString& text, int colour, int flags = Qt::AlignCenter,
           int pixels = 9) {
  p.setFont(FitFont(text, static_cast<int>(r.width()), pixels, false));
  p.setPen(InfoColour(colour));
  p.drawText(r, flags, text);
}

// A double-headed arrow between two points.
void Measure(QPainter& p, QPointF a, QPointF b, int colour) {
  p.setPen(QPen(InfoColour(colour), 1.0));
  p.drawLine(a, b);
  // `d` is the unit vector from a to b, so the points must differ or the division is by zero. For
  // (0,0) to (10,0) the barbs end at (4, ±2.5) and (6, ±2.5).
  const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
  const QPointF n(-d.y(), d.x());
  for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
    p.drawLine(tip, tip + dir * 4.0 + n * 2.5);
    p.drawLine(tip, tip + dir * 4.0 - n * 2.5);
  }
}

void DrawSpectrumDiagram(QPainter& p) {
  const QRectF plot(28, 30, 262, 106);
  p.setPen(QPen(InfoColour(1), 1.0));
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  // Turns the axis title to read upwards around its centre; the restore also brings back the pen
  // and font that Label changes.
  p.save();
  p.translate(12, plot.center().y());
  p.rotate(-90);
  Label(p, QRectF(-40, -6, 80, 12), "level", 1);
  p.restore();

  const qreal noiseY = plot.bottom() - 12;
  const qreal baseY = plot.bottom() - 36;
  // Noise floor with its random spread.
  QPainterPath noise;
  for (int i = 0; i <= 130; ++i) {
    const qreal x = plot.left() + 2 + i * 2.0;
    // The spread only rises from `noiseY`, by at most 6 pixels, so the noise base is the trace's
    // lower bound.
    const qreal y = noiseY - 6.0 * std::fabs(std::sin(i * 2.3) * std::cos(i * 0.7));
    if (i == 0) noise.moveTo(x, y); else noise.lineTo(x, y);
  }
  p.setPen(QPen(InfoColour(2), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(noise);
  Label(p, QRectF(plot.left() + 4, noiseY + 1, 70, 11), "noise base", 2, Qt::AlignLeft);
  Measure(p, QPointF(plot.right() - 6, noiseY), QPointF(plot.right() - 6, noiseY - 7), 2);
  Label(p, QRectF(plot.right() - 86, noiseY - 18, 76, 11), "noise ampl.", 2, Qt::AlignRight);

  // Signal base.
  p.setPen(QPen(InfoColour(13), 1.0, Qt::DashLine));
  p.drawLine(QPointF(plot.left(), baseY), QPointF(plot.right(), baseY));
  Label(p, QRectF(plot.left() + 4, baseY - 12, 70, 11), "signal base", 13, Qt::AlignLeft);

  // Signal 1: a hump of channels; signal 2 a smaller one.
  auto hump = [&](qreal centre, qreal half, qreal height, int channels, int colour) {
    QPainterPath path;
    for (int i = 0; i <= 80; ++i) {
      const qreal u = -1.0 + i / 40.0;
      // The parabola brings both ends down to the signal base and the cosine adds the channels'
      // ripple. At u = 0 both factors are 1, so the centre reaches the full `height`; with 4
      // channels, u = 0.25 gives 0.9375 × 0.5 = 0.47 of it.
      const qreal shape = (1.0 - u * u) * (0.75 + 0.25 * std::cos(u * channels * std::numbers::pi));
      const QPointF point(centre + u * half, baseY - height * shape);
      if (i == 0) path.moveTo(point); else path.lineTo(point);
    }
    p.setPen(QPen(InfoColour(colour), 1.6));
    p.drawPath(path);
  };
  const qreal c1 = plot.left() + 84;
  const qreal c2 = plot.left() + 176;
  hump(c1, 44, 54, 4, 5);
  hump(c2, 24, 30, 2, 9);
  // The arrows and labels repeat the first hump's half width 44 and height 54, so they must change
  // together with its call.
  Measure(p, QPointF(c1, baseY), QPointF(c1, baseY - 54), 4);
  Label(p, QRectF(plot.left() + 2, baseY - 34, c1 - 44 - plot.left() - 2, 11), "amplitude", 4, Qt::AlignRight);
  Measure(p, QPointF(c1 - 44, baseY - 62), QPointF(c1 + 44, baseY - 62), 4);
  Label(p, QRectF(c1 - 60, baseY - 75, 120, 11), "channel bw \u00d7 channels", 4);
  Label(p, QRectF(c2 - 40, baseY - 44, 80, 11), "signal 2", 9);
  p.setPen(QPen(InfoColour(1), 1.0));
  for (qreal x : {c1, c2}) p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
  Label(p, QRectF(c1 - 30, plot.bottom() + 1, 60, 11), "freq. 1", 1);
  Label(p, QRectF(c2 - 30, plot.bottom() + 1, 60, 11), "freq. 2", 1);
  Label(p, QRectF(plot.right() - 52, plot.bottom() + 1, 52, 11), "frequency", 1, Qt::AlignRight, 8);
}

void DrawTimeDiagram(QPainter& p) {
  const QRectF plot(28, 180, 262, 48);
  Label(p, QRectF(4, 151, 292, 13), "Pulsed signal (time domain)", 4, Qt::AlignLeft, 10);
  p.setPen(QPen(InfoColour(1), 1.0));
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  Label(p, QRectF(plot.right() - 60, plot.bottom() + 1, 60, 11), "time", 1, Qt::AlignRight);
  const qreal period = 120.0;
  const qreal duty = 0.55;
  const qreal slope = 0.2;
  const qreal on = period * duty;
  // The slope is a share of the on time and each edge lies within it: 66 pixels on, 13.2 for each
  // edge, 39.6 for the flat top. A slope above 0.5 would make the edges cross.
  const qreal edge = on * slope;
  const qreal high = plot.top() + 6;
  const qreal low = plot.bottom() - 2;
  QPainterPath pulse;
  pulse.moveTo(plot.left() + 2, low);
  for (int k = 0; k < 2; ++k) {
    const qreal start = plot.left() + 6 + k * period;
    // For the second pulse this line also draws the low stretch since the first one ended.
    pulse.lineTo(start, low);
    pulse.lineTo(start + edge, high);
    pulse.lineTo(start + on - edge, high);
    pulse.lineTo(start + on, low);
  }
  pulse.lineTo(plot.right() - 2, low);
  p.setPen(QPen(InfoColour(7), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(pulse);
  // The start of the first pulse, which the period, duty cycle and slope marks are measured from;
  // it has to match `start` at k = 0.
  const qreal x0 = plot.left() + 6;
  Measure(p, QPointF(x0, plot.top() - 4), QPointF(x0 + period, plot.top() - 4), 10);
  Label(p, QRectF(x0 + period / 2 - 30, plot.top() - 16, 60, 11), "period", 10);
  Measure(p, QPointF(x0, plot.top() + 18), QPointF(x0 + on, plot.top() + 18), 14);
  Label(p, QRectF(x0 + on / 2 - 34, plot.top() + 19, 68, 11), "duty cycle", 14);
  p.setPen(QPen(InfoColour(11), 1.0, Qt::DotLine));
  p.drawLine(QPointF(x0 + edge, high), QPointF(x0 + edge, low));
  Label(p, QRectF(x0 + edge + 3, plot.top() + 31, 40, 11), "slope", 11, Qt::AlignLeft);
}

}  // namespace

// Draws in full colour with smooth edges first and reduces to the palette last. Both diagrams use
// fixed coordinates that fit only this canvas size.
QImage DrawSignalInfoPicture() {
  QImage canvas(300, 249, QImage::Format_RGB32);
  canvas.fill(InfoColour(15));
  {
    // The block closes the painter before the canvas is converted.
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(InfoColour(2), 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the one-pixel pen on the outermost pixels, so the frame stays
    // sharp under antialiasing.
    p.drawRect(QRectF(0.5, 0.5, 299, 248));
    Label(p, QRectF(4, 3, 292, 13), "Simulated signal (spectrum)", 4, Qt::AlignLeft, 10);
    DrawSpectrumDiagram(p);
    DrawTimeDiagram(p);
  }
  // Reduced to the picture's sixteen colours.
  const QList<QRgb> table(kInfoColours.begin(), kInfoColours.end());
  // Threshold dithering maps each blended edge pixel to the nearest table colour instead of
  // scattering dots, and colours already in the table stay exact.
  return canvas.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

}  // namespace fe
