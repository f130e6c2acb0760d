// Tests of the key ring and "KEY_TASK" on the virtual clock, with the test
// thread as the window thread, and one on the real clock, where an empty
// ring is not polled.
#include "sim_keys.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "ios_kbd.h"
#include "sim_link_testing.h"

namespace {

using sim_link_test::FindTask;
using sim_link_test::sKeyboardBytes;
using testing::ElementsAreArray;

constexpr std::array<std::uint8_t, 6> kKeys = {KEY_AMPT, KEY_1, KEY_F3, KEY_ENTER, KEY_0, KEY_UP};

// The bytes a press and release of each key in turn give.
std::vector<std::uint8_t> ExpectedBytes(int pairs) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < pairs; ++i) {
    const std::uint8_t key = kKeys[i % kKeys.size()];
    bytes.insert(bytes.end(), {IOS_KBD_KEYS_BEGIN, key, IOS_KBD_KEYS_END, IOS_KBD_ALL_RELEASED});
  }
  return bytes;
}

class KeyRing : public sim_link_test::LinkTest {
 protected:
  // Puts `pairs` press/release pairs; counts the events placed.
  int PutPairs(int pairs) {
    int placed = 0;
    for (int i = 0; i < pairs; ++i) {
      const std::uint8_t key = kKeys[i % kKeys.size()];
      placed += SIM_PutKeyPress(key) ? 1 : 0;
      placed += SIM_PutKeyRelease(key) ? 1 : 0;
    }
    return placed;
  }
  // The key reader ("KBMKYPRC", kept in pReader_ to resume it) suspended on
  // a running firmware.
  void BootWithTheReaderSuspended() {
    Boot();
    kernel_->RunFor(1000);
    pReader_ = FindTask("KBMKYPRC");
    ASSERT_EQ(KRN_SuspendTask(pReader_), KRN_SUCCESS);
  }
  // Then one knob step right and one left.
  void StepRightThenLeftWithTheReaderSuspended() {
    ASSERT_NO_FATAL_FAILURE(BootWithTheReaderSuspended());
    SIM_PutKeyPress(KEY_RIGHT);
    SIM_PutKeyRelease(KEY_RIGHT);
    SIM_PutKeyPress(KEY_LEFT);
    SIM_PutKeyRelease(KEY_LEFT);
  }
  KRN_TASK* pReader_ = nullptr;
};

TEST_F(KeyRing, HoldsNinetyNineEntriesAndTheHundredthWaitsUntilOneIsTaken) {
  Boot();
  kernel_->RunFor(1000);  // the ticks run; "KEY_TASK" polls the empty ring
  for (int i = 0; i < 99; ++i) {
    ASSERT_TRUE(i % 2 == 0 ? SIM_PutKeyPress(kKeys[(i / 2) % kKeys.size()])
                           : SIM_PutKeyRelease(kKeys[(i / 2) % kKeys.size()]));
  }
  EXPECT_EQ(pumpCalls_, 0);  // the firmware has not run: nothing was taken
  EXPECT_TRUE(SIM_PutKeyRelease(kKeys[49 % kKeys.size()]));
  EXPECT_EQ(pumpCalls_, 1);  // one wait step, while "KEY_TASK" took entries

  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 200; }, 10000));
  EXPECT_THAT(sKeyboardBytes, ElementsAreArray(ExpectedBytes(50)));
}

TEST_F(KeyRing, EventsKeepTheirOrderWhileTheRingWrapsAndRefills) {
  Boot();
  kernel_->RunFor(1000);
  EXPECT_EQ(PutPairs(175), 350);  // three and a half rounds of the ring
  EXPECT_GT(pumpCalls_, 0);
  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 700; }, 60000));
  EXPECT_THAT(sKeyboardBytes, ElementsAreArray(ExpectedBytes(175)));
}

