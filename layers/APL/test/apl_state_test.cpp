// apl_state_test.cpp - the power transitions of the task "State" and the
// warm-up rounds.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "apl.h"
#include "apl_local.h"
#include "idb.h"

namespace {

using enum apl_ACTION;

// One row of the transition table: state, flags and power supply go in, two actions and the next
// state come out.
struct TransitionCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::uint32_t state;
  // Event bits; several may be set at once.
  std::uint32_t flags;
  bool externalPower;
  // Both slots count in the comparison: a single action stands first with NONE behind it, and
  // swapped actions would fail.
  std::array<apl_ACTION, 2> actions;
  std::uint32_t next;
};

class PowerTransition : public testing::TestWithParam<TransitionCase> {};

TEST_P(PowerTransition, RunsTheActionsInOrderAndGoesToTheNextState) {
  const TransitionCase& c = GetParam();
  const apl_TRANSITION t = apl_Transition(c.state, c.flags, c.externalPower);
  EXPECT_EQ(t.actions, c.actions);
  EXPECT_EQ(t.next, c.next);
}

constexpr bool kCharger = true;
constexpr bool kBattery = false;

// In state ON, power-off is tested before service and service before shutdown, as the rows with
// two flags show. External power decides where power-off leads: to STANDBY on the charger, to OFF
// with an added POWER_OFF on battery. Service from STANDBY needs SWITCH_ON before the message,
// while from ON the message is enough. An ignored event gives two NONE and the same state; OFF
// ignores even power-on.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerTransition,
    testing::Values(
        TransitionCase{"InitialPowerOn", APL_STATE_INIT, APL_EV_POWER_ON, kCharger,
                       {SWITCH_ON, NONE}, APL_STATE_ON},
        TransitionCase{"InitialStandby", APL_STATE_INIT, APL_EV_STANDBY, kCharger,
                       {NONE, NONE}, APL_STATE_STANDBY},
        TransitionCase{"InitialService", APL_STATE_INIT, APL_EV_SERVICE, kCharger,
                       {SWITCH_ON, STATE_MESSAGE}, APL_STATE_SERVICE},
        TransitionCase{"OnPowerOffOnCharger", APL_STATE_ON, APL_EV_POWER_OFF, kCharger,
                       {SWITCH_OFF, NONE}, APL_STATE_STANDBY},
        TransitionCase{"OnPowerOffOnBattery", APL_STATE_ON, APL_EV_POWER_OFF, kBattery,
                       {SWITCH_OFF, POWER_OFF}, APL_STATE_OFF},
        // Two flags together: only the first of the test order acts.
        TransitionCase{"OnPowerOffAndServiceActAsPowerOff", APL_STATE_ON,
                       APL_EV_POWER_OFF | APL_EV_SERVICE, kCharger, {SWITCH_OFF, NONE},
                       APL_STATE_STANDBY},
        TransitionCase{"OnServiceAndShutdownActAsService", APL_STATE_ON,
                       APL_EV_SERVICE | APL_EV_SHUTDOWN, kCharger, {STATE_MESSAGE, NONE},
                       APL_STATE_SERVICE},
        TransitionCase{"OnShutdown", APL_STATE_ON, APL_EV_SHUTDOWN, kBattery,
                       {SWITCH_OFF, POWER_STANDBY}, APL_STATE_OFF},
        TransitionCase{"OnSupplyRemovedIsIgnored", APL_STATE_ON, APL_EV_SUPPLY_REMOVED, kBattery,
                       {NONE, NONE}, APL_STATE_ON},
        TransitionCase{"ServicePowerOn", APL_STATE_SERVICE, APL_EV_POWER_ON, kCharger,
                       {SWITCH_OFF, POWER_STANDBY}, APL_STATE_OFF},
        TransitionCase{"ServiceIgnoresService", APL_STATE_SERVICE, APL_EV_SERVICE, kCharger,
                       {NONE, NONE}, APL_STATE_SERVICE},
        TransitionCase{"StandbyPowerOnSwitchesOnAfterTheWait", APL_STATE_STANDBY,
                       APL_EV_POWER_ON, kCharger, {WAIT_500_MS, SWITCH_ON}, APL_STATE_ON},
        TransitionCase{"StandbyServiceSwitchesOnIntoServiceMode", APL_STATE_STANDBY,
                       APL_EV_SERVICE, kCharger, {SWITCH_ON, STATE_MESSAGE}, APL_STATE_SERVICE},
        TransitionCase{"StandbyShutdown", APL_STATE_STANDBY, APL_EV_SHUTDOWN, kCharger,
                       {POWER_STANDBY, NONE}, APL_STATE_OFF},
        TransitionCase{"StandbySupplyRemovedPowersOff", APL_STATE_STANDBY,
                       APL_EV_SUPPLY_REMOVED, kBattery, {POWER_OFF, NONE}, APL_STATE_OFF},
        TransitionCase{"StandbyIgnoresPowerOff", APL_STATE_STANDBY, APL_EV_POWER_OFF, kCharger,
                       {NONE, NONE}, APL_STATE_STANDBY},
        TransitionCase{"OffStaysOff", APL_STATE_OFF, APL_EV_POWER_ON | APL_EV_SERVICE, kCharger,
                       {NONE, NONE}, APL_STATE_OFF}),
    [](const testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// State 7 is none of the known states. The 8 in the message comes from the flags, not from the
// state; its parentheses are escaped because the pattern is a regular expression.
TEST(PowerTransitionErrors, AnUnknownStateAssertsWithTheFlags) {
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        apl_Transition(7, APL_EV_SHUTDOWN, kCharger);
      },
      testing::ExitedWithCode(1), "wrong event \\(8\\)");
}

