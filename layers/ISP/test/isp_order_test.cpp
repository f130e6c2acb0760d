// isp_order_test.cpp - the order in which each phase of the ISP layer calls
// its subs.
#include "isp_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Routine = void (*)();

// Arrays of different N become one vector type, so phases with six, five or four steps fit the
// same PhaseCase. Building std::string makes the later comparison go by text, not by pointer.
template <std::size_t N>
std::vector<std::string> SubsOf(const std::array<ISP_PHASE_STEP, N>& order) {
  std::vector<std::string> subs;
  for (const ISP_PHASE_STEP& step : order) subs.emplace_back(step.pSub);
  return subs;
}

// Routines are compared by address, so a step that has the right name but another sub's routine
// still fails.
template <std::size_t N>
std::vector<Routine> RoutinesOf(const std::array<ISP_PHASE_STEP, N>& order) {
  std::vector<Routine> routines;
  for (const ISP_PHASE_STEP& step : order) routines.push_back(step.pRoutine);
  return routines;
}

struct PhaseCase {
  const char* pPhase;
  std::vector<std::string> subs;
  std::vector<Routine> routines;
  std::vector<std::string> expectedSubs;
  std::vector<Routine> expectedRoutines;
};

// Only the tables are compared; no phase routine is called. MSS comes first in INIT and STARTUP
// but last in BACKGROUND, SHUTDOWN and CALIBRATE.
TEST(IspOrder, EachPhaseCallsItsSubsInTheLayersOrder) {
  const std::vector<PhaseCase> cases = {
      {"INIT", SubsOf(isp_kInitOrder), RoutinesOf(isp_kInitOrder),
       {"MSS", "KBM", "CPL", "BAM", "PIM", "STM"},
       {MSS_Init, KBM_Init, CPL_Init, BAM_Init, PIM_Init, STM_Init}},
      {"STARTUP", SubsOf(isp_kStartupOrder), RoutinesOf(isp_kStartupOrder),
       {"MSS", "KBM", "CPL", "BAM", "PIM", "STM"},
       {MSS_Startup, KBM_Startup, CPL_Startup, BAM_Startup, PIM_Startup, STM_Startup}},
      {"BACKGROUND", SubsOf(isp_kBackgroundOrder), RoutinesOf(isp_kBackgroundOrder),
       {"CPL", "BAM", "PIM", "STM", "MSS"},
       {CPL_Background, BAM_Background, PIM_Background, STM_Background, MSS_Background}},
      {"SHUTDOWN", SubsOf(isp_kShutdownOrder), RoutinesOf(isp_kShutdownOrder),
       {"CPL", "PIM", "STM", "MSS"},
       {CPL_Shutdown, PIM_Shutdown, STM_Shutdown, MSS_Shutdown}},
  };
  for (const PhaseCase& c : cases) {
    // Adds the phase name to a failure message, since all phases share the two expectations below.
    SCOPED_TRACE(c.pPhase);
    EXPECT_EQ(c.subs, c.expectedSubs);
    EXPECT_EQ(c.routines, c.expectedRoutines);
  }
  using Calibrate = CONTROL_TYPE (*)(CONTROL_TYPE);
  // Calibrate routines take and return a CONTROL_TYPE, so they don't fit Routine or PhaseCase and
  // are collected here.
  std::vector<std::string> subs;
  std::vector<Calibrate> routines;
  for (const ISP_CALIBRATE_STEP& step : isp_kCalibrateOrder) {
    subs.emplace_back(step.pSub);
    routines.push_back(step.pRoutine);
  }
  // ElementsAre also checks the length, so a missing or extra step fails as well as a swapped one.
  EXPECT_THAT(subs, testing::ElementsAre("CPL", "PIM", "STM", "MSS"));
  EXPECT_THAT(routines,
              testing::ElementsAre(CPL_Calibrate, PIM_Calibrate, STM_Calibrate, MSS_Calibrate));
}

}  // namespace
