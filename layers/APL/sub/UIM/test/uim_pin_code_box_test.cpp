// uim_pin_code_box_test.cpp - the PIN code box on the whole firmware with a
// fixture callback that records what it is handed (digits of the test's
// own, never the instrument's PIN).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdr.h"
#include "host_text.h"
#include "idb.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim.h"
#include "uim_entry_report_testing.h"
#include "uim_kinds_testing.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_entry_report_testing::OpenEntry;
using uim_testing::UiHarness;

// Drives a PIN entry box with key presses and compares three views of it: the lines its window
// draws, the raw digit buffer behind the asterisks, and the codes its callback receives. Fixture
// rows for object 466 or 467 go to the harness constructor, and their callback appends to this
// vector. The vector outlives a test, so each test clears it first. Box 466 is shown by switching
// the main state to the PIN page, box 467 by opening it as an entry object.
std::vector<std::string> gHanded;
void CodeEntered(const char* pDigits) { gHanded.emplace_back(pDigits); }

// The table's boxes with the fixture's callback, and one without
// AutoComplete and soft keys.
const UIR_PIN_CODE_BOX_RES kPowerOnBox{484, 5, 10, "PIN code:", 114, 40, 15, 92, CodeEntered, 4, 1, 1, 0};
const UIR_PIN_CODE_BOX_RES kNewPinBox{19, 5, 10, "New PIN code:", 171, 27, 15, 147, CodeEntered, 4, 1, 1, 1};
// On the power-on page, so that ENTER (which closes entry objects) leaves it open.
const UIR_PIN_CODE_BOX_RES kEnterBox{484, 5, 10, "PIN code:", 114, 40, 15, 92, CodeEntered, 4, 1, 0, 0};


void ShowPinPage(UiHarness& ui) {
  ui.Call([] { UIM_SetMainState(UIM_MAIN_STATE_PIN); });
}

// The lines the box's window drew: the label, then the digits as shown.
std::vector<std::string> Drawn(const UiHarness& ui, UIR_HANDLE hBox) {
  const std::uint16_t h = UIR_GetVar<UIR_PIN_CODE_BOX_VAR>(hBox)->hWindow;
  std::vector<std::string> lines;
  // The single line "(closed)" tells a closed box from an open, empty one, which still shows its
  // label.
  if (!ui.Texts().contains(h)) return {"(closed)"};
  for (const auto& line : ui.Texts().at(h).lines) lines.push_back(line.text);
  return lines;
}

bool BufferIsZero() {
  const std::span<const char> buf = uimo_PinCodeBoxDigitBuffer();
  // Checks the whole buffer rather than stopping at a terminator, so a digit left behind a leading
  // zero byte still counts as not wiped.
  return std::all_of(buf.begin(), buf.end(), [](char c) { return c == 0; });
}

TEST(UimPinCodeBox, FourDigitsAreHandedOverAtTheFourthAndTheEntryObjectCloses) {
  gHanded.clear();
  UiHarness ui(uim_kinds_testing::WithRows({{467, &kNewPinBox}}));
  OpenEntry(ui, 467);
  // One digit short of the four: three asterisks are shown and the callback has not run, so the
  // next key completes the code.
  ui.Type("135");
  EXPECT_EQ(Drawn(ui, 467), (std::vector<std::string>{"New PIN code:", "***"}));
  EXPECT_TRUE(gHanded.empty());
  ui.Press(KEY_7);
  EXPECT_EQ(gHanded, std::vector<std::string>{"1357"});
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(Drawn(ui, 467), std::vector<std::string>{"(closed)"});
  EXPECT_TRUE(BufferIsZero());
}

TEST(UimPinCodeBox, OnThePowerOnPageAWrongCodeIsHandedOverOnlyOnce) {
  gHanded.clear();
  UiHarness ui(uim_kinds_testing::WithRows({{466, &kPowerOnBox}}));
  ShowPinPage(ui);
  ASSERT_EQ(Drawn(ui, 466).at(0), "PIN code:");
  ui.Type("9090");
  EXPECT_EQ(gHanded, std::vector<std::string>{"9090"});
  // The box stays open for the next try, empty.
  EXPECT_TRUE(BufferIsZero());
  EXPECT_EQ(Drawn(ui, 466), std::vector<std::string>{"PIN code:"});
  // With no digit entered, neither key causes a second handover. The 3 that follows shows as one
  // asterisk, so the box still takes input.
  ui.Press(KEY_ENTER);
  ui.Press(KEY_LEFT);
  ui.Press(KEY_3);
  EXPECT_EQ(gHanded.size(), 1u);
  EXPECT_EQ(Drawn(ui, 466), (std::vector<std::string>{"PIN code:", "*"}));
  // The 3 is still in the buffer here, so leaving the page shows that closing clears a
  // half-entered code too.
  ui.Call([] { UIM_SetMainState(UIM_MAIN_STATE_NORMAL); });
  EXPECT_TRUE(BufferIsZero());  // wiped at close
}

