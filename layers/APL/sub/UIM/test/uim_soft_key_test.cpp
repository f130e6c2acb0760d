// uim_soft_key_test.cpp - the soft-key bar and its buttons on the whole
// firmware: selection by the soft keys, disabled and pressed-for-a-moment
// buttons, the bar after STATUS, and the label limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "idb.h"
#include "ios_kbd.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_kinds_testing::Color;
using uim_kinds_testing::Pixel;
using uim_kinds_testing::RowOf;
using uim_kinds_testing::WithRows;
using uim_testing::UiHarness;

struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> keys;  // after FREQ
  UIR_HANDLE button;
  UIR_HANDLE entry;
};

TEST(UimSoftKeys, SelectOpenCloseAndMoveByTheKeys) {
  const KeyCase cases[] = {
      {"first press selects and opens", {KEY_F1}, 55, 137},
      {"second press closes", {KEY_F1, KEY_F1}, 0, 0},
      {"another soft key moves the selection", {KEY_F1, KEY_F3}, 57, 139},
      {"ENTER closes", {KEY_F2, KEY_ENTER}, 0, 0},
      {"CANCEL closes", {KEY_F4, KEY_CANCEL}, 0, 0},
  };
  UiHarness ui;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.Press(KEY_FREQ);
    ui.Press(KEY_CANCEL);  // closes the default button's box
    ASSERT_EQ(ui.CurrentSetup().SelectedButton, 0);
    for (const std::uint8_t key : c.keys) ui.Press(key);
    EXPECT_EQ(ui.CurrentSetup().SelectedButton, c.button);
    EXPECT_EQ(ui.CurrentSetup().EntryObject, c.entry);
    ui.Press(KEY_CANCEL);
  }
}

bool Disabled() { return false; }

TEST(UimSoftKeys, ADisabledButtonClosesTheOpenObjectAndSelectsNothing) {
  static UIR_BUTTON_RES stepSize = RowOf<UIR_BUTTON_RES>(56);
  stepSize.psfIsEnabled = Disabled;
  UiHarness ui(WithRows({{56, &stepSize}}));
  ui.Press(KEY_FREQ);  // CENTER FREQ, the default button, opens its box
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 137);
  ui.Press(KEY_F2);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  // Drawn grey.
  const auto label = ui.Find("STEPSIZE");
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->grey, 1);
}

// The kind's timing alone: LAST SPAN with no action of its own.
TEST(UimSoftKeys, APressedForAMomentButtonShowsSelectedFor1sAfterItsLastPress) {
  static UIR_BUTTON_RES lastSpan = RowOf<UIR_BUTTON_RES>(62);
  lastSpan.psfPress = nullptr;
  UiHarness ui(WithRows({{62, &lastSpan}}));
  ui.Press(KEY_SPAN);
  ui.Press(KEY_CANCEL);  // closes the default button's box
  // LAST SPAN (F4, face x 194..255): the face colour in the frame.
  const auto face = [&ui] { return Pixel(ui, 196, 2); };
  EXPECT_EQ(face(), Color(55));
  ASSERT_NE(Color(54), Color(55));
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 62);
  EXPECT_EQ(face(), Color(54));
  ui.Advance(600);
  ui.Press(KEY_F4);  // restarts the second
  ui.Advance(600);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 62);
  EXPECT_EQ(face(), Color(54));
  ui.Advance(800);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
  EXPECT_EQ(face(), Color(55));
}

UIR_HANDLE ExitButton() { return 95; }

TEST(UimSoftKeys, ABarOpenedAfterStatusSelectsNoButton) {
  static UIR_BUTTON_BAR_RES status = RowOf<UIR_BUTTON_BAR_RES>(UIR_BAR_STATUS);
  status.psfGetDefaultButton = ExitButton;
  UiHarness ui(WithRows({{UIR_BAR_STATUS, &status}}));
  ui.Press(KEY_SPAN);
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
  // Opened otherwise, the bar selects its default button.
  ui.Call([] {
    UIM_SetButtonBar(UIR_BAR_STATUS);
    UIM_ApplySetup();
  });
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 95);
}

std::size_t NineCharacters(char* p, std::size_t capacity) {
  return static_cast<std::size_t>(std::snprintf(p, capacity, "%s", "ABCDEFGHI"));
}
std::size_t TenCharacters(char* p, std::size_t capacity) {
  return static_cast<std::size_t>(std::snprintf(p, capacity, "%s", "ABCDEFGHIJ"));
}

TEST(UimSoftKeys, ANineCharacterLabelFits) {
  static UIR_BUTTON_RES manual = RowOf<UIR_BUTTON_RES>(59);
  manual.psfGetLabel1 = NineCharacters;
  UiHarness ui(WithRows({{59, &manual}}));
  ui.Press(KEY_SPAN);
  EXPECT_TRUE(ui.Find("ABCDEFGHI").has_value());
}

TEST(UimSoftKeys, ATenCharacterLabelStops) {
  static UIR_BUTTON_RES full = RowOf<UIR_BUTTON_RES>(60);
  full.psfGetLabel2 = TenCharacters;
  UiHarness ui(WithRows({{60, &full}}));
  EXPECT_EXIT(ui.Press(KEY_SPAN), testing::ExitedWithCode(1),
              "strlen\\(pVar->Label2\\) < UIR_BUTTON_LABEL_LENGT_MAX");
}

}  // namespace
