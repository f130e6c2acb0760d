// panel_art.cpp - the front-panel pictures: a handheld instrument's casing
// with its rubber bumper, the LCD opening at the LCD origin, the connectors
// and the brand, and the 41 keys drawn inside their key areas.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstring>
#include <numbers>

#include "art_local.h"
#include "panel_art.h"

namespace fe {
namespace {

// The style picks the body colour, the ink and the branch in DrawKey. Knob marks the two keys that
// are not drawn singly but together as one rotary knob.
enum class KeyStyle { Power, Function, System, Preset, Edit, Enter, Arrow, Unit, Soft, Digit, Knob };

// Joins a key of KeyTable to its look through templateText, which must match the key's text
// exactly, including case. The legend is what gets painted and may differ, as with "MRK" and
// "MARKER".
struct KeyLook {
  const char* templateText;
  KeyStyle style;
  const char* legend;  // UTF-8
};

// How each key looks, by the template text that names it.
constexpr KeyLook kLooks[] = {
    {"Off", KeyStyle::Power, "ON/OFF"},     {"AMPT", KeyStyle::Function, "AMPT"},
    {"SPAN", KeyStyle::Function, "SPAN"},   {"FREQ", KeyStyle::Function, "FREQ"},
    {"BW", KeyStyle::Function, "BW"},       {"SWEEP", KeyStyle::Function, "SWEEP"},
    {"TRACE", KeyStyle::Function, "TRACE"}, {"MEAS", KeyStyle::Function, "MEAS"},
    {"MRK", KeyStyle::Function, "MARKER"},  {"Save", KeyStyle::System, "SAVE"},
    {"Setup", KeyStyle::System, "SETUP"},   {"status", KeyStyle::System, "STATUS"},
    {"Preset", KeyStyle::Preset, "PRESET"}, {"BACK", KeyStyle::Edit, "BACK"},
    {"CANCEL", KeyStyle::Edit, "CANCEL"},   {"ENTER", KeyStyle::Enter, "ENTER"},
    {"<", KeyStyle::Knob, ""},              {">", KeyStyle::Knob, ""},
    {"^", KeyStyle::Arrow, ""},             {"v", KeyStyle::Arrow, ""},
    {"GHZ", KeyStyle::Unit, "GHz"},         {"MHZ", KeyStyle::Unit, "MHz"},
    {"KHZ", KeyStyle::Unit, "kHz"},         {"HZ", KeyStyle::Unit, "Hz"},
    {"F1", KeyStyle::Soft, "F1"},           {"F2", KeyStyle::Soft, "F2"},
    {"F3", KeyStyle::Soft, "F3"},           {"F4", KeyStyle::Soft, "F4"},
    {"F5", KeyStyle::Soft, "F5"},           {"MIN", KeyStyle::Digit, "+/\u2212"},
    {"DOT", KeyStyle::Digit, "."},          {"0", KeyStyle::Digit, "0"},
    {"1", KeyStyle::Digit, "1"},            {"2", KeyStyle::Digit, "2"},
    {"3", KeyStyle::Digit, "3"},            {"4", KeyStyle::Digit, "4"},
    {"5", KeyStyle::Digit, "5"},            {"6", KeyStyle::Digit, "6"},
    {"7", KeyStyle::Digit, "7"},            {"8", KeyStyle::Digit, "8"},
    {"9", KeyStyle::Digit, "9"},
};

// A linear search that returns a reference into the constant table, so it stays valid. A text
// without an entry gets the first look, the power key's; a new key therefore needs its own line in
// kLooks.
const KeyLook& LookOf(const KeyDef& key) {
  for (const KeyLook& look : kLooks) {
    if (std::strcmp(look.templateText, key.templateText) == 0) return look;
  }
  return kLooks[0];
}

// There is no default label, so a compiler that checks enum switches can report a style left out
// here. Knob takes the grey after the switch.
QColor BodyColour(KeyStyle style) {
  switch (style) {
    case KeyStyle::Power: return QColor(0x3a, 0x3f, 0x46);
    case KeyStyle::Function: return QColor(0x5d, 0x70, 0x88);
    case KeyStyle::System: return QColor(0x4b, 0x51, 0x5a);
    case KeyStyle::Preset: return QColor(0xc4, 0x58, 0x2c);
    case KeyStyle::Edit: return QColor(0x6d, 0x74, 0x7e);
    case KeyStyle::Enter: return QColor(0x3e, 0x7d, 0x4d);
    case KeyStyle::Arrow: return QColor(0x6d, 0x74, 0x7e);
    case KeyStyle::Unit: return QColor(0x9a, 0xaa, 0xbd);
    case KeyStyle::Soft: return QColor(0xc3, 0xc8, 0xcf);
    case KeyStyle::Digit: return QColor(0xe2, 0xe4, 0xe7);
    case KeyStyle::Knob: break;
  }
  return QColor(0x80, 0x80, 0x80);
}

// Dark ink goes on the three light bodies and near-white on the rest. DrawKey uses its own colour
// for the soft keys' legends instead of this one.
QColor LegendColour(KeyStyle style) {
  switch (style) {
    case KeyStyle::Unit:
    case KeyStyle::Soft:
    case KeyStyle::Digit: return QColor(0x1a, 0x1d, 0x22);
    default: return QColor(0xf4, 0xf6, 0xf8);
  }
}

// A raised key: a soft shadow, a body lit from above and a thin rim.
void DrawKeyBody(QPainter& p, const QRectF& r, const QColor& base, qreal radius) {
  // The order matters: the shadow lies 1.8 pixels lower and the body then covers all but its
  // bottom edge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(r.translated(0.0, 1.8), radius, radius);
  QLinearGradient body(r.topLeft(), r.bottomLeft());
  // Qt takes these factors in percent: 132 is about a third brighter than the base, 122 divides
  // its brightness by 1.22.
  body.setColorAt(0.0, base.lighter(132));
  body.setColorAt(0.45, base);
  body.setColorAt(1.0, base.darker(122));
  p.setBrush(body);
  p.setPen(QPen(base.darker(175), 1.0));
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(QColor(255, 255, 255, 80), 1.0));
  // The highlight is shortened by the radius at both ends, so it stays on the straight part of the
  // top edge and off the rounded corners.
  p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
}

void DrawLegend(QPainter& p, const QRectF& r, const QString& text, const QColor& colour,
                int maxPixelSize) {
  // The 6 pixels taken off the width keep about 3 clear on each side of the centred text.
  p.setFont(FitFont(text, static_cast<int>(r.width()) - 6, maxPixelSize, true));
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
}

// The stand-by symbol: a broken ring with a bar through its gap.
void DrawPowerSymbol(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
  // The stroke grows with the symbol but never falls below 1.5 pixels, which applies to radii
  // under 4.8.
  p.setPen(QPen(colour, std::max(1.5, radius / 3.2), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at 125
  // and sweeping 290 ends at 415, that is 55, so a gap of 70 degrees remains, centred on the top
  // at 90.
  p.drawArc(ring, 125 * 16, 290 * 16);
  p.drawLine(QPointF(centre.x(), centre.y() - radius * 1.25), QPointF(centre.x(), centre.y() - 0.1));
}

// Draws an equilateral triangle. The size is the distance from the centre to each corner, and the
// angle, anticlockwise from the right, is where the first corner points: 0 right, 90 up, 180 left,
// -90 down.
void DrawTriangle(QPainter& p, QPointF centre, qreal size, qreal angleDegrees, const QColor& colour) {
  QPainterPath path;
  for (int i = 0; i < 3; ++i) {
    const qreal a = (angleDegrees + i * 120.0) * std::numbers::pi / 180.0;
    // The sine is subtracted because y grows downwards on the picture. With size 10 and angle 90
    // the first corner is 10 above the centre and the other two are 5 below it.
    const QPointF corner(centre.x() + size * std::cos(a), centre.y() - size * std::sin(a));
    if (i == 0) path.moveTo(corner); else path.lineTo(corner);
  }
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
}

// Draws one key inside its area: the body first, then the symbol or legend for its style. Sizes
// are fractions of the key's height, so the same code serves both panel variants. Knob keys are
// kept out by the caller.
void DrawKey(QPainter& p, const KeyDef& key, const QRect& area) {
  const KeyLook& look = LookOf(key);
  // The inset separates neighbouring keys, and the extra pixel at the bottom leaves room for the
  // shadow. An area of 40 x 30 gives a body of 36 x 25, a corner radius of 5.5 and a standard
  // legend of 10 pixels.
  const QRectF r = QRectF(area).adjusted(2.0, 2.0, -2.0, -3.0);
  const QColor base = BodyColour(look.style);
  const QColor ink = LegendColour(look.style);
  const qreal radius = std::min(r.width(), r.height()) * 0.22;
  DrawKeyBody(p, r, base, radius);
  const QString legend = QString::fromUtf8(look.legend);
  const int textPixels = std::max(7, static_cast<int>(r.height() * 0.42));
  switch (look.style) {
    case KeyStyle::Power: {
      const qreal symbol = r.height() * 0.17;
      // The symbol is centred at 36 percent of the height and the legend gets the part below 52
      // percent. At a height of 50 the ring ends at 26.5 and the legend's box starts at 26, so the
      // two just meet.
      DrawPowerSymbol(p, QPointF(r.center().x(), r.top() + r.height() * 0.36), symbol,
                      QColor(0x5c, 0xd6, 0x6a));
      QRectF text = r.adjusted(0, r.height() * 0.52, 0, 0);
      DrawLegend(p, text, legend, ink, static_cast<int>(r.height() * 0.32));
      break;
    }
    case KeyStyle::Arrow:
      // Key code 18 is the arrow that points up; the other arrow key points down.
      DrawTriangle(p, r.center(), r.height() * 0.26, key.keyCode == 18 ? 90.0 : -90.0, ink);
      break;
    case KeyStyle::Soft:
      p.setPen(QPen(QColor(0x8a, 0x90, 0x99), 1.0));
      p.drawLine(QPointF(r.left() + 6, r.top() + 4), QPointF(r.right() - 6, r.top() + 4));
      // Lowering only the top edge by 3 moves the centred legend down by 1.5 pixels, away from the
      // line above it.
      DrawLegend(p, r.adjusted(0, 3, 0, 0), legend, QColor(0x4a, 0x50, 0x58),
                 static_cast<int>(r.height() * 0.40));
      break;
    case KeyStyle::Digit:
      DrawLegend(p, r, legend, ink, static_cast<int>(r.height() * 0.62));
      break;
    default:
      DrawLegend(p, r, legend, ink, textPixels);
      break;
  }
}

// The rotary knob over the areas of "<" and ">": a click on its left half
// turns it left, on its right half right.
void DrawKnob(QPainter& p, const QRect& left, const QRect& right) {
  // The knob is centred on the rectangle around both key areas, and the shorter side limits it.
  // Two areas of 40 x 40 side by side give 80 x 40 and a radius of 18.
  const QRectF area = QRectF(left.united(right));
  const QPointF c = area.center();
  const qreal r = std::min(area.width(), area.height()) / 2.0 - 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawEllipse(c + QPointF(0, 2.5), r + 1.5, r + 1.5);
  QRadialGradient rim(c - QPointF(r * 0.3, r * 0.4), r * 1.4);
  rim.setColorAt(0.0, QColor(0x7c, 0x83, 0x8c));
  rim.setColorAt(1.0, QColor(0x22, 0x25, 0x2a));
  p.setBrush(rim);
  p.setPen(QPen(QColor(0x15, 0x17, 0x1a), 1.2));
  p.drawEllipse(c, r, r);
  // Knurled grip.
  p.setPen(QPen(QColor(0x18, 0x1a, 0x1e, 200), 1.4));
  // Sixty short radial strokes, 6 degrees apart, just inside the rim. They must come before the
  // cap, which covers their inner ends on a small knob: at radius 18 they reach in to 12.5 while
  // the cap extends to 13.3.
  for (int i = 0; i < 60; ++i) {
    const qreal a = i * 2.0 * std::numbers::pi / 60.0;
    const QPointF dir(std::cos(a), std::sin(a));
    p.drawLine(c + dir * (r - 1.0), c + dir * (r - 5.5));
  }
  // Concave cap with a finger dimple.
  const qreal cap = r * 0.74;
  // The bright spot is at the lower right, opposite to the rim's at the upper left. This reversal
  // is what makes the cap look hollow.
  QRadialGradient face(c + QPointF(cap * 0.3, cap * 0.35), cap * 1.3);
  face.setColorAt(0.0, QColor(0x9a, 0xa1, 0xaa));
  face.setColorAt(0.6, QColor(0x5c, 0x63, 0x6c));
  face.setColorAt(1.0, QColor(0x3a, 0x3f, 0x46));
  p.setBrush(face);
  p.setPen(QPen(QColor(0x2a, 0x2e, 0x33), 1.0));
  p.drawEllipse(c, cap, cap);
  // The dimple sits up and to the right at about 0.59 of the cap's radius. With its own 0.17 it
  // ends at about 0.76, well inside the cap.
  const QPointF dimple = c + QPointF(cap * 0.42, -cap * 0.42);
  QRadialGradient dent(dimple + QPointF(1.5, 1.5), cap * 0.2);
  dent.setColorAt(0.0, QColor(0x3a, 0x3f, 0x46));
  dent.setColorAt(1.0, QColor(0x6a, 0x71, 0x7a));
  p.setBrush(dent);
  p.setPen(Qt::NoPen);
  p.drawEllipse(dimple, cap * 0.17, cap * 0.17);
  const QColor arrow(0xf0, 0xf2, 0xf5);
  // Subtracting a negative y moves this arrow down, so both arrows sit at the same height,
  // slightly below the centre.
  DrawTriangle(p, c - QPointF(cap * 0.55, -cap * 0.15), cap * 0.17, 180.0, arrow);
  DrawTriangle(p, c + QPointF(cap * 0.55, cap * 0.15), cap * 0.17, 0.0, arrow);
}

// An N-type connector standing up from the top edge.
void DrawConnector(QPainter& p, qreal centreX, qreal baseY, qreal width, qreal height) {
  // The base is the nut's lower edge and the connector grows upwards from it, so the caller must
  // leave room above for the height plus another 35 percent for the tip.
  const QRectF nut(centreX - width / 2, baseY - height, width, height);
  QLinearGradient metal(nut.topLeft(), nut.topRight());
  metal.setColorAt(0.0, QColor(0x8e, 0x94, 0x9b));
  metal.setColorAt(0.45, QColor(0xe4, 0xe7, 0xea));
  metal.setColorAt(1.0, QColor(0x7a, 0x80, 0x87));
  p.setBrush(metal);
  p.setPen(QPen(QColor(0x4a, 0x4f, 0x55), 1.0));
  p.drawRect(nut);
  p.setPen(QPen(QColor(0x6a, 0x70, 0x76), 1.0));
  p.drawLine(QPointF(nut.left() + width / 3, nut.top()), QPointF(nut.left() + width / 3, nut.bottom()));
  p.drawLine(QPointF(nut.right() - width / 3, nut.top()), QPointF(nut.right() - width / 3, nut.bottom()));
  // The tip starts 0.35 of the height above the nut and is 0.4 tall, so it overlaps the nut by
  // 0.05 and no gap shows between them.
  const QRectF tip(centreX - width * 0.28, nut.top() - height * 0.35, width * 0.56, height * 0.4);
  // The gradient is placed in picture coordinates across the nut, so the narrower tip continues
  // the same shading instead of starting its own.
  p.setBrush(metal);
  p.setPen(QPen(QColor(0x4a, 0x4f, 0x55), 1.0));
  p.drawRect(tip);
}

// The width limit of 1000 is far beyond the boxes printed into here, so the pixel size is what the
// caller chooses. A spacing of 0 leaves the font's own letter spacing untouched.
QFont PrintFont(int pixels, bool bold, qreal spacing = 0.0) {
  QFont font = FitFont(QString(), 1000, pixels, bold);
  if (spacing != 0.0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

// Paints from back to front: shadow, bumper, face, ribs, connectors, prints, then the screen
// opening. The casing is derived from the rectangle around the LCD and all keys, so it follows
// when the key areas change; only its top edge is fixed per variant.
void DrawCasing(QPainter& p, const VariantDef& def, const QRect& keysAndLcd) {
  const bool large = def.variant == PanelVariant::Large;
  const QRect lcd = LcdRect(def);
  const int top = large ? 20 : 2;
  const int bottom = keysAndLcd.bottom() + (large ? 52 : 15);
  const QRectF casing(keysAndLcd.left() - 26, top, keysAndLcd.width() + 52, bottom - top);

  // Drop shadow on the background, then the rubber bumper and the face.
  p.setPen(Qt::NoPen);
  // Six faint layers, each grown by i and shifted 3 right and 5 down. They all overlap near the
  // casing and fewer do further out, which makes the soft edge. The outermost, i = 6, reaches 9
  // pixels past the right side and 11 past the bottom.
  for (int i = 6; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 12));
    p.drawRoundedRect(casing.adjusted(-i + 3, -i + 5, i + 3, i + 5), 40 + i, 40 + i);
  }
  QLinearGradient rubber(casing.topLeft(), casing.topRight());
  rubber.setColorAt(0.0, QColor(0x1f, 0x22, 0x27));
  rubber.setColorAt(0.5, QColor(0x33, 0x37, 0x3d));
  rubber.setColorAt(1.0, QColor(0x1d, 0x20, 0x25));
  p.setBrush(rubber);
  p.setPen(QPen(QColor(0x10, 0x12, 0x15), 1.5));
  p.drawRoundedRect(casing, 40, 40);

  const qreal bumper = large ? 11.0 : 9.0;
  // The face leaves the bumper visible as a band on all sides; the ribs, 3 to 8 pixels in from the
  // edge, must fit within that band.
  const QRectF face = casing.adjusted(bumper, bumper, -bumper, -bumper);
  QLinearGradient faceShade(face.topLeft(), face.bottomLeft());
  faceShade.setColorAt(0.0, QColor(0x4c, 0x56, 0x62));
  faceShade.setColorAt(1.0, QColor(0x33, 0x3a, 0x44));
  p.setBrush(faceShade);
  p.setPen(QPen(QColor(0x24, 0x29, 0x30), 1.2));
  p.drawRoundedRect(face, 30, 30);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
  p.drawLine(QPointF(face.left() + 30, face.top() + 1.5), QPointF(face.right() - 30, face.top() + 1.5));

  // Grip ribs on the bumper's sides.
  p.setPen(QPen(QColor(0x14, 0x16, 0x19), 2.0));
  // The nine ribs start at 35 percent of the casing's height and span 72 pixels, whatever its
  // height.
  const qreal ribTop = casing.top() + casing.height() * 0.35;
  for (int i = 0; i < 9; ++i) {
    const qreal y = ribTop + i * 9.0;
    p.drawLine(QPointF(casing.left() + 3, y), QPointF(casing.left() + 8, y));
    p.drawLine(QPointF(casing.right() - 8, y), QPointF(casing.right() - 3, y));
  }

  // Connectors on the top edge (the small picture has no room above the
  // instrument for them) and their prints on the face.
  const qreal rfX = lcd.left() + lcd.width() * 0.22;
  // The connectors and their prints share these two positions, so each label stays centred under
  // its connector.
  const qreal genX = lcd.left() + lcd.width() * 0.78;
  if (large) {
    // The base lies 1 pixel inside the casing so that the nut joins the edge. With the casing's
    // top at 20, the nut starts at 8 and the tip at about 3.5, still within the picture.
    DrawConnector(p, rfX, casing.top() + 1, 30.0, 13.0);
    DrawConnector(p, genX, casing.top() + 1, 30.0, 13.0);
  }

  const QColor print(0xd8, 0xdc, 0xe1);
  const QColor faintPrint(0xa9, 0xb1, 0xbb);
  if (large) {
    p.setPen(faintPrint);
    p.setFont(PrintFont(9, true, 0.6));
    p.drawText(QRectF(rfX - 60, face.top() + 3, 120, 14), Qt::AlignCenter, "RF INPUT 50\u03a9");
    p.drawText(QRectF(genX - 60, face.top() + 3, 120, 14), Qt::AlignCenter, "GENERATOR 50\u03a9");
    // Brand and model above the screen.
    p.setPen(print);
    p.setFont(PrintFont(34, true, 1.0));
    p.drawText(QRectF(lcd.left(), face.top() + 28, 200, 42), Qt::AlignLeft | Qt::AlignVCenter, "KVX3");
    p.setPen(faintPrint);
    p.setFont(PrintFont(10, true, 1.6));
    p.drawText(QRectF(lcd.left() + 2, face.top() + 70, 260, 16), Qt::AlignLeft | Qt::AlignVCenter,
               "HANDHELD SPECTRUM ANALYZER");
    // Speaker grille.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x22, 0x28));
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 9; ++col) {
        // The columns run from 86 to 6 pixels left of the screen's right edge and the rows end 76
        // below the face's top, just clear of the lamp at 82.
        p.drawEllipse(QPointF(lcd.right() - 86 + col * 10.0, face.top() + 36 + row * 10.0), 2.4, 2.4);
      }
    }
    // Battery / charge lamp.
    p.setBrush(QColor(0x2e, 0xb8, 0x4a));
    p.drawEllipse(QPointF(lcd.right() - 4, face.top() + 82), 3.0, 3.0);
    p.setPen(faintPrint);
    p.setFont(PrintFont(7, true, 0.4));
    p.drawText(QRectF(lcd.right() - 60, face.top() + 76, 50, 12), Qt::AlignRight | Qt::AlignVCenter, "CHARGE");
  } else {
    // The strip ends 9 pixels above the LCD, 1 above the bezel with its margin of 8. Name and
    // description share it, one aligned left and one right.
    const QRectF strip(lcd.left(), face.top() + 1, lcd.width(), lcd.top() - 9 - face.top() - 1);
    p.setPen(print);
    p.setFont(PrintFont(15, true, 0.8));
    p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, "KVX3");
    p.setPen(faintPrint);
    p.setFont(PrintFont(8, true, 1.2));
    p.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, "HANDHELD SPECTRUM ANALYZER");
  }

  // The screen's bezel and the opening the LCD image fills.
  const qreal margin = large ? 12.0 : 8.0;
  const QRectF bezel = QRectF(lcd).adjusted(-margin, -margin, margin, margin);
  p.setBrush(QColor(0x16, 0x19, 0x1d));
  p.setPen(QPen(QColor(0x0c, 0x0e, 0x10), 1.0));
  p.drawRoundedRect(bezel, 10, 10);
  p.setPen(QPen(QColor(255, 255, 255, 45), 1.0));
  p.drawLine(QPointF(bezel.left() + 10, bezel.bottom() - 0.5), QPointF(bezel.right() - 10, bezel.bottom() - 0.5));
  p.setBrush(QColor(0x05, 0x07, 0x06));
  p.setPen(QPen(QColor(0x2a, 0x2e, 0x33), 1.0));
  // The dark opening is 1.5 pixels larger than the LCD on each side, so a thin frame remains
  // around the image that fills it.
  p.drawRect(QRectF(lcd).adjusted(-1.5, -1.5, 1.5, 1.5));

}

}  // namespace

