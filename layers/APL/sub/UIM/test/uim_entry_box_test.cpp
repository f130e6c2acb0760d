// uim_entry_box_test.cpp - the entry box on the whole firmware, with the
// CENTER: box's callbacks replaced by recording ones: its states, the keys
// that apply, keep and close it, and the entry report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_kinds_testing.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_kinds_testing::RowOf;
using uim_kinds_testing::WithRows;
using uim_testing::UiHarness;

constexpr UIR_HANDLE kCenterBox = 137;

// What the screen's callbacks saw: "R<key>" rotary, "N<key>" numeric,
// "apply <value> <key>" for ENTER and the unit keys.
std::vector<std::string> gLog;
int gValuePaints = 0;

std::uint8_t Rotary(std::uint8_t key) {
  gLog.push_back("R" + std::to_string(key));
  return key;
}

std::uint8_t Numeric(std::uint8_t key) {
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    gLog.push_back("apply " + std::string(UIMO_EntryBoxGetText()) + " " + std::to_string(key));
  } else {
    gLog.push_back("N" + std::to_string(key));
    UIMO_EntryBoxEditKey(key);
  }
  return key;
}

std::size_t ValueText(char* p, std::size_t capacity) {
  ++gValuePaints;
  return static_cast<std::size_t>(std::snprintf(p, capacity, "%s", "1 GHz"));
}

ISM_REPORT_SET EntryReportSet() { return ISM_MakeReportSet(UIM_GetEntryReport()); }

const UIR_ENTRY_BOX_RES* RecordingBox() {
  static const UIR_ENTRY_BOX_RES box = [] {
    UIR_ENTRY_BOX_RES res = RowOf<UIR_ENTRY_BOX_RES>(kCenterBox);
    res.psfRotary_HandleKey = Rotary;
    res.psfNumeric_HandleKey = Numeric;
    res.psfGetValueText = ValueText;
    res.psfGetNotfReq = EntryReportSet;
    return res;
  }();
  return &box;
}

class UimEntryBox : public testing::Test {
 protected:
  UimEntryBox() : ui(WithRows({{kCenterBox, RecordingBox()}})) {
    // CENTER FREQ is the FREQ bar's default button: its box opens with the bar.
    ui.Press(KEY_FREQ);
    gLog.clear();
  }
  UIR_HANDLE Entry() const { return ui.CurrentSetup().EntryObject; }
  UiHarness ui;
};

std::string Key(std::uint8_t key) { return std::to_string(key); }

TEST_F(UimEntryBox, OpensWithLabelAndValueAtTheEntryPosition) {
  ASSERT_EQ(Entry(), kCenterBox);
  const auto label = ui.Find("CENTER:");
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->x, UIM_ENTRY_LABEL_X + 4);
  const auto value = ui.Find("1 GHz");
  ASSERT_TRUE(value.has_value());
  EXPECT_GT(value->x, label->x);
}

TEST_F(UimEntryBox, DigitsAndAUnitKeyApplyAndLeaveTheBoxOpenShowingTheValue) {
  ui.Type("12");
  EXPECT_TRUE(ui.Find("12").has_value());
  ui.Press(KEY_UNIT2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"N" + Key('1'), "N" + Key('2'),
                                            "apply 12 " + Key(KEY_UNIT2)}));
  EXPECT_EQ(Entry(), kCenterBox);
  EXPECT_TRUE(ui.Find("1 GHz").has_value());  // state 0 again: the value
  // A following digit starts a new number.
  ui.Press('3');
  EXPECT_EQ(std::string(UIMO_EntryBoxGetText()), "3");
}

TEST_F(UimEntryBox, EnterAfterTypingKeepsTheBoxForASecond) {
  ui.Press('5');
  ui.Press(KEY_ENTER);
  EXPECT_EQ(gLog.back(), "apply 5 " + Key(KEY_ENTER));
  EXPECT_EQ(Entry(), kCenterBox);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 55);
  ui.Advance(600);
  ui.Settle();
  EXPECT_EQ(Entry(), kCenterBox);
  ui.Advance(800);
  ui.Settle();
  EXPECT_EQ(Entry(), 0);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
}

TEST_F(UimEntryBox, EnterOrTheOwnSoftKeyWithoutTypingClosesAtOnce) {
  ui.Press(KEY_ENTER);
  EXPECT_EQ(Entry(), 0);
  ui.Press(KEY_F1);
  ASSERT_EQ(Entry(), kCenterBox);
  ui.Press(KEY_F1);
  EXPECT_EQ(Entry(), 0);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(UimEntryBox, CancelWhileTypingAppliesNothing) {
  ui.Type("7");
  ui.Press(KEY_CANCEL);
  EXPECT_EQ(gLog, std::vector<std::string>{"N" + Key('7')});
  EXPECT_EQ(Entry(), 0);
}

TEST_F(UimEntryBox, TheKnobStepsInState0AndEditsInState1) {
  ui.Knob(1);
  ui.Press(KEY_UP);
  ui.Press('1');
  ui.Knob(-1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"R" + Key(KEY_RIGHT), "R" + Key(KEY_UP), "N" + Key('1'),
                                            "N" + Key(KEY_LEFT)}));
}

TEST_F(UimEntryBox, EveryKeyAnnouncesTheEntryReport) {
  // Keys that repaint nothing themselves: the value is drawn again because
  // the box asked for the entry report.
  for (const std::uint8_t key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_BACK}) {
    const int before = gValuePaints;
    ui.Press(key);
    EXPECT_GT(gValuePaints, before) << static_cast<int>(key);
  }
}

}  // namespace
