// gdr_attributes.cpp - the drawing attributes: colours of the active window,
// justification, pen and text settings.
#include "gdr.h"
#include "gdr_local.h"
#include "idb.h"
#include "wim.h"

namespace {

// The module settings, with their values after GDR_Init.
struct gdr_Attributes {
  GDR_JUSTIFICATION justification{GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_LEFT};
  GDR_PEN_PATTERN penPattern = GDR_SOLID;
  std::uint8_t penThickness = 1;
  std::uint8_t dashSize = 8;
  std::uint8_t dashInterval = 4;
  std::uint8_t greyText = 0;
  std::uint8_t areaClear = 0;
};

// One set shared by all windows, unlike the colours, which are handed on to the window manager.
gdr_Attributes sAttributes{};

// Copies the old value out before overwriting it, so a caller can pass the result back later to
// restore the setting. Both arguments must have the same type, or T cannot be deduced.
template <typename T>
T gdr_Replace(T& setting, T value) {
  const T previous = setting;
  setting = value;
  return previous;
}

}  // namespace

// Assigning a fresh struct applies the member initialisers above, so a new setting needs its start
// value there and nothing here.
void gdr_InitAttributes() { sAttributes = gdr_Attributes{}; }

// The three colour setters keep nothing in this module; the value returned is the window
// manager's.
std::uint8_t GDR_SetTextColor(std::uint8_t color) { return WIM_SetActiveWindowTextColor(color); }
std::uint8_t GDR_SetBackgroundColor(std::uint8_t color) {
  return WIM_SetActiveWindowBackgroundColor(color);
}
std::uint8_t GDR_SetPenColor(std::uint8_t color) { return WIM_SetActiveWindowPenColor(color); }

GDR_PEN_PATTERN GDR_SetPenPattern(GDR_PEN_PATTERN penPattern) {
  IDB_ASSERT(penPattern <= GDR_DASHED);
  return gdr_Replace(sAttributes.penPattern, penPattern);
}

// Zero is refused as well: 1, 2 and 3 pass, 0 and 4 fail the assertion.
std::uint8_t GDR_SetPenThickness(std::uint8_t penThickness) {
  IDB_ASSERT((penThickness >= 1) && (penThickness <= MAX_PEN_THICKNESS));
  return gdr_Replace(sAttributes.penThickness, penThickness);
}

// Returns nothing, so a caller that wants to put the old pair back reads it with
// GDR_GetDashPattern first.
void GDR_SetDashPattern(std::uint8_t size, std::uint8_t interval) {
  sAttributes.dashSize = size;
  sAttributes.dashInterval = interval;
}

// Both pointers are required, even when the caller needs just one of the values.
void GDR_GetDashPattern(std::uint8_t* size, std::uint8_t* interval) {
  IDB_ASSERT_MSG((size != nullptr) && (interval != nullptr), "(size!=NULL) && (interval!=NULL)");
  *size = sAttributes.dashSize;
  *interval = sAttributes.dashInterval;
}

// The flag is stored as given, not reduced to 0 or 1, and comes back unchanged from the next call.
std::uint8_t GDR_SetGreyText(std::uint8_t flag) { return gdr_Replace(sAttributes.greyText, flag); }
std::uint8_t GDR_SetAreaClear(std::uint8_t flag) {
  return gdr_Replace(sAttributes.areaClear, flag);
}

// Changes the horizontal half only; the vertical mode stays as it was.
GDR_HJUSTIFICATION GDR_SetHJustification(GDR_HJUSTIFICATION mode) {
  IDB_ASSERT(mode <= GDR_HJUSTIFICATION_CENTERED);
  return gdr_Replace(sAttributes.justification.horizontal, mode);
}

GDR_VJUSTIFICATION GDR_SetVJustification(GDR_VJUSTIFICATION mode) {
  IDB_ASSERT(mode <= GDR_VJUSTIFICATION_CENTERED);
  return gdr_Replace(sAttributes.justification.vertical, mode);
}

// Both modes are checked before anything is stored, so a failed check leaves the previous pair
// whole. The returned pair holds both old modes.
GDR_JUSTIFICATION GDR_SetJustification(GDR_VJUSTIFICATION vertical, GDR_HJUSTIFICATION horizontal) {
  const GDR_JUSTIFICATION justificationMode{vertical, horizontal};
  IDB_ASSERT(justificationMode.horizontal <= GDR_HJUSTIFICATION_CENTERED);
  IDB_ASSERT(justificationMode.vertical <= GDR_VJUSTIFICATION_CENTERED);
  return gdr_Replace(sAttributes.justification, justificationMode);
}

GDR_JUSTIFICATION GDR_GetJustification() { return sAttributes.justification; }

GDR_PEN_PATTERN gdr_PenPattern() { return sAttributes.penPattern; }
std::uint8_t gdr_PenThickness() { return sAttributes.penThickness; }
std::uint8_t gdr_GreyText() { return sAttributes.greyText; }
std::uint8_t gdr_AreaClear() { return sAttributes.areaClear; }
