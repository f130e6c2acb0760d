// power_state_test.cpp - the instrument's power state in the simulator:
// standby at start, the ON/OFF key, the warm-up start, and the test
// commands that run one phase of an application sub.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>

#include "apl.h"
#include "cti.h"
#include "data_root.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "drv_power.h"
#include "ics.h"
#include "idb.h"
#include "isc.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "kbm.h"
#include "krn_testing.h"
#include "sim_lcd.h"
#include "sys.h"

namespace {

// Presses of the ON/OFF key asked for by the test; a task raises the
// interrupt, as "RPCTASK" does for the window.
std::atomic<int> gPressesAsked{0};
bool gWarmUpShort = false;

void OnOffKeyTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    KRN_Sleep(1);
    if (gPressesAsked.load() > 0) {
      --gPressesAsked;
      CTI_RaiseOnOffInterrupt();
    }
  }
}

// The front end's start: simulator mode, application mode, then the
// firmware's start hook.
void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  if (gWarmUpShort) ICS_SetWarmUpShort(1);
  ITM_CreateNormalTask(1024, 3, OnOffKeyTask, "ONOFFKEY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

class SimulatorPower : public testing::Test {
 protected:
  void SetUp() override {
    gWarmUpShort = false;
    ISC_SetSimulatorMode();
    DRV_Init();
    ITT_Init();
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  // Boots and plays the window's 200 ms timer, which takes the frames
  // that the notification task's update pass waits for.
  void Boot() {
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  }
  // Presses ON/OFF and returns the virtual milliseconds until `done` holds
  // (or -1 after 5 s).
  std::int64_t PressUntil(const std::function<bool()>& done) {
    const std::uint64_t pressed = mKernel->NowMs();
    ++gPressesAsked;
    if (!mKernel->RunUntil(done, 5000)) return -1;
    return static_cast<std::int64_t>(mKernel->NowMs() - pressed);
  }
  std::int64_t PressUntil(std::uint32_t state) {
    return PressUntil([state] { return APL_GetState() == state; });
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// The user interface's key handler as a probe: ISM forwards key events to
// it only while the instrument is switched on.
std::uint16_t ProbeKeyHook(std::uint8_t, std::uint8_t, std::uint16_t) { return 400; }

// Calls the key function that key processing would call for a key press.
bool KeysReachTheUserInterface() {
  const KBM_KEY_FUNCTION installed = KBM_SetupKeyFunction(nullptr);
  KBM_SetupKeyFunction(installed);
  return installed != nullptr && installed(KBM_KEY_PRESSED, 1, 0) == 400;
}

TEST_F(SimulatorPower, StartsInStandbyAndTheOnOffKeySwitchesOnAfterHalfASecondAndBack) {
  Boot();
  // The start's notifications (the first background pass reports the
  // supply and the reflection flag) are over before the key is pressed.
  mKernel->RunFor(2000);
  EXPECT_EQ(APL_GetState(), APL_STATE_STANDBY);
  ISM_SetKeyHook(ProbeKeyHook);
  EXPECT_FALSE(KeysReachTheUserInterface());

  // The state reads ON at once; the switch-on follows the 500 ms pause.
  const std::int64_t switchOn = PressUntil(KeysReachTheUserInterface);
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
  EXPECT_GE(switchOn, 500);
  EXPECT_LT(switchOn, 600);

  // The simulated charger is connected: power-off goes to standby, and the
  // measurement stops in the notification burst that follows.
  const std::int64_t switchOff =
      PressUntil([] { return APL_GetState() == APL_STATE_STANDBY && !KeysReachTheUserInterface(); });
  // The power-off waits for the round that shows the switched-on screen.
  // It starts the spectrum: the sweep's restart resets the trace and marker
  // objects after the trace indicator and the marker viewer have drawn
  // them, each drawing waiting for the next frame of the window's 200 ms
  // timer, and the round's update pass waits for one more.
  EXPECT_GE(switchOff, 0);
  EXPECT_LT(switchOff, 700);

  mKernel->RunFor(1000);
  EXPECT_EQ(APL_GetState(), APL_STATE_STANDBY);
  EXPECT_EQ(ISM_IsTaskIdle(), 1);
}

TEST_F(SimulatorPower, AWarmUpStartsInServiceModeCountsDownAndOnOffPowersDownToStandby) {
  gWarmUpShort = true;
  Boot();
  // The state task takes its first event once the start's notifications
  // have been dispatched.
  EXPECT_TRUE(mKernel->RunUntil([] { return APL_GetState() == APL_STATE_SERVICE; }, 1000));
  EXPECT_EQ(APL_GetWarmUpCount(), 1800u);
  mKernel->RunFor(2000);
  EXPECT_LT(APL_GetWarmUpCount(), 1800u);

  EXPECT_GE(PressUntil(APL_STATE_OFF), 0);
  // The power-down first ends the spectrum measurement of the service mode,
  // whose viewers finish the drawing they are at, and erases the user
  // interface's windows in one more update pass: each waits for the next
  // frame of the window's 200 ms timer.
  bool standby = false;
  EXPECT_TRUE(mKernel->RunUntil(
      [&standby] { return standby = standby || DRV_TestAndClearStandbyFlag() == 1; }, 1000));
}

// "MAIN INIT" of a sub runs its INIT only the first time: ISM's INIT frees
// every report, so allocation starts again at 0 once, not twice. The hook
// notes what it saw; the test reads it after the kernel ran.
struct MainInitSeen {
  bool hookDone = false;
  int firstRun = -1;   // ITT's answers to the two "ISM MAIN INIT"
  int secondRun = -1;
  int afterFirst = -1;  // the report allocated after each
  int afterSecond = -1;
};
MainInitSeen gMainInitSeen;

void MainInitHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  if (APL_RegisterTestMenus()) return;
  ISM_AllocateReport();
  ISM_AllocateReport();
  gMainInitSeen.firstRun = ITT_RunCommandLine("ISM MAIN INIT");
  gMainInitSeen.afterFirst = ISM_AllocateReport();
  gMainInitSeen.secondRun = ITT_RunCommandLine("ISM MAIN INIT");
  gMainInitSeen.afterSecond = ISM_AllocateReport();
  gMainInitSeen.hookDone = true;
}

TEST_F(SimulatorPower, MainInitTwiceForOneSubRunsItsInitOnce) {
  {
    krn_testing::VirtualKernel kernel(MainInitHook);
    kernel.RunFor(100);
  }
  ASSERT_TRUE(gMainInitSeen.hookDone);
  EXPECT_EQ(gMainInitSeen.firstRun, 0);
  EXPECT_EQ(gMainInitSeen.secondRun, 0);
  // The first "ISM MAIN INIT" of the process frees the two reports; an
  // earlier run of this test in the process (a repeat) already took the
  // once. The second never runs INIT again.
  EXPECT_TRUE(gMainInitSeen.afterFirst == 0 || gMainInitSeen.afterFirst == 2)
      << gMainInitSeen.afterFirst;
  EXPECT_EQ(gMainInitSeen.afterSecond, gMainInitSeen.afterFirst + 1);
}

}  // namespace
