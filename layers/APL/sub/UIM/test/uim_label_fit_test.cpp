// uim_label_fit_test.cpp - the static labels of the UI object table fit
// their places in the UI font (font 0 as the start binds it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ios_kbd.h"
#include "txt.h"
#include "uim_testing.h"
#include "uir.h"
#include "uir_table.h"

namespace {

// The button faces of F1 to F5: 0-60, 64-125, 129-190, 194-255, 259-319.
constexpr std::uint32_t kFaceWidth[5] = {61, 62, 62, 62, 61};

TEST(UimLabels, StaticLabelsFitInTheUiFont) {
  uim_testing::UiHarness ui;
  // Fetched only once the harness exists, because the firmware's start is what binds font 0.
  const TXT_FONT* pFont = UIR_GetFont(0);
  const auto width = [pFont](const char* p) { return TXT_GetStringWidth(p, pFont); };
  const auto table = UIR_ObjectTable();
  for (UIR_HANDLE h = 0; h < UIR_NR_OF_OBJECTS; ++h) {
    SCOPED_TRACE(h);
    const UIR_OBJECT& object = table[h];
    // pRes is an untyped pointer, so ObjectType has to pick the cast; rows of types not named here
    // pass unchecked.
    if (object.ObjectType == UIR_BUTTON) {
      const auto* p = static_cast<const UIR_BUTTON_RES*>(object.pRes);
      // KEY_F1 gives index 0 and KEY_F5 index 4, so a button row with a key outside F1 to F5 would
      // read past the array.
      const std::uint32_t face = kFaceWidth[p->SoftKey - KEY_F1];
      EXPECT_LE(width(p->Label1), face) << p->Label1;
      EXPECT_LE(width(p->Label2), face) << p->Label2;
    } else if (object.ObjectType == UIR_MENU) {
      const auto* p = static_cast<const UIR_MENU_RES*>(object.pRes);
      // The title competes with the items, as the widest text of either kind decides.
      std::uint32_t widest = width(p->Title);
      for (std::uint8_t i = 0; i < p->NrOfChilds; ++i) {
        // Child handles index this same table.
        const auto* pItem = static_cast<const UIR_MENU_ITEM_RES*>(table[p->phChild[i]].pRes);
        widest = std::max(widest, width(pItem->Text));
      }
      // A widest text of 292 still passes: 292 + 28 = 320, the screen's width.
      EXPECT_LE(widest + 28, 320u);
    } else if (object.ObjectType == UIR_ENTRY_BOX) {
      const auto* p = static_cast<const UIR_ENTRY_BOX_RES*>(object.pRes);
      EXPECT_LE(width(p->Label), 147u) << p->Label;
    }
  }
}

}  // namespace