TEST_F(KeyRing, WithTheFirmwareHaltedAnEventIsDroppedAfterTheWaitAndTheWindowKeepsRunning) {
  Boot();
  kernel_->RunFor(1000);
  ASSERT_EQ(KRN_SuspendTask(FindTask("KEY_TASK")), KRN_SUCCESS);
  EXPECT_EQ(PutPairs(50), 99);
  EXPECT_EQ(pumpCalls_, static_cast<int>(SIM_KEY_RING_MAX_WAIT_MS / SIM_KEY_RING_WAIT_STEP_MS));
  EXPECT_EQ(pumpedMs_, SIM_KEY_RING_MAX_WAIT_MS);
  EXPECT_EQ(TextLinesContaining("Key ring full"), 1);

  // A put from a window event handled inside that wait is dropped at once.
  int nested = -1;
  onPump_ = [&] {
    if (nested == -1) nested = SIM_PutKeyPress(KEY_SPAN) ? 1 : 0;
  };
  EXPECT_FALSE(SIM_PutKeyPress(KEY_BW));
  EXPECT_EQ(nested, 0);
  onPump_ = nullptr;

  // Once the window closes nothing waits any more.
  SIM_CloseWindowWaits();
  pumpCalls_ = 0;
  EXPECT_FALSE(SIM_PutKeyPress(KEY_BW));
  EXPECT_EQ(pumpCalls_, 0);
  EXPECT_EQ(TextLinesContaining("Key ring full"), 4);

  // The events in the ring were kept and arrive when the task runs again.
  ASSERT_EQ(KRN_ResumeTask(FindTask("KEY_TASK")), KRN_SUCCESS);
  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 198; }, 10000));
  std::vector<std::uint8_t> expected = ExpectedBytes(50);
  expected.pop_back();  // the last release was dropped
  EXPECT_THAT(sKeyboardBytes, ElementsAreArray(expected));
}

TEST_F(KeyRing, KeyTaskIsMadeOnTheKernelWithItsFilledStack) {
  Boot();
  KRN_TASK* pTask = FindTask("KEY_TASK");
  ASSERT_NE(pTask, nullptr);
  EXPECT_EQ(pTask->stackSize, 61440u);
  const auto* pStack = static_cast<const std::uint8_t*>(pTask->pStackStart);
  EXPECT_TRUE(std::all_of(pStack, pStack + 4096, [](std::uint8_t b) { return b == 0x53; }));
  // Kernel priority 2: more urgent than every task made from the parameters.
  EXPECT_EQ(KRN_ChangePriority(pTask, 2), 2u);
}

TEST_F(KeyRing, KnobStepsReachThePipe) {
  Boot();
  kernel_->RunFor(1000);
  SIM_PutKeyPress(KEY_LEFT);
  SIM_PutKeyRelease(KEY_LEFT);
  SIM_PutKeyPress(KEY_RIGHT);
  SIM_PutKeyRelease(KEY_RIGHT);
  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 6; }, 2000));
  EXPECT_THAT(sKeyboardBytes, testing::ElementsAre(IOS_KBD_KNOB_LEFT, 2, IOS_KBD_KEYS_END,
                                                   IOS_KBD_KNOB_RIGHT, 2, IOS_KBD_KEYS_END));
}

// The scan drops a knob step's message while "KBDPIPE" holds unread bytes,
// so "KEY_TASK" leaves a knob press in the ring until the pipe is empty.
TEST_F(KeyRing, AKnobStepWaitsInTheRingWhileThePipeHoldsTheLastOne) {
  ASSERT_NO_FATAL_FAILURE(StepRightThenLeftWithTheReaderSuspended());
  kernel_->RunFor(500);  // the reader is busy elsewhere for half a second
  EXPECT_TRUE(sKeyboardBytes.empty());
  ASSERT_EQ(KRN_ResumeTask(pReader_), KRN_SUCCESS);
  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 6; }, 2000));
  EXPECT_THAT(sKeyboardBytes, testing::ElementsAre(IOS_KBD_KNOB_RIGHT, 2, IOS_KBD_KEYS_END,
                                                   IOS_KBD_KNOB_LEFT, 2, IOS_KBD_KEYS_END));
}

