// The virtual-clock harness: running for a time, until idle, until a
// condition; outside callbacks; determinism; shutdown and restart.
#include <atomic>
#include <thread>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

class VirtualKernelHarness : public KernelTest {};

KRN_TASK sTasks[5];
KRN_EVENT_GROUP sGroup;
int sCounter = 0;

void EveryTick(UNSIGNED, void*) {
  for (;;) {
    KRN_Sleep(1);
    ++sCounter;
  }
}
void TickerHook(void*) {
  sCounter = 0;
  CreateTask(&sTasks[0], "ticker", EveryTick, 10);
}

TEST_F(VirtualKernelHarness, RunForMovesTimeExactlyWhetherBusyOrIdle) {
  krn_testing::VirtualKernel kernel(nullptr);
  kernel.RunFor(499);
  EXPECT_EQ(kernel.NowMs(), 499u);
  EXPECT_EQ(KRN_RetrieveClock(), 0u);
  kernel.RunFor(1);
  EXPECT_EQ(KRN_RetrieveClock(), 1u);
  kernel.RunFor(10 * 60 * 1000);  // ten minutes of nothing: at once
  EXPECT_EQ(kernel.NowMs(), 600500u);
  EXPECT_EQ(KRN_RetrieveClock(), 30001u);
}

TEST_F(VirtualKernelHarness, RunUntilIdleTellsIdleFromBusy) {
  krn_testing::VirtualKernel kernel(TickerHook);
  EXPECT_FALSE(kernel.RunUntilIdle(1000));  // a sleeper always has a deadline
  EXPECT_EQ(kernel.NowMs(), 1000u);
  EXPECT_EQ(sCounter, 26);
  KRN_TerminateTask(&sTasks[0]);
  EXPECT_TRUE(kernel.RunUntilIdle(1000));
  EXPECT_EQ(kernel.NowMs(), 1000u);  // idle at once: time did not move
}

TEST_F(VirtualKernelHarness, RunUntilStopsWhenTheConditionHolds) {
  krn_testing::VirtualKernel kernel(TickerHook);
  EXPECT_TRUE(kernel.RunUntil([] { return sCounter >= 10; }, 5000));
  EXPECT_EQ(sCounter, 10);
  EXPECT_EQ(kernel.NowMs(), 500u + 9 * 20);
  EXPECT_FALSE(kernel.RunUntil([] { return sCounter < 0; }, 200));
  EXPECT_EQ(kernel.NowMs(), 880u);
  EXPECT_TRUE(kernel.RunUntil([] { return true; }, 0));  // holds already: nothing runs
  EXPECT_EQ(kernel.NowMs(), 880u);
}

TEST_F(VirtualKernelHarness, OutsideCallbacksRunOnTimeWhileTheFirmwareIsParked) {
  krn_testing::VirtualKernel kernel(TickerHook);
  std::vector<std::pair<std::uint64_t, int>> seen;
  kernel.AddOutsideCallback(200, [&] {
    seen.emplace_back(kernel.NowMs(), sCounter);
    KRN_OutsideSection nested;  // the window thread's entry nests here
    EXPECT_EQ(KRN_CurrentTask(), nullptr);
  });
  kernel.RunFor(1000);
  const std::vector<std::pair<std::uint64_t, int>> expected = {
      {200, 0}, {400, 0}, {600, 6}, {800, 16}, {1000, 26}};
  EXPECT_EQ(seen, expected);
}

