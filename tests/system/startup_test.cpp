// startup_test.cpp - the firmware's start-up, background cycles and
// shutdown on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_root.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "itt.h"
#include "krn_testing.h"
#include "phase_log.h"
#include "sin.h"
#include "sys.h"
#include "sys_subs.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

const std::vector<std::string> kLayerBackgrounds = {
    "SYS_Background", "HAL_Background", "ISP_Background",
    "IDP_Background", "IMP_Background", "APL_Background"};

// The clock of every call of `name`.
std::vector<UNSIGNED> TicksOf(const std::string& name) {
  std::vector<UNSIGNED> ticks;
  for (const PhaseCall& call : PhaseLog()) {
    if (call.name == name) {
      ticks.push_back(call.ticks);
    }
  }
  return ticks;
}

// Boots the normal start the way the front end does: the drivers' start-up
// and application mode, then the kernel with the firmware's start hook. An
// assertion ends the test process instead of halting the firmware.
class NormalStart : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
  }
  void SetUp() override {
    DRV_Init();
    ITT_Init();
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  krn_testing::VirtualKernel& Kernel() {
    if (!mKernel) {
      mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    }
    return *mKernel;
  }
  TemporaryDataRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(NormalStart, RunsInitThenStartupOfEveryLayerWithTheCalibrateRoundInsideSysStartup) {
  Kernel();
  EXPECT_THAT(PhaseNames(), ElementsAre("SIN_Init",
                                        "SYS_Init", "HAL_Init", "ISP_Init", "IDP_Init",
                                        "IMP_Init", "APL_Init",
                                        "SYS_Startup",
                                        "APL_Calibrate(8)", "HAL_Calibrate(8)",
                                        "IDP_Calibrate(8)", "IMP_Calibrate(8)",
                                        "ISP_Calibrate(8)", "SYS_Calibrate(8)",
                                        "SYS_Startup end",
                                        "HAL_Startup", "ISP_Startup", "IDP_Startup",
                                        "IMP_Startup", "APL_Startup"));
}

TEST_F(NormalStart, BackgroundCyclesComeEvery500msFromTheFirstRunOfBackGrnd) {
  Kernel().RunFor(3000);
  const std::vector<UNSIGNED> start = TicksOf("BackGrnd");
  ASSERT_EQ(start.size(), 1u);
  const std::vector<UNSIGNED> cycles = TicksOf("SYS_Background");
  ASSERT_GE(cycles.size(), 3u);
  // 500 ms are 25 ticks; the first cycle comes one interval after the first
  // run, not at once.
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    EXPECT_EQ(cycles[i], start[0] + 25 * (i + 1)) << "cycle " << i;
  }
  // Every cycle runs the six layers in order.
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    expected.insert(expected.end(), kLayerBackgrounds.begin(), kLayerBackgrounds.end());
  }
  std::vector<std::string> backgrounds;
  for (const std::string& name : PhaseNames()) {
    if (name.find("_Background") != std::string::npos) {
      backgrounds.push_back(name);
    }
  }
  EXPECT_THAT(backgrounds, ElementsAreArray(expected));
}

TEST_F(NormalStart, NoBackgroundCycleBeforeTheFirstInterval) {
  Kernel().RunFor(400);
  EXPECT_TRUE(TicksOf("SYS_Background").empty());
  EXPECT_EQ(TicksOf("BackGrnd").size(), 1u);
}

TEST_F(NormalStart, ShutdownRunsTheLayersInReverseOrder) {
  Kernel();
  PhaseLog().clear();
  SYS_ShutdownAllLayers();
  EXPECT_THAT(PhaseNames(), ElementsAre("APL_Shutdown", "IMP_Shutdown", "IDP_Shutdown",
                                        "ISP_Shutdown", "HAL_Shutdown", "SYS_Shutdown"));
}

// Test-tool mode: the front end did not call ITT_Init. The start hook runs
// no layer; test commands then create the background task, which runs no
// layer phase until "EXECBACKGROUND ENABLE".
void TestToolHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  SIN_RegisterTestMenu();
  ITT_RunCommandLine("SIN MAIN INIT");
  ITM_Init();
  ITM_Startup();
  ITT_RunCommandLine("SIN MAIN STARTUP");
  IDB_SetExitOnAssertion(1);
}

// The test tool's start is a new program's: it runs no layer's INIT, so
// whatever an earlier start in this process left in the layers' statics
// (reports, notification groups) would meet its background phases. It runs
// in a process of its own (a death test's child: the test program started
// again); the child says what did not hold and ends with 1.
[[noreturn]] void RunTestToolStart() {
  int failures = 0;
  const auto check = [&failures](bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "does not hold: %s\n", what);
    ++failures;
  };
  {
    TemporaryDataRoot root;  // and the test tool's mode of a new process
    krn_testing::VirtualKernel kernel(TestToolHook);
    check(PhaseNames() == std::vector<std::string>{"SIN_Init"}, "only SIN's INIT at the start");

    kernel.RunFor(2000);
    check(PhaseNames() == std::vector<std::string>{"SIN_Init", "BackGrnd"},
          "the background task, no phase, before the enable");

    check(ITT_RunCommandLine("SIN EXECBACKGROUND ENABLE") == 0, "the enable is taken");
    kernel.RunFor(1000);
    const std::size_t enabledCycles = TicksOf("SYS_Background").size();
    check(enabledCycles == 2u, "two background cycles in a second");
    check(TicksOf("APL_Background").size() == enabledCycles, "every layer's background runs");

    check(ITT_RunCommandLine("SIN EXECBACKGROUND DISABLE") == 0, "the disable is taken");
    kernel.RunFor(2000);
    check(TicksOf("SYS_Background").size() == enabledCycles, "no cycle after the disable");
  }
  if (failures == 0) std::fprintf(stderr, "test tool start: all held\n");
  std::fflush(stderr);
  std::_Exit(failures == 0 ? 0 : 1);
}

TEST(TestToolStartDeathTest, BackgroundPhasesRunOnlyWhileEnabled) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunTestToolStart(), testing::ExitedWithCode(0), "test tool start: all held");
}

}  // namespace
