// panel_tables.h - the two front-panel window variants: their sizes, the
// front-panel pictures, the LCD origins, the picture bands, the controls of
// the templates and the 41 key areas with their key codes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <span>

#include "dialog_units.h"

namespace fe {

// Control ids of the front-panel templates (both variants use the same).
inline constexpr int kIdSignalText = 1223;      // info text of the active signal
inline constexpr int kIdVariantText = 1251;     // instrument variants it needs
inline constexpr int kIdOrderText = 1252;       // their order numbers
inline constexpr int kIdHintIcon = 199;
inline constexpr int kIdHintText = 1219;
inline constexpr int kIdInfoButton = 1193;
inline constexpr int kIdExitButton = 1192;
inline constexpr int kIdGeneratorButton = 1249;  // hidden
inline constexpr int kIdCaptureButton = 1250;    // hidden

// Key controls that the window's hint handlers react to.
inline constexpr int kIdKeyOnOff = 1194;
inline constexpr int kIdKeyAmpt = 1007;
inline constexpr int kIdKeySpan = 1006;
inline constexpr int kIdKeyFreq = 1005;
inline constexpr int kIdKeyBw = 1016;
inline constexpr int kIdKeySweep = 1017;
inline constexpr int kIdKeyTrace = 1018;
inline constexpr int kIdKeyMeas = 1009;
inline constexpr int kIdKeyMrk = 1008;
inline constexpr int kIdKeySave = 1032;
inline constexpr int kIdKeySetup = 1033;
inline constexpr int kIdKeyStatus = 1004;
inline constexpr int kIdKeyPreset = 1041;

inline constexpr int kNrOfKeys = 41;
inline constexpr int kLcdWidth = 320;
inline constexpr int kLcdHeight = 240;

enum class PanelVariant { Large, Small };

// One key button: its control, the template's text (which names the key),
// its key code and its area in both templates.
struct KeyDef {
  int controlId;
  const char* templateText;
  std::uint8_t keyCode;
  DuRect large;
  DuRect small;
};

// A control of the templates besides the key buttons.
enum class ControlKind { GroupBox, StaticText, Icon, PushButton, HiddenPushButton };

struct ControlDef {
  int controlId;  // 0 for the group boxes, which have none
  ControlKind kind;
  const char* text;
  DuRect large;
  DuRect small;
};

// What differs between the two variants.
struct VariantDef {
  PanelVariant variant;
  int templateId;
  int dialogCx;  // dialog units
  int dialogCy;
  int pictureId;
  QSize pictureSize;   // pixels
  QPoint lcdOrigin;    // pixels, in the client area
  int signalFontPoints;
  int bandTop;         // the picture bands leave the hole [bandLeft, bandRight) x
  int bandBottom;      // [bandTop, bandBottom), which lies inside the LCD image
  int bandLeft;
  int bandRight;
};

inline constexpr const char* kCaption = "KVX Sim";
inline constexpr const char* kAboutMenuText = "&About KVX sim...";
inline constexpr const char* kStartHint = "Press ON/OFF key to start simulation";

std::span<const KeyDef> KeyTable();
std::span<const ControlDef> ControlTable();
const VariantDef& Variant(PanelVariant variant);

// The area of a key or control in the variant, in pixels.
inline QRect AreaOf(const KeyDef& key, PanelVariant v) {
  return DuToPixels(v == PanelVariant::Large ? key.large : key.small);
}
inline QRect AreaOf(const ControlDef& control, PanelVariant v) {
  return DuToPixels(v == PanelVariant::Large ? control.large : control.small);
}

// The four bands of the picture that the window repaints itself (the rest
// is covered by the LCD image): top, bottom, left and right of the hole.
std::array<QRect, 4> PictureBands(const VariantDef& def);

inline QRect LcdRect(const VariantDef& def) {
  return QRect(def.lcdOrigin, QSize(kLcdWidth, kLcdHeight));
}

// The window variant for a screen whose full-screen window height is
// `height` pixels: the large one above 720 pixels.
PanelVariant ChooseVariant(int height);

}  // namespace fe
