// uim_entry_box_test.cpp - the entry box on the whole firmware: opened by
// its soft key, placed by the entry position, closed by the keys that end
// it.
#include <gtest/gtest.h>

#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

TEST(UimEntryBox, FreqF1OpensTheCenterBoxAtTheEntryPosition) {
  UiHarness ui;
  ui.Press(KEY_FREQ);
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 55);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 137);
  const auto label = ui.Find("CENTER:");
  ASSERT_TRUE(label.has_value());
  EXPECT_GE(label->x, UIM_ENTRY_LABEL_X);
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  EXPECT_FALSE(ui.Find("CENTER:").has_value());
}

}  // namespace
