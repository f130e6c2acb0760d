// dialog_units.h - positions of the dialog templates in dialog units and
// their conversion to pixels.
//
// The templates are laid out in dialog units of their font, 8-point
// "MS Sans Serif". At 96 dpi that font's dialog base units are 6 pixels
// across (average character width) and 13 pixels down (character height); a
// horizontal dialog unit is a quarter of the first, a vertical one an eighth
// of the second. The conversion uses these fixed base units rather than the
// metrics of whatever font stands in for "MS Sans Serif" on the host, so that
// the templates come out at the pixel sizes the front-panel pictures were
// drawn for (the LCD origins, the picture bands and the key areas).
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace fe {

inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

// A rectangle in dialog units: x, y, width, height as in a template.
struct DuRect {
  int x;
  int y;
  int cx;
  int cy;
};

// value x multiplier / divisor, rounded to the nearest integer (halves away
// from zero), the way the dialog manager scales template coordinates.
constexpr int MulDiv(int value, int multiplier, int divisor) {
  const long long product = static_cast<long long>(value) * multiplier;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

constexpr int DuToPixelsX(int du) { return MulDiv(du, kDialogBaseUnitX, 4); }
constexpr int DuToPixelsY(int du) { return MulDiv(du, kDialogBaseUnitY, 8); }

// The rectangle's corners are scaled (as MapDialogRect does), so areas that
// touch in dialog units touch in pixels and never overlap by a rounding.
inline QRect DuToPixels(const DuRect& r) {
  const int left = DuToPixelsX(r.x);
  const int top = DuToPixelsY(r.y);
  return QRect(left, top, DuToPixelsX(r.x + r.cx) - left, DuToPixelsY(r.y + r.cy) - top);
}

inline QSize DuToPixels(int cx, int cy) { return QSize(DuToPixelsX(cx), DuToPixelsY(cy)); }

// The templates' font, 8-point "MS Sans Serif"; the host's sans-serif font
// stands in for it, at a size whose texts fit the templates' controls.
inline QFont TemplateFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(10);
  return font;
}

}  // namespace fe
