// The tick and the clocks: time-outs in ticks, the time of day, ticks lost
// to the interrupt level, and (once) the real-time tick.
#include <chrono>
#include <future>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelClock : public KernelTest {};

KRN_TASK sTask;
KRN_TIMER sTimer;

void Sleeper(UNSIGNED ticks, void*) {
  for (int i = 0; i < 3; ++i) {
    KRN_Sleep(ticks);
    Note(std::to_string(KRN_RetrieveClock()));
  }
}
void SleeperHook(void*) { CreateTask(&sTask, "sleep", Sleeper, 10, 7); }

TEST_F(KernelClock, SleepsLastTheirTicksAndTheFirstTickComesAfterTheStartDelay) {
  krn_testing::VirtualKernel kernel(SleeperHook);
  EXPECT_TRUE(kernel.RunUntil([] { return Log().size() == 1; }, 10000));
  EXPECT_EQ(KRN_RetrieveClock(), 7u);
  EXPECT_EQ(kernel.NowMs(), KRN_START_DELAY_MS + 6 * KRN_TICK_MS);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "7 14 21");
}

TEST_F(KernelClock, TimeOfDayCountsTicksFromWhereItWasSet) {
  krn_testing::VirtualKernel kernel(nullptr);
  kernel.RunFor(500 + 9 * 20);
  EXPECT_EQ(KRN_RetrieveTimeOfDayTicks(), 10u);
  KRN_SetTimeOfDayTicks(1000);
  kernel.RunFor(60 * 20);
  EXPECT_EQ(KRN_RetrieveTimeOfDayTicks(), 1060u);
  EXPECT_EQ(KRN_RetrieveClock(), 70u);
}

// A task that halts with the interrupts locked, as a failed assertion does.
void Halting(UNSIGNED level, void*) {
  Note("halt");
  KRN_ControlInterrupts(static_cast<int>(level));
  KRN_Sleep(2);
  Note("woke@" + std::to_string(KRN_RetrieveClock()));
}
void HaltingHook(void*) {
  KRN_CreateTimer(&sTimer, "t", [](UNSIGNED) { Note("timer"); }, 0, 1, 1, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "halt", Halting, 10, KRN_DISABLE_INTERRUPTS);
}

TEST_F(KernelClock, TicksAtALockedLevelAreLostAndFreezeTime) {
  krn_testing::VirtualKernel kernel(HaltingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());  // nothing can ever happen again
  kernel.RunFor(2000);
  EXPECT_EQ(Joined(), "halt");
  EXPECT_EQ(KRN_RetrieveClock(), 0u);
  EXPECT_EQ(KRN_RetrieveTimeOfDayTicks(), 0u);
  EXPECT_EQ(kernel.NowMs(), 2000u);
  // Unlocked again: ticks count from here; the lost ones stay lost.
  EXPECT_EQ(KRN_ControlInterrupts(KRN_ENABLE_INTERRUPTS), KRN_DISABLE_INTERRUPTS);
  kernel.RunFor(40);
  EXPECT_EQ(Joined(), "halt timer timer woke@2");
}

void HeldHook(void*) { CreateTask(&sTask, "hold", Halting, 10, 100); }

TEST_F(KernelClock, TicksAtALowerLevelWaitAndAreProcessedWhenItDrops) {
  krn_testing::VirtualKernel kernel(HeldHook);
  kernel.RunFor(500 + 4 * 20);  // five ticks come while level 100 holds them
  EXPECT_EQ(KRN_RetrieveClock(), 0u);
  KRN_ControlInterrupts(KRN_ENABLE_INTERRUPTS);
  kernel.RunFor(0);
  EXPECT_EQ(KRN_RetrieveClock(), 5u);
  EXPECT_EQ(Joined(), "halt woke@5");
}

TEST_F(KernelClock, RealTimeClockTicksAfterTheStartDelay) {
  static std::promise<UNSIGNED> done;
  done = std::promise<UNSIGNED>();
  const auto start = std::chrono::steady_clock::now();
  KRN_StartKernel(0, nullptr, [](void*) {
    CreateTask(&sTask, "rt", [](UNSIGNED, void*) {
      KRN_Sleep(3);
      done.set_value(KRN_RetrieveClock());
    }, 10);
  });
  auto result = done.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(result.get(), 3u);  // a loaded host may wake the task a tick late
  EXPECT_GE(elapsed, std::chrono::milliseconds(KRN_START_DELAY_MS + 2 * KRN_TICK_MS));
  KRN_Shutdown();
}

}  // namespace
