// uims_name_entry_test.cpp - the dataset name typed on the whole firmware
// through the keypad as a user types it (multi-tap letters, the '.', the
// number, BACK and the knob, presses about 100 ms apart): what the LCD
// shows in the name box is what the dataset list holds after ENTER.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdr.h"
#include "imc.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim_lcd_text_testing.h"
#include "uim_testing.h"
#include "uims_screens_testing.h"

namespace {

using uim_testing::UiHarness;
using uims_screens_testing::DatasetNames;

// The name box of the SAVE DATASET dialog (y upwards).
constexpr int kBoxX1 = 44, kBoxY1 = 37, kBoxX2 = 193, kBoxY2 = 51;

struct NameCase {
  const char* keysTyped;
  std::vector<std::uint8_t> keys;
  std::string taken;    // the text shown plainly
  std::string pending;  // the letter shown inverted behind it ("" for the cursor)
  std::string stored;
};

// The cursor's block over the box's rows 1 to 12, in another colour than
// the box right of it.
bool CursorAt(const uim_lcd_testing::Frame& frame, int x, int width) {
  const std::uint8_t block = uim_lcd_testing::Pixel(frame, x, kBoxY1 + 1);
  for (int y = kBoxY1 + 1; y <= kBoxY1 + 12; ++y) {
    for (int dx = 0; dx < width; ++dx) {
      if (uim_lcd_testing::Pixel(frame, x + dx, y) != block) return false;
    }
  }
  return uim_lcd_testing::Pixel(frame, x + width, kBoxY1 + 7) != block;
}

TEST(UimsNameEntry, TheNameShownIsTheNameStored) {
  const NameCase cases[] = {
      {"2 . 7 0", {'2', '.', '7', '0'}, "a.70", "", "a.070"},
      {"2 . 0 7", {'2', '.', '0', '7'}, "a.07", "", "a.007"},
      {"2 . 2 5", {'2', '.', '2', '5'}, "a.25", "", "a.025"},
      // A name without a number takes the next free one.
      {"2 3 BACK", {'2', '3', KEY_BACK}, "a", "", "a.026"},
      {"2 2 BACK 3", {'2', '2', KEY_BACK, '3'}, "", "d", "d.000"},
      {"2 2 3 knob 4", {'2', '2', '3', KEY_RIGHT, '4'}, "bd", "g", "bdg.000"},
      {"2 knob knob", {'2', KEY_LEFT, KEY_LEFT}, "a", "", "a.027"},
  };
  UiHarness ui;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.keysTyped);
    ui.Press(KEY_SAVE);
    ui.Press(KEY_F1);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, 463);
    for (const std::uint8_t key : c.keys) ui.Press(key);

    const TXT_FONT* pFont = GDR_GetDefaultFont();
    const auto& frame = ui.Frame();
    int pendingX = kBoxX1 + 4;
    if (!c.taken.empty()) {
      const auto taken = uim_lcd_testing::FindText(frame, pFont, c.taken, kBoxX1, kBoxY1, kBoxX2, kBoxY2);
      EXPECT_TRUE(taken.found) << "\"" << c.taken << "\" not on the LCD";
      EXPECT_EQ(taken.x, kBoxX1 + 4);
      pendingX = taken.x + static_cast<int>(TXT_GetStringWidth(c.taken.c_str(), pFont));
    }
    // Right behind the taken text the pending letter, inverted, or the
    // cursor: a solid digit-wide block.
    if (c.pending.empty()) {
      EXPECT_TRUE(CursorAt(frame, pendingX, TXT_GetCharWidth(0x85, pFont))) << "no cursor";
    } else {
      const auto pending =
          uim_lcd_testing::FindText(frame, pFont, c.pending, pendingX, kBoxY1, kBoxX2, kBoxY2);
      EXPECT_TRUE(pending.found && pending.x == pendingX) << "after the text: " << c.pending;
    }

    const std::vector<std::string> before = DatasetNames();
    ui.Press(KEY_ENTER);
    std::vector<std::string> expected = before;
    expected.push_back(c.stored);
    std::vector<std::string> names = DatasetNames();
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
  }
}

}  // namespace
