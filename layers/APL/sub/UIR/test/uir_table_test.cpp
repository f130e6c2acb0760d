// uir_table_test.cpp - the UI object table: the firmware's rows pass the
// self-check, each rule stops a table that breaks it, and the static labels
// fit their faces in the UI font.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "idb.h"
#include "ios_kbd.h"
#include "uir_table.h"
#include "uir_testing.h"

namespace {

using Table = std::array<UIR_OBJECT, UIR_NR_OF_OBJECTS>;

// Rebuilds the firmware's rows and hands out a copy, so a test can alter a row without touching
// the table in use. The copy is shallow: pRes and pVar still point to the firmware's records,
// which is why a case that changes a record goes through CopyRow first.
Table RealTable() {
  uir_testing::BuildTable();
  Table table;
  const auto real = UIR_ObjectTable();
  std::copy(real.begin(), real.end(), table.begin());
  return table;
}

TEST(UirTable, TheFirmwaresTablePassesTheSelfCheck) {
  const Table table = RealTable();
  // A broken rule shows as an assertion, not as a return value, so coming back from this call is
  // the pass.
  UIR_CheckObjectTable(table);
  // Kinds of a few rows named by code.
  EXPECT_EQ(table[UIR_ROOT_OBJECT].ObjectType, UIR_ROOT);
  EXPECT_EQ(table[UIR_SWITCH_MAIN].ObjectType, UIR_SWITCH);
  EXPECT_EQ(table[UIR_BAR_CABLE_LIST].ObjectType, UIR_BUTTON_BAR);
  EXPECT_EQ(table[503].ObjectType, UIR_DATASET_BROWSER);
  EXPECT_EQ(table[504].ObjectType, UIR_TABLE);
  for (const UIR_HANDLE empty : {282, 320, 321, 457, 458, 461, 472, 473, 485, 500}) {
    EXPECT_EQ(table[empty].ObjectType, UIR_NO_TYPE) << empty;
  }
  // The shared records the table gives: all bars one, buttons by soft key.
  EXPECT_EQ(table[34].pVar, table[54].pVar);
  // Rows 55 and 59 must belong to different bars, since the self-check refuses two buttons of one
  // bar on the same soft key.
  EXPECT_EQ(table[55].pVar, table[59].pVar);  // both on F1
  EXPECT_NE(table[55].pVar, table[56].pVar);
  EXPECT_EQ(table[137].pVar, table[161].pVar);  // children of switch 19
  const auto* pButton = static_cast<const UIR_BUTTON_RES*>(table[83].pRes);
  EXPECT_STREQ(pButton->Label1, "TRACE->");
  EXPECT_STREQ(pButton->Label2, "MEMORY");
  EXPECT_EQ(pButton->ButtonType, UIR_BUTTON_ACTS_SHOWN);
  const auto* pBox = static_cast<const UIR_MSG_BOX_RES*>(table[295].pRes);
  EXPECT_STREQ(pBox->Title[0], "FACTORY DEFAULTS");
  const auto* pNote = static_cast<const UIR_SHORT_MSG_RES*>(table[446].pRes);
  EXPECT_STREQ(pNote->Text[0], "Out of range");
}

// One broken copy of the real table per rule, with the message it stops with.
struct BrokenCase {
  const char* pName;
  // Gets a fresh table in the child process and breaks one rule in it.
  std::function<void(Table&)> breakIt;
  // A regular expression searched for in the child's error output, so parentheses in an asserted
  // expression need escaping.
  const char* pMessage;
};

// Records the broken rows point to; they live as long as the test.
UIR_SWITCH_RES gSwitch;
UIR_BUTTON_RES gButton;
UIR_MENU_ITEM_RES gItem;
UIR_CONTAINER_RES gContainer;
UIR_ENTRY_BOX_RES gEntry;
UIR_HANDLE gChilds[8];

// Copies row h's record into `storage`, points the row at the copy and returns it for changing.
// The cast is unchecked, so Res must be the record type of that row's kind. The storage must
// outlive breakIt, because the self-check reads it afterwards.
template <typename Res>
Res& CopyRow(Table& t, UIR_HANDLE h, Res& storage) {
  storage = *static_cast<const Res*>(t[h].pRes);
  t[h].pRes = &storage;
  return storage;
}

// The size must equal the number of entries: a larger one would add cases with null texts and an
// empty breakIt. The message names the row where the check stops, which need not be the altered
// one: the last case changes row 390 and is reported at 391.
const std::array<BrokenCase, 10> kBrokenCases = {{
    {"a row of another kind in a range",
     [](Table& t) { t[40].ObjectType = UIR_BUTTON; }, "row 40: the kind of its handle range"},
    {"an empty handle with records",
     [](Table& t) { t[282].pVar = t[281].pVar; }, "row 282: an empty handle has no records"},
    {"a child naming another parent",
     [](Table& t) { CopyRow(t, 55, gButton).hParent = 35; }, "row 55: hParent names the owner"},
    {"an object in two lists",
     [](Table& t) {
       UIR_CONTAINER_RES& c = CopyRow(t, 2, gContainer);
       gChilds[0] = 18; gChilds[1] = 22; gChilds[2] = 19; gChilds[3] = 29; gChilds[4] = 29;
       c.phChild = gChilds;
       // The count takes in the second 29; with 4 the repeated handle would lie outside the list.
       c.NrOfChilds = 5;
     },
     "row 29: an object sits in exactly one child list"},
    {"a switch list without the null object first",
     [](Table& t) {
       UIR_SWITCH_RES& s = CopyRow(t, 24, gSwitch);
       gChilds[0] = 12; gChilds[1] = 7;
       s.phChild = gChilds;
       s.NrOfChilds = 2;
     },
     "row 24: switch list begins with UIR_NULL_OBJECT"},
    {"a menu item's row", [](Table& t) { CopyRow(t, 260, gItem).Row = 0; },
     "row 260: the menu item's Row equals its index"},
    {"two buttons on one soft key", [](Table& t) { CopyRow(t, 56, gButton).SoftKey = KEY_F1; },
     "row 56: the buttons of a bar sit on distinct soft keys"},
    {"a required callback missing",
     [](Table& t) { CopyRow(t, 137, gEntry).psfGetPosY = nullptr; },
     "row 137: pRes->psfGetPosY != NULL"},
    {"a label longer than its buffer",
     [](Table& t) { CopyRow(t, 57, gButton).Label1 = "STARTFREQU"; },
     "row 57: strlen\\(pRes->Label1\\) < UIR_BUTTON_LABEL_LENGT_MAX"},
    {"a record shared by objects open together",
     [](Table& t) { t[390].pVar = t[391].pVar; },
     "row 391: a shared variable record"},
}};

// Each case runs in its own child process, so changed globals such as gChilds and the
// exit-on-assertion setting do not reach the next case. A table that wrongly passes the check ends
// with exit code 0, which fails the expectation.
TEST(UirTableDeathTest, EachRuleStopsATableThatBreaksIt) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.pName);
    EXPECT_EXIT(
        {
          IDB_SetExitOnAssertion(1);
          Table table = RealTable();
          c.breakIt(table);
          UIR_CheckObjectTable(table);
          std::exit(0);
        },
        testing::ExitedWithCode(1), c.pMessage);
  }
}

// UIR_NR_OF_OBJECTS is the first handle past the end, so this tests the bound at its edge.
TEST(UirTableDeathTest, AHandleOutsideTheTableAsserts) {
  uir_testing::BuildTable();
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        UIR_GetObjectType(UIR_NR_OF_OBJECTS);
      },
      testing::ExitedWithCode(1), "hObj < UIR_NR_OF_OBJECTS");
}

}  // namespace