// A callback tied to the test's thread runs there, in the same order and
// with the firmware parked, and may nest the outside entry as the other.
TEST_F(VirtualKernelHarness, CallbacksOnTheTestsThreadRunThereInTimeOrder) {
  krn_testing::VirtualKernel kernel(TickerHook);
  const std::thread::id test = std::this_thread::get_id();
  std::vector<std::string> seen;
  kernel.AddOutsideCallbackOnThisThread(300, [&] {
    KRN_OutsideSection nested;
    seen.push_back("T" + std::to_string(kernel.NowMs()) + "/" + std::to_string(sCounter) +
                   (std::this_thread::get_id() == test ? "" : "!"));
    kernel.RunFor(100);  // refused: the run it came from stands still
  });
  kernel.AddOutsideCallback(200, [&] {
    seen.push_back("P" + std::to_string(kernel.NowMs()) + "/" + std::to_string(sCounter));
  });
  kernel.RunFor(900);
  // Equal times keep the order of registration.
  const std::vector<std::string> expected = {"P200/0", "T300/0", "P400/0", "T600/6",
                                             "P600/6", "P800/16", "T900/21"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(kernel.NowMs(), 900u);
}

// A driver's work moved to the processor's thread makes its runs there,
// with the same outcome as from the test's thread: time, callbacks of both
// kinds and their order, and the context the work and a condition see.
TEST_F(VirtualKernelHarness, RunsFromWorkOnTheProcessorGoOnThereAsFromTheTestsThread) {
  krn_testing::VirtualKernel kernel(TickerHook);
  const std::thread::id test = std::this_thread::get_id();
  std::vector<std::string> seen;
  kernel.AddOutsideCallbackOnThisThread(300, [&] {
    KRN_OutsideSection nested;
    seen.push_back("T" + std::to_string(kernel.NowMs()) + "/" + std::to_string(sCounter) +
                   (std::this_thread::get_id() == test ? "" : "!"));
  });
  kernel.AddOutsideCallback(200, [&] {
    seen.push_back("P" + std::to_string(kernel.NowMs()) + "/" + std::to_string(sCounter));
  });
  const void* conditionContext = nullptr;
  const void* workContext = nullptr;
  bool onTestThread = true;
  bool held = false;
  kernel.RunOnProcessor([&] {
    workContext = krn_testing::RunningContext();
    onTestThread = std::this_thread::get_id() == test;
    held = kernel.RunUntil(
        [&] {
          conditionContext = krn_testing::RunningContext();
          return sCounter >= 10;
        },
        5000);
    kernel.RunFor(900 - 680);
    {
      KRN_OutsideSection nested;  // the driver still holds the processor
      EXPECT_EQ(KRN_CurrentTask(), nullptr);
    }
    kernel.RunOnProcessor([&] { kernel.RunFor(100); });  // nested: runs at once
  });
  EXPECT_TRUE(held);
  EXPECT_FALSE(onTestThread);
  EXPECT_EQ(workContext, conditionContext);
  EXPECT_NE(workContext, krn_testing::RunningContext());
  EXPECT_EQ(kernel.NowMs(), 1000u);
  EXPECT_EQ(sCounter, 26);
  const std::vector<std::string> expected = {"P200/0", "T300/0", "P400/0", "T600/6", "P600/6",
                                             "P800/16", "T900/21", "P1000/26"};
  EXPECT_EQ(seen, expected);
  // After it the test's thread drives again.
  kernel.RunFor(200);
  EXPECT_EQ(kernel.NowMs(), 1200u);
  const std::vector<std::string> after(seen.end() - 2, seen.end());
  EXPECT_EQ(after, (std::vector<std::string>{"T1200/36", "P1200/36"}));
}

// The virtual clock's run keeps the kernel's lock between kernel calls on
// the processor's thread; another host thread that wants in must still get
// it. The task makes kernel calls in a loop until that thread, inside
// its outside section, lets it stop: without the lock handed on, the run
// would never end.
std::atomic<bool> sOutsideWasIn{false};
void UntilOutsideWasIn(UNSIGNED, void*) {
  while (!sOutsideWasIn.load()) (void)KRN_CurrentTask();  // a kernel call: a scheduling point
}
void UntilOutsideHook(void*) {
  sOutsideWasIn = false;
  CreateTask(&sTasks[0], "spinner", UntilOutsideWasIn, 10);
}

TEST_F(VirtualKernelHarness, AnOutsideThreadGetsInWhileARunKeepsTheLock) {
  krn_testing::VirtualKernel kernel(UntilOutsideHook);
  std::thread outside([] {
    KRN_OutsideSection hold;
    sOutsideWasIn = true;
  });
  EXPECT_TRUE(kernel.RunUntilIdle(1000));
  outside.join();
  EXPECT_TRUE(sOutsideWasIn.load());
  EXPECT_EQ(kernel.NowMs(), 0u);  // the task never slept: no time passed
}

TEST_F(VirtualKernelHarness, RaisedTickMovesTimeToThatTick) {
  static std::uint64_t seenAt = 0;
  krn_testing::VirtualKernel kernel([](void*) {
    CreateTask(&sTasks[0], "raise", [](UNSIGNED, void*) {
      krn_testing::RaiseTick();
      krn_testing::RaiseTick();
      seenAt = KRN_RetrieveClock();
    }, 10);
  });
  kernel.RunUntilIdle();
  EXPECT_EQ(seenAt, 2u);
  EXPECT_EQ(kernel.NowMs(), 520u);
}

// --- Determinism: a busy mix of tasks, HISRs, timers, pipes, semaphores.

KRN_HISR sHisr;
KRN_TIMER sTimer;
KRN_PIPE sPipe;
KRN_SEMAPHORE sSemaphore;
char sPipeBuffer[8];

void MixHisr() {
  Note("H" + std::to_string(KRN_RetrieveClock()));
  KRN_SetEvents(&sGroup, 2, KRN_OR);
}
void MixTimer(UNSIGNED id) {
  Note("T" + std::to_string(id));
  KRN_ActivateHisr(&sHisr);
  KRN_SendToPipe(&sPipe, "t", 1, KRN_NO_SUSPEND);
}
void MixTask(UNSIGNED index, void*) {
  KRN_EVENT_FLAGS got = 0;
  char byte = 0;
  UNSIGNED actual = 0;
  for (UNSIGNED round = 0; round < 40; ++round) {
    const std::string me = "t" + std::to_string(index) + "." + std::to_string(round);
    switch ((index * 7 + round) % 6) {
      case 0: KRN_Sleep(index % 3); break;
      case 1: KRN_GetEvents(&sGroup, 3, KRN_OR_CONSUME, &got, 2); break;
      case 2: KRN_ReceiveFromPipe(&sPipe, &byte, 1, &actual, 3); break;
      case 3: KRN_ObtainSemaphore(&sSemaphore, 1); KRN_Sleep(1); KRN_ReleaseSemaphore(&sSemaphore); break;
      case 4: KRN_SetEvents(&sGroup, 1, KRN_OR); break;
      case 5: KRN_SendToPipe(&sPipe, "x", 1, 1); break;
    }
    Note(me + "@" + std::to_string(KRN_RetrieveClock()));
  }
}
void MixHook(void*) {
  static char stack[256];
  KRN_CreateEventGroup(&sGroup, "mix");
  KRN_CreateHisr(&sHisr, "mix", MixHisr, 1, stack, sizeof stack);
  KRN_CreateTimer(&sTimer, "mix", MixTimer, 3, 2, 3, KRN_ENABLE_TIMER);
  KRN_CreatePipe(&sPipe, "mix", sPipeBuffer, 2, KRN_FIXED_SIZE, 1, KRN_FIFO);
  KRN_CreateSemaphore(&sSemaphore, "mix", 1, KRN_PRIORITY);
  for (UNSIGNED i = 0; i < 5; ++i) CreateTask(&sTasks[i], "mix", MixTask, 10 + (i % 2) * 5, i, nullptr, i % 2);
}

std::vector<std::string> RunMix() {
  Log().clear();
  {
    krn_testing::VirtualKernel kernel(MixHook);
    kernel.AddOutsideCallback(70, [] { Note("O"); });
    kernel.RunFor(3000);
  }
  return Log();
}

TEST_F(VirtualKernelHarness, TwoRunsOfTheSameScenarioSeeTheSameEvents) {
  const std::vector<std::string> first = RunMix();
  const std::vector<std::string> second = RunMix();
  EXPECT_GT(first.size(), 300u);
  EXPECT_EQ(first, second);
}

// --- Shutdown and restart.

struct Marks {
  ~Marks() {
    // Destructors of an abandoned task's frames run at shutdown; kernel
    // calls from them do nothing.
    ++destroyed;
    KRN_SetEvents(&sGroup, 1, KRN_OR);
  }
  static inline int destroyed = 0;
};

void ParkedForever(UNSIGNED, void*) {
  Marks marks;
  KRN_EVENT_FLAGS got = 0;
  KRN_GetEvents(&sGroup, 0x80, KRN_AND, &got, KRN_SUSPEND);
}
void ShutdownHook(void*) {
  static char stack[256];
  Marks::destroyed = 0;
  KRN_CreateEventGroup(&sGroup, "sd");
  KRN_CreateHisr(&sHisr, "sd", [] {}, 0, stack, sizeof stack);
  KRN_CreateTimer(&sTimer, "sd", [](UNSIGNED) {}, 0, 1, 1, KRN_ENABLE_TIMER);
  CreateTask(&sTasks[0], "wait", ParkedForever, 10);                // waits forever
  CreateTask(&sTasks[1], "term", ParkedForever, 10);                // terminated in its wait
  CreateTask(&sTasks[2], "done", [](UNSIGNED, void*) {}, 10);        // finished
  CreateTask(&sTasks[3], "never", ParkedForever, 10, 0, nullptr, 0, KRN_ENABLE_PREEMPT,
             KRN_NO_START);                                           // never started
}

TEST_F(VirtualKernelHarness, ShutdownEndsEveryThreadAndTheKernelStartsAgain) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    {
      krn_testing::VirtualKernel kernel(ShutdownHook);
      kernel.RunFor(100);
      KRN_TerminateTask(&sTasks[1]);
      kernel.RunFor(100);
      EXPECT_EQ(KRN_EstablishedTasks(), 4u);
    }
    EXPECT_EQ(Marks::destroyed, 2);
    EXPECT_EQ(KRN_GetInitializeState(), KRN_NOT_INITIALIZED);
    EXPECT_EQ(KRN_EstablishedTasks(), 0u);
  }
  // Then on the real-time clock, and shut down while tasks wait.
  KRN_StartKernel(0, nullptr, ShutdownHook);
  { KRN_OutsideSection section; }
  KRN_Shutdown();
  EXPECT_EQ(KRN_GetInitializeState(), KRN_NOT_INITIALIZED);
}

TEST_F(VirtualKernelHarness, ArgumentsReachTheFirmware) {
  krn_testing::VirtualKernel kernel(nullptr, {"kvx3sim", "-if", "cmd.txt"});
  int argc = 0;
  char** argv = nullptr;
  KRN_GetArguments(&argc, &argv);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[0], "kvx3sim");
  EXPECT_STREQ(argv[2], "cmd.txt");
}

TEST_F(VirtualKernelHarness, DebugMonitorSaysItIsNotAvailable) {
  testing::internal::CaptureStdout();
  KRN_DebugMonitor();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("not available"), std::string::npos);
}

}  // namespace