// A key list that does not fit into the pipe is replaced by a later "all
// released", so a click behind a knob step waits in the ring as the step
// does: both its press and its release reach the pipe, after the step.
TEST_F(KeyRing, AClickBehindAKnobStepWaitsInTheRingAndReachesThePipeWhole) {
  ASSERT_NO_FATAL_FAILURE(BootWithTheReaderSuspended());
  SIM_PutKeyPress(KEY_RIGHT);
  SIM_PutKeyRelease(KEY_RIGHT);
  SIM_PutKeyPress(KEY_AMPT);
  SIM_PutKeyRelease(KEY_AMPT);
  kernel_->RunFor(500);  // the step's message waits in the pipe
  EXPECT_EQ(IOS_IsKeyPressed(KEY_AMPT), 0);
  ASSERT_EQ(KRN_ResumeTask(pReader_), KRN_SUCCESS);
  ASSERT_TRUE(kernel_->RunUntil([] { return sKeyboardBytes.size() >= 7; }, 2000));
  kernel_->RunFor(500);
  EXPECT_THAT(sKeyboardBytes,
              testing::ElementsAre(IOS_KBD_KNOB_RIGHT, 2, IOS_KBD_KEYS_END, IOS_KBD_KEYS_BEGIN,
                                   KEY_AMPT, IOS_KBD_KEYS_END, IOS_KBD_ALL_RELEASED));
}

// A reader that takes nothing for more than a second does not stop the
// ring: the held step is then scanned (and dropped by the full pipe), and
// the key after it reaches the matrix.
TEST_F(KeyRing, AKnobStepHeldForASecondIsScannedAndTheRingMovesOn) {
  ASSERT_NO_FATAL_FAILURE(StepRightThenLeftWithTheReaderSuspended());
  SIM_PutKeyPress(KEY_AMPT);
  kernel_->RunFor(900);
  EXPECT_EQ(IOS_IsKeyPressed(KEY_AMPT), 0);  // behind the held step
  kernel_->RunFor(600);
  EXPECT_EQ(IOS_IsKeyPressed(KEY_AMPT), 1);
  ASSERT_EQ(KRN_ResumeTask(pReader_), KRN_SUCCESS);
  kernel_->RunFor(500);
  ASSERT_GE(sKeyboardBytes.size(), 3u);
  EXPECT_THAT(std::vector<std::uint8_t>(sKeyboardBytes.begin(), sKeyboardBytes.begin() + 3),
              testing::ElementsAre(IOS_KBD_KNOB_RIGHT, 2, IOS_KBD_KEYS_END));
  EXPECT_EQ(std::count(sKeyboardBytes.begin(), sKeyboardBytes.end(), IOS_KBD_KNOB_LEFT), 0);
}

// On the real clock "KEY_TASK" waits for a put while the ring is empty
// instead of looking at every tick: a put wakes it, also after it went back
// to waiting. The bound only keeps a lost wake-up from hanging the test.
TEST_F(KeyRing, OnTheRealClockEveryPutIntoAnEmptyRingReachesThePipe) {
  KRN_SelectClock(KRN_CLOCK::REAL_TIME);
  KRN_StartKernel(0, nullptr, sim_link_test::Hook);
  const auto bytesWithin = [](std::size_t count, UNSIGNED afterTick) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        KRN_OutsideSection hold;
        if (sKeyboardBytes.size() >= count && KRN_RetrieveClock() > afterTick) return true;
      }
      std::this_thread::yield();
    }
    return false;
  };
  // Started and idle: the ring is empty and "KEY_TASK" waits.
  ASSERT_TRUE(bytesWithin(0, 10));
  for (std::size_t pairs = 1; pairs <= 2; ++pairs) {
    EXPECT_EQ(PutPairs(1), 2);
    ASSERT_TRUE(bytesWithin(4 * pairs, 0)) << pairs << " pairs";
    UNSIGNED now = 0;
    {
      KRN_OutsideSection hold;
      now = KRN_RetrieveClock();
    }
    ASSERT_TRUE(bytesWithin(4 * pairs, now + 5));  // idle again
  }
  {
    KRN_OutsideSection hold;
    const std::vector<std::uint8_t> pair = ExpectedBytes(1);
    std::vector<std::uint8_t> expected = pair;
    expected.insert(expected.end(), pair.begin(), pair.end());
    EXPECT_THAT(sKeyboardBytes, ElementsAreArray(expected));
  }
  KRN_Shutdown();
}

}  // namespace