// Goes through the key table twice: first to measure the areas, because the casing and the keypad
// recess depend on them and must lie underneath, then to draw the keys on top.
QImage DrawFrontPanelPicture(PanelVariant variant) {
  const VariantDef& def = Variant(variant);
  QImage picture(def.pictureSize, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the whole picture is filled before anything is painted.
  picture.fill(kPanelBackground);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QRect keysAndLcd = LcdRect(def);
  QRect keypad;
  for (const KeyDef& key : KeyTable()) {
    const QRect area = AreaOf(key, variant);
    keysAndLcd = keysAndLcd.united(area);
    const KeyStyle style = LookOf(key).style;
    if (style == KeyStyle::Digit || style == KeyStyle::Unit) {
      // Only digit and unit keys extend the keypad's rectangle, so the recess drawn later encloses
      // just that block.
      keypad = keypad.isNull() ? area : keypad.united(area);
    }
  }
  DrawCasing(p, def, keysAndLcd);

  // The keypad sits in a recess of its own.
  p.setBrush(QColor(0x2c, 0x33, 0x3c));
  p.setPen(QPen(QColor(0x22, 0x27, 0x2e), 1.0));
  // This must follow DrawCasing, whose face would otherwise paint over the recess.
  p.drawRoundedRect(QRectF(keypad).adjusted(-5, -5, 5, 4), 8, 8);

  const KeyDef* pLeft = nullptr;
  const KeyDef* pRight = nullptr;
  for (const KeyDef& key : KeyTable()) {
    // The two knob keys are only remembered here, code 16 as the left half and the other as the
    // right, since the knob needs both areas at once.
    if (LookOf(key).style == KeyStyle::Knob) {
      (key.keyCode == 16 ? pLeft : pRight) = &key;
      continue;
    }
    DrawKey(p, key, AreaOf(key, variant));
  }
  // Without both halves no knob is drawn.
  if (pLeft != nullptr && pRight != nullptr) {
    DrawKnob(p, AreaOf(*pLeft, variant), AreaOf(*pRight, variant));
  }
  return picture;
}

}  // namespace fe