TEST(UimPinCodeBox, CancelEmptiesBackOnEmptyChangesNothingAFifthDigitIsIgnoredAndTheCursorGoesWhenFull) {
  gHanded.clear();
  UiHarness ui(uim_kinds_testing::WithRows({{466, &kEnterBox}}));
  ShowPinPage(ui);
  const auto cursorShown = [&ui](const std::string& shown) {
    const int x = 114 + static_cast<int>(TXT_GetStringWidth("PIN code:", GDR_GetDefaultFont()) +
                                         TXT_GetStringWidth(shown.c_str(), GDR_GetDefaultFont())) +
                  8 + 2;
    const auto& frame = ui.Frame();
    // The frame holds 320-pixel rows from the top down, while y counts from the bottom: y 46 is
    // row 193.
    const auto pixel = [&frame](int px, int yUp) { return frame[(239 - yUp) * 320 + px]; };
    // No colour is fixed: the cursor counts as shown when its spot differs from the plain field at
    // the same height.
    return pixel(x, 40 + 6) != pixel(114 + 1, 40 + 6);  // the field left of the label
  };
  EXPECT_TRUE(cursorShown(""));
  ui.Type("2468");
  EXPECT_EQ(Drawn(ui, 466), (std::vector<std::string>{"PIN code:", "****"}));
  EXPECT_FALSE(cursorShown("****"));
  ui.Press(KEY_1);  // a fifth digit
  EXPECT_EQ(Drawn(ui, 466), (std::vector<std::string>{"PIN code:", "****"}));
  EXPECT_TRUE(gHanded.empty());
  ui.Press(KEY_ENTER);
  EXPECT_EQ(gHanded, std::vector<std::string>{"2468"});
  // ENTER left the four digits in place, so BACK removes one of them and the cursor returns behind
  // the third asterisk.
  ui.Press(KEY_BACK);
  EXPECT_EQ(Drawn(ui, 466), (std::vector<std::string>{"PIN code:", "***"}));
  EXPECT_TRUE(cursorShown("***"));
  ui.Press(KEY_CANCEL);
  EXPECT_EQ(Drawn(ui, 466), std::vector<std::string>{"PIN code:"});
  EXPECT_TRUE(BufferIsZero());
  // The box is already empty. The handover count of 1 afterwards shows that neither CANCEL nor
  // BACK calls the callback.
  ui.Press(KEY_BACK);
  EXPECT_EQ(Drawn(ui, 466), std::vector<std::string>{"PIN code:"});
  EXPECT_EQ(gHanded.size(), 1u);
}

std::string gHostText;
void CollectText(const char* pText) { gHostText += pText; }

TEST(UimPinCodeBox, WithTheKeyboardTraceOnNoLineHoldsTheDigits) {
  gHanded.clear();
  UiHarness ui(uim_kinds_testing::WithRows({{466, &kPowerOnBox}}));
  ui.Call([] {
    IDB_ControlLayerOutput(0x1500, ENABLE, IDB_TRACE);
    IDB_ControlSubsystemOutput(0x1500, ENABLE, IDB_TRACE);
    IDB_ControlUserOutput(0x1500, ENABLE, IDB_TRACE);
  });
  const HOST_TEXT_SINK previous = HostSetTextSink(CollectText);
  ui.Press(KEY_8);  // no box: the key data is traced
  // Proves that the trace reaches the sink with key data in it (56 is the ASCII code of 8).
  // Without this, the later searches that expect no match would also pass on silence.
  EXPECT_NE(gHostText.find("READ KEYBOARD. DATA = 56"), std::string::npos) << gHostText;
  ShowPinPage(ui);
  // Drops the traced 8, whose "DATA =" would make the search below fail.
  gHostText.clear();
  ui.Type("2468");
  ASSERT_EQ(gHanded, std::vector<std::string>{"2468"});
  EXPECT_NE(gHostText.find("READ KEYBOARD."), std::string::npos);
  EXPECT_EQ(gHostText.find("DATA ="), std::string::npos) << gHostText;
  EXPECT_EQ(gHostText.find("2468"), std::string::npos);
  ui.Call([] { UIM_SetMainState(UIM_MAIN_STATE_NORMAL); });
  gHostText.clear();
  ui.Press(KEY_8);
  // Key data is traced again once the PIN page has been left.
  EXPECT_NE(gHostText.find("DATA = 56"), std::string::npos);
  HostSetTextSink(previous);
}

}  // namespace