// Joins the output mode and the box into one word, so that a single comparison covers both and a
// failure reads easily: mode 2 with READY gives "2ready", with NONE "2-".
std::string Show(const apl_WARM_UP_STEP& step) {
  switch (step.box) {
    case apl_WARM_UP_BOX::NONE:
      return std::to_string(step.auxOutputMode) + "-";
    case apl_WARM_UP_BOX::BUSY:
      return std::to_string(step.auxOutputMode) + "busy";
    case apl_WARM_UP_BOX::READY:
      return std::to_string(step.auxOutputMode) + "ready";
    case apl_WARM_UP_BOX::STATE_MESSAGE:
      return std::to_string(step.auxOutputMode) + "state";
  }
  // Reached only when box holds none of the four values above.
  return "?";
}

// apl_WarmUpStep changes the record it is given, so every call is one round and the order of calls
// matters. The mode is 1 while the countdown runs and 2 afterwards.
TEST(WarmUp, BusyForEveryCountedRoundThenReadyStateMessageAndNothingOverAndOver) {
  apl_WARM_UP warmUp{1, 3600, 0};
  for (int round = 0; round < 3600; ++round) {
    // ASSERT ends the test at the first wrong round; the checks below rely on the countdown having
    // run out, and EXPECT could report thousands of failures.
    ASSERT_EQ(Show(apl_WarmUpStep(warmUp)), "1busy") << "round " << round;
  }
  // Rounds 0 to 3599 are all busy and the last of them leaves zero, so the next call is the first
  // to show ready.
  EXPECT_EQ(warmUp.countdown, 0u);
  std::vector<std::string> blinking;
  // Seven calls cover two full cycles of three and the start of a third, which proves that the
  // cycle returns to ready.
  for (int round = 0; round < 7; ++round) blinking.push_back(Show(apl_WarmUpStep(warmUp)));
  EXPECT_THAT(blinking, testing::ElementsAre("2ready", "2state", "2-", "2ready", "2state", "2-",
                                             "2ready"));
}

}  // namespace
