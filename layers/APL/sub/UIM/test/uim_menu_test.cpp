// uim_menu_test.cpp - menus on the whole firmware: the window above its
// key, the highlight at open and under the arrows, the soft keys, and
// menus whose items are replaced by recording fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdr.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim_kinds_testing.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_kinds_testing::RowOf;
using uim_kinds_testing::WithRows;
using uim_testing::UiHarness;

// The window of the first line that begins with the text.
const uim_testing::DrawnWindow* WindowOf(const UiHarness& ui, const std::string& text) {
  for (const auto& [hWindow, window] : ui.Texts()) {
    for (const auto& line : window.lines) {
      if (line.text.rfind(text, 0) == 0) return &window;
    }
  }
  return nullptr;
}

TEST(UimMenu, AMenuOnF5MovesLeftToEndAt319) {
  UiHarness ui;
  ui.Press(KEY_SWEEP);
  ui.Press(KEY_F5);  // TRIGGER
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 175);
  const auto* pWindow = WindowOf(ui, "FREE RUN");
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->rect.x2, 319);
  EXPECT_GT(pWindow->rect.x2 - pWindow->rect.x1 + 1, 62);  // wider than the key
  EXPECT_LT(pWindow->rect.x1, 258);
  EXPECT_EQ(pWindow->rect.y1, 23);
  // Items from x 14 in the window.
  EXPECT_EQ(ui.Find("FREE RUN")->x, pWindow->rect.x1 + 14);
}

TEST(UimMenu, ANarrowMenuIsAsWideAsItsKeyAndStandsOnIt) {
  UiHarness ui;
  ui.Press(KEY_AMPT);
  ui.Press(KEY_F5);  // RF INPUT: 50 and 75 ohm
  const auto* pWindow = WindowOf(ui, "50");
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->rect.x1, 258);
  EXPECT_EQ(pWindow->rect.x2, 319);
  // Two rows from y 3, each a line high plus 2; the window ends 3 above
  // the top row of the last.
  const int h = TXT_GetFontHeight(GDR_GetDefaultFont());
  const int lastTop = 3 + 2 * (h + 2) - 1;
  EXPECT_EQ(pWindow->rect.y2 - pWindow->rect.y1 + 1, lastTop + 3);
}

TEST(UimMenu, TheArrowsStopAtTheEndsAndSkipTheSeparator) {
  UiHarness ui;
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F1);  // GENERAL: the default item DATE... at the top
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 219);
  ui.Press(KEY_UP);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 219);
  const std::vector<UIR_HANDLE> down = {220, 221, 222, 236, 223, 223};
  for (const UIR_HANDLE item : down) {
    ui.Knob(1);
    EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, item);
  }
  ui.Knob(-1);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 236);
}

// MARKER MODE (menu 170: 202 row 0, 201 row 1, 200 row 2) with recording
// items.
std::vector<std::string> gSelected;
bool gEnabled = true;
bool Yes() { return true; }
bool No() { return false; }
bool Enabled() { return gEnabled; }
bool gVisible = true;
bool Visible() { return gVisible; }
template <int N>
void Select() {
  gSelected.push_back(std::to_string(N));
}

UIR_MENU_ITEM_RES Item(UIR_HANDLE hItem, bool (*active)(), void (*select)()) {
  UIR_MENU_ITEM_RES res = RowOf<UIR_MENU_ITEM_RES>(hItem);
  res.psfIsEnabled = Enabled;
  res.psfIsActive = active;
  res.psfSelect = select;
  return res;
}

class UimMarkerModeMenu : public testing::Test {
 protected:
  static uim_testing::HarnessOptions Rows() {
    static const UIR_MENU_ITEM_RES i202 = [] {
      UIR_MENU_ITEM_RES res = Item(202, No, Select<202>);
      res.psfIsVisible = Visible;
      return res;
    }();
    static const UIR_MENU_ITEM_RES i201 = Item(201, Yes, Select<201>);
    static const UIR_MENU_ITEM_RES i200 = Item(200, Yes, Select<200>);
    return WithRows({{202, &i202}, {201, &i201}, {200, &i200}});
  }
  UimMarkerModeMenu() : ui(Rows()) {
    gSelected.clear();
    gEnabled = true;  // a case before may have greyed the items
    gVisible = true;
  }
  void Open() {
    ui.Press(KEY_MKR);
    ui.Press(KEY_F4);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, 170);
  }
  UiHarness ui;
};

TEST_F(UimMarkerModeMenu, OpensOnTheFirstActiveItemFromTheBottom) {
  Open();
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 201);
}

TEST_F(UimMarkerModeMenu, ItsSoftKeyChoosesAnotherSoftKeyCloses) {
  Open();
  ui.Press(KEY_F4);
  EXPECT_EQ(gSelected, std::vector<std::string>{"201"});
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  Open();
  ui.Press(KEY_UP);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(gSelected, (std::vector<std::string>{"201", "200"}));
  Open();
  ui.Press(KEY_F3);
  EXPECT_EQ(gSelected.size(), 2u);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 169);  // SET MARKER's menu
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 70);
}

TEST_F(UimMarkerModeMenu, AllItemsDisabledNothingIsHighlightedOrMoves) {
  gEnabled = false;
  Open();
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 0);
  for (const std::uint8_t key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) {
    ui.Press(key);
    EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 0);
  }
  ui.Press(KEY_ENTER);
  EXPECT_TRUE(gSelected.empty());
}

TEST_F(UimMarkerModeMenu, AnItemThatTurnedGreyUnderTheHighlightDoesNothing) {
  Open();
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 201);
  gEnabled = false;
  ui.Press(KEY_ENTER);
  EXPECT_TRUE(gSelected.empty());
}

// A PC's setup may show an item while its menu is open: the menu laid out
// no row for it, so it is neither painted nor highlighted until the menu
// opens again.
TEST_F(UimMarkerModeMenu, AnItemShownSinceTheMenuOpenedWaitsForTheNextOpening) {
  const std::string text = RowOf<UIR_MENU_ITEM_RES>(202).Text;
  gVisible = false;
  Open();
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 201);
  gVisible = true;
  ui.Press(KEY_DOWN);  // towards row 0, the item just shown
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 201);
  EXPECT_FALSE(ui.Find(text).has_value());
  ui.Press(KEY_MKR);
  Open();
  EXPECT_TRUE(ui.Find(text).has_value());
  ui.Press(KEY_DOWN);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 202);
}

}  // namespace
