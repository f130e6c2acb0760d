// The tick and the clocks: time-outs in ticks, the time of day, ticks lost
// to the interrupt level, and (once) the real-time tick.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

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

// Voluntary context switches of the kernel's own host threads (named
// "krn:..."; a sanitizer's background thread is not one of them).
long KernelThreadsSwitches() {
  long total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("krn:", 0) != 0) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
  }
  return total;
}

TEST_F(KernelClock, AnIdleRealTimeKernelWakesOnlyForTheTicksThatHaveWork) {
  // A second asleep: the ticks in between only move the clock, and cost
  // no host wake-up; they are counted when the sleep ends.
  static std::promise<UNSIGNED> done;
  done = std::promise<UNSIGNED>();
  const long before = KernelThreadsSwitches();
  const auto start = std::chrono::steady_clock::now();
  KRN_StartKernel(0, nullptr, [](void*) {
    CreateTask(&sTask, "rt", [](UNSIGNED, void*) {
      KRN_Sleep(50);
      done.set_value(KRN_RetrieveClock());
    }, 10);
  });
  auto result = done.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const long switches = KernelThreadsSwitches() - before;
  EXPECT_GE(result.get(), 50u);
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(KRN_START_DELAY_MS + 49 * KRN_TICK_MS));
  EXPECT_LT(switches, 20) << "a host wake-up for every tick";
  KRN_Shutdown();
}

// A task that holds the processor at `level` for 200 ms of host time
// without a kernel call, and what the clock counted over it.
std::promise<UNSIGNED> sCounted;
int sHeldLevel = 0;
void HoldLevel(UNSIGNED, void*) {
  KRN_Sleep(1);
  KRN_ControlInterrupts(sHeldLevel);
  const UNSIGNED before = KRN_RetrieveClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  KRN_ControlInterrupts(KRN_ENABLE_INTERRUPTS);
  sCounted.set_value(KRN_RetrieveClock() - before);
}

TEST_F(KernelClock, OnTheRealClockTicksAtALockedLevelAreLostAndAtALowerOneWait) {
  // Ten tick times pass while the level holds: at a locked level they are
  // lost (only the ticks after the drop count, none or one but on a host
  // that stalls), at a lower one they are all counted once it drops.
  struct Row {
    int level;
    bool lost;
  };
  for (const Row row : {Row{KRN_DISABLE_INTERRUPTS, true}, Row{100, false}}) {
    SCOPED_TRACE(row.level);
    sHeldLevel = row.level;
    sCounted = std::promise<UNSIGNED>();
    KRN_StartKernel(0, nullptr, [](void*) { CreateTask(&sTask, "hold", HoldLevel, 10); });
    auto counted = sCounted.get_future();
    ASSERT_EQ(counted.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    if (row.lost) {
      EXPECT_LT(counted.get(), 5u);
    } else {
      EXPECT_GE(counted.get(), 10u);
    }
    KRN_Shutdown();
  }
}

// Whether the kernel's processor thread is asleep in the host.
bool ProcessorThreadSleeps() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "krn:cpu") continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
  }
  return false;
}

TEST_F(KernelClock, ATimerAnOutsideThreadArmsWakesAProcessorAsleepToALaterTick) {
  // The task sleeps 20 s, so the processor's thread sleeps to that tick;
  // a timer of two ticks, armed meanwhile from outside, still runs on time.
  static std::promise<void> asleep;
  static std::promise<void> fired;
  asleep = std::promise<void>();
  fired = std::promise<void>();
  KRN_StartKernel(0, nullptr, [](void*) {
    CreateTask(&sTask, "long", [](UNSIGNED, void*) {
      KRN_Sleep(1);
      asleep.set_value();
      KRN_Sleep(1000);
    }, 10);
  });
  ASSERT_EQ(asleep.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Until the processor's thread sleeps (after the task's long sleep began).
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ProcessorThreadSleeps() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  auto done = fired.get_future();
  ASSERT_EQ(KRN_CreateTimer(&sTimer, "t", [](UNSIGNED) { fired.set_value(); }, 0, 2, 0, KRN_ENABLE_TIMER),
            KRN_SUCCESS);
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  KRN_Shutdown();
}

}  // namespace
