// uim_switch_test.cpp - dispatch and the switch on a fixture table, with
// child switches whose callbacks record what the parent did to them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "idb.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uir_testing.h"

namespace {

// What the children saw: "open 3" (their report set is taken at open),
// "notify 3" (their reopen flag is asked in notify).
std::vector<std::string> gLog;
// Handle that the parent switch's select callback returns. Tests change it between two notifies to
// make the selection move, for example from 3 to 4.
UIR_HANDLE gSelected = 0;
bool gReopen = false;

UIR_HANDLE SelectNothing() { return UIR_NULL_OBJECT; }
UIR_HANDLE SelectForTest() { return gSelected; }
bool ReopenForTest() { return gReopen; }
// The callbacks take no arguments, so the child's handle is built in as N; each instance logs
// under its own number.
template <int N>
ISM_REPORT_SET ChildOpened() {
  gLog.push_back("open " + std::to_string(N));
  return ISM_REPORT_SET{};
}
// Returning false means a child never asks to be reopened itself, so every "open" in the log comes
// from what the parent did.
template <int N>
bool ChildNotified() {
  gLog.push_back("notify " + std::to_string(N));
  return false;
}

// 1 root -> 2 switch {0, 3, 4}; 3 and 4 switches that show nothing.
constexpr UIR_HANDLE kRootChilds[] = {2};
constexpr UIR_HANDLE kSwitchChilds[] = {0, 3, 4};
constexpr UIR_HANDLE kLeafChilds[] = {0};
const UIR_ROOT_RES kRoot{kRootChilds, 1};
const UIR_SWITCH_RES kSwitch{1, kSwitchChilds, 3, SelectForTest, ReopenForTest, nullptr};
const UIR_SWITCH_RES kChild3{2, kLeafChilds, 1, SelectNothing, ChildNotified<3>, ChildOpened<3>};
const UIR_SWITCH_RES kChild4{2, kLeafChilds, 1, SelectNothing, ChildNotified<4>, ChildOpened<4>};
std::array<UIR_SWITCH_VAR, 3> gVars{};
// An object's handle is its index here: 1 is the root, 2 the parent switch, 3 and 4 its children.
// Entry 5 is inside the table but not in kSwitchChilds, which two of the assertion tests rely on.
const std::array<UIR_OBJECT, 6> kFixture = {{
    {UIR_NO_TYPE, nullptr, nullptr},
    {UIR_ROOT, &kRoot, nullptr},
    {UIR_SWITCH, &kSwitch, &gVars[0]},
    {UIR_SWITCH, &kChild3, &gVars[1]},
    {UIR_SWITCH, &kChild4, &gVars[2]},
    {30, &kRoot, nullptr},  // a kind no handler knows
}};

class UimSwitch : public testing::Test {
 protected:
  // The order matters: the table and gSelected must be in place before the open, which asks for
  // the selection. The log is cleared before it too, so each test starts with exactly "open 3".
  void SetUp() override {
    uir_testing::UseTable(kFixture);
    gLog.clear();
    gSelected = 3;
    gReopen = false;
    UIM_OpenObject(1);
  }
  void TearDown() override { uir_testing::UseTable({}); }
};

TEST_F(UimSwitch, OpenShowsTheSelectedChild) { EXPECT_EQ(gLog, std::vector<std::string>{"open 3"}); }

TEST_F(UimSwitch, AnUnchangedSelectionPassesTheSetOn) {
  gLog.clear();
  UIM_NotifyObject(1, ISM_REPORT_SET{});
  EXPECT_EQ(gLog, std::vector<std::string>{"notify 3"});
}

// The second notify shows that the switch remembered child 4: with the selection now unchanged, it
// is notified and not opened again.
TEST_F(UimSwitch, AChangedSelectionOpensTheNewChildWithoutNotifyingIt) {
  gLog.clear();
  gSelected = 4;
  UIM_NotifyObject(1, ISM_REPORT_SET{});
  EXPECT_EQ(gLog, std::vector<std::string>{"open 4"});
  gLog.clear();
  UIM_NotifyObject(1, ISM_REPORT_SET{});
  EXPECT_EQ(gLog, std::vector<std::string>{"notify 4"});
}

TEST_F(UimSwitch, TheReopenFlagReopensTheSameChild) {
  gLog.clear();
  gReopen = true;
  UIM_NotifyObject(1, ISM_REPORT_SET{});
  EXPECT_EQ(gLog, std::vector<std::string>{"open 3"});
}

TEST_F(UimSwitch, HandleZeroDoesNothingForAllFiveOperations) {
  gLog.clear();
  UIM_OpenObject(0);
  UIM_CloseObject(0);
  UIM_UpdateObject(0);
  UIM_NotifyObject(0, ISM_REPORT_SET{});
  UIM_HandleObjectKey(0, 15);
  EXPECT_TRUE(gLog.empty());
}

// EXPECT_EXIT runs its block in a child process, so the changed gSelected and the exit setting do
// not reach later tests.
TEST_F(UimSwitch, AChildOutsideTheListStopsTheNotify) {
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        gSelected = 5;
        UIM_NotifyObject(1, ISM_REPORT_SET{});
      },
      testing::ExitedWithCode(1), "UIM_IsValidChild");
}

TEST_F(UimSwitch, AnUnknownKindAsserts) {
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        UIM_OpenObject(5);
      },
      testing::ExitedWithCode(1), "unknown object type");
}

TEST_F(UimSwitch, AHandleBeyondTheTableAsserts) {
  uir_testing::UseTable({});
  uir_testing::BuildTable();
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        UIM_OpenObject(505);
      },
      testing::ExitedWithCode(1), "hObj < UIR_NR_OF_OBJECTS");
}

}  // namespace
