// panel_tables.cpp - the front-panel templates, laid out like their
// resource scripts so that each row can be checked against its template.
#include "panel_tables.h"

namespace fe {
namespace {

// control, template text, key code, dialog 102 (x, y, cx, cy), dialog 207
constexpr std::array<KeyDef, kNrOfKeys> kKeys = {{
    {1194, "Off", 0, {44, 364, 34, 20}, {48, 310, 32, 20}},
    {1007, "AMPT", 1, {44, 340, 34, 20}, {48, 283, 32, 20}},
    {1006, "SPAN", 2, {44, 318, 34, 20}, {48, 260, 32, 20}},
    {1005, "FREQ", 3, {44, 296, 34, 20}, {48, 237, 32, 20}},
    {1016, "BW", 4, {44, 272, 34, 20}, {48, 214, 32, 20}},
    {1017, "SWEEP", 5, {78, 272, 34, 20}, {84, 214, 32, 20}},
    {1018, "TRACE", 6, {112, 272, 34, 20}, {119, 214, 32, 20}},
    {1009, "MEAS", 7, {146, 272, 34, 20}, {153, 214, 32, 20}},
    {1008, "MRK", 8, {180, 272, 34, 20}, {188, 214, 32, 20}},
    {1032, "Save", 9, {214, 272, 34, 20}, {223, 214, 32, 20}},
    {1033, "Setup", 10, {253, 272, 24, 20}, {256, 214, 24, 20}},
    {1004, "status", 11, {253, 295, 24, 20}, {256, 240, 24, 20}},
    {1041, "Preset", 12, {250, 367, 24, 20}, {256, 310, 24, 20}},
    {1030, "BACK", 13, {80, 386, 34, 20}, {84, 330, 32, 20}},
    {1027, "CANCEL", 14, {115, 386, 34, 20}, {118, 330, 32, 20}},
    {1031, "ENTER", 15, {150, 386, 34, 20}, {152, 330, 34, 20}},
    {1012, "<", 16, {186, 306, 32, 64}, {189, 250, 32, 62}},
    {1013, ">", 17, {219, 306, 31, 64}, {223, 250, 32, 62}},
    {1011, "^", 18, {220, 385, 24, 20}, {225, 330, 24, 20}},
    {1014, "v", 19, {194, 386, 24, 20}, {195, 330, 24, 20}},
    {1020, "GHZ", 20, {155, 297, 22, 16}, {159, 240, 21, 15}},
    {1026, "MHZ", 21, {155, 320, 22, 16}, {159, 262, 21, 15}},
    {1021, "KHZ", 22, {155, 342, 22, 16}, {159, 285, 21, 15}},
    {1029, "HZ", 23, {156, 364, 21, 15}, {159, 307, 21, 15}},
    {1000, "F1", 24, {53, 243, 32, 16}, {55, 185, 34, 16}},
    {1001, "F2", 25, {98, 243, 32, 16}, {100, 185, 34, 16}},
    {1002, "F3", 26, {143, 243, 32, 16}, {146, 185, 34, 16}},
    {1003, "F4", 27, {188, 243, 32, 16}, {191, 185, 34, 16}},
    {1037, "F5", 28, {233, 243, 32, 16}, {237, 185, 34, 16}},
    {1028, "MIN", 45, {85, 364, 22, 16}, {86, 307, 21, 15}},
    {1023, "DOT", 46, {133, 364, 22, 16}, {136, 307, 21, 15}},
    {1022, "0", 48, {109, 364, 22, 16}, {111, 307, 21, 15}},
    {1015, "1", 49, {85, 297, 22, 16}, {86, 240, 21, 15}},
    {1019, "2", 50, {108, 297, 22, 16}, {111, 240, 21, 15}},
    {1036, "3", 51, {132, 297, 22, 16}, {136, 240, 21, 15}},
    {1038, "4", 52, {85, 320, 22, 16}, {86, 262, 21, 15}},
    {1039, "5", 53, {109, 320, 22, 16}, {111, 262, 20, 15}},
    {1040, "6", 54, {133, 320, 22, 16}, {136, 262, 21, 15}},
    {1010, "7", 55, {85, 342, 22, 16}, {86, 285, 21, 15}},
    {1024, "8", 56, {109, 342, 22, 16}, {111, 285, 21, 15}},
    {1025, "9", 57, {133, 342, 22, 16}, {136, 285, 21, 15}},
}};

// control, kind, text, dialog 102 (x, y, cx, cy), dialog 207
constexpr std::array<ControlDef, 12> kControls = {{
    {0, ControlKind::GroupBox, "Signal Generator Info", {344, 84, 185, 105}, {341, 8, 180, 154}},
    {kIdSignalText, ControlKind::StaticText, "", {350, 104, 176, 77}, {345, 28, 170, 120}},
    {0, ControlKind::GroupBox, "Measurement Configuration", {344, 205, 125, 100}, {341, 175, 123, 100}},
    {kIdVariantText, ControlKind::StaticText, "", {350, 222, 115, 80}, {345, 192, 114, 80}},
    {0, ControlKind::GroupBox, "M&T Order No.", {474, 205, 57, 100}, {466, 175, 55, 100}},
    {kIdOrderText, ControlKind::StaticText, "", {479, 222, 49, 80}, {471, 192, 47, 80}},
    {kIdHintIcon, ControlKind::Icon, "", {349, 330, 20, 20}, {349, 283, 20, 20}},
    {kIdHintText, ControlKind::StaticText, kStartHint, {383, 338, 127, 23}, {383, 289, 128, 20}},
    {kIdInfoButton, ControlKind::PushButton, "Info", {355, 367, 48, 12}, {355, 316, 48, 12}},
    {kIdExitButton, ControlKind::PushButton, "Exit", {431, 367, 48, 12}, {431, 316, 48, 12}},
    {kIdGeneratorButton, ControlKind::HiddenPushButton, "Generator", {431, 385, 50, 14}, {431, 335, 48, 12}},
    {kIdCaptureButton, ControlKind::HiddenPushButton, "Capture LCD", {355, 385, 50, 14}, {355, 335, 49, 12}},
}};

// The hole of the picture bands must stay inside the LCD rectangle, or a strip would be painted by
// neither the bands nor the LCD image. Here the LCD covers x 81 to 401 and y 139 to 379, and the
// hole covers x 99 to 383 and y 154 to 364, so the image overlaps the bands by 18 pixels at each
// side and 15 at top and bottom. Moving lcdOrigin means moving the four band values with it.
constexpr VariantDef kLarge = {PanelVariant::Large, 102, 540, 455, 129, QSize(510, 737),
                               QPoint(81, 139), 12, 154, 364, 99, 383};
// The same overlap holds here: the LCD covers x 86 to 406 and y 40 to 280, the hole x 104 to 388
// and y 55 to 265.
constexpr VariantDef kSmall = {PanelVariant::Small, 207, 528, 365, 209, QSize(511, 590),
                               QPoint(86, 40), 10, 55, 265, 104, 388};

}  // namespace

// The span views a constant table of static storage, so callers may keep it. Rows come in the
// order of the table, which is by rising key code.
std::span<const KeyDef> KeyTable() { return kKeys; }

// Several rows have control id 0, so a search by id finds a control only for the ids above 0.
std::span<const ControlDef> ControlTable() { return kControls; }

// The reference is to a constant that lives as long as the program. A value other than Large gets
// the small variant.
const VariantDef& Variant(PanelVariant variant) {
  return variant == PanelVariant::Large ? kLarge : kSmall;
}

// The top and bottom bands take the full picture width, and the side bands only the height of the
// hole, so no pixel is painted twice. For the large variant (510 x 737, hole height 364 - 154 =
// 210) the bands are 510 x 154 at the top, 510 x 373 at the bottom, 99 x 210 at the left and 127 x
// 210 at the right. Together with the 284 x 210 hole they make up the whole picture.
std::array<QRect, 4> PictureBands(const VariantDef& def) {
  const int w = def.pictureSize.width();
  const int h = def.pictureSize.height();
  const int holeHeight = def.bandBottom - def.bandTop;
  return {QRect(0, 0, w, def.bandTop), QRect(0, def.bandBottom, w, h - def.bandBottom),
          QRect(0, def.bandTop, def.bandLeft, holeHeight),
          QRect(def.bandRight, def.bandTop, w - def.bandRight, holeHeight)};
}

// The limit itself belongs to the small variant: 720 gives Small, 721 gives Large.
PanelVariant ChooseVariant(int height) {
  return height > 720 ? PanelVariant::Large : PanelVariant::Small;
}

}  // namespace fe
