// The timer context and HISRs run in the context that hands the processor
// over (the virtual clock's driver, a task at a kernel call), on its stack,
// so a tick switches to no context but those of the tasks that run. What
// the firmware sees stays the same: the order of events, the context of
// each kernel call, the tick count. Where code runs is asked of the kernel
// (krn_testing::RunningContext): every context shares one host thread.
#include <string>
#include <thread>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

KRN_TIMER sTimer;
KRN_HISR sHisr;
KRN_TASK sTask;
KRN_SEMAPHORE sSemaphore;
char sHisrStack[256];
const void* sDriver = nullptr;
const void* sTaskContext = nullptr;

// Each test learns the contexts of its own run: an earlier test's driver
// or task context may lie at the address a context of this run takes.
class KernelInline : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    sDriver = nullptr;
    sTaskContext = nullptr;
  }
};

// Where the code runs: in the driver's context, the task's or elsewhere.
std::string Where() {
  const void* here = krn_testing::RunningContext();
  if (here == sDriver) return "driver";
  if (here == sTaskContext) return "task";
  return "other";
}

// The driver's context, learnt from a run's condition (checked there
// before anything runs), then the run itself.
bool RunNotingTheDriver(krn_testing::VirtualKernel& kernel, std::uint32_t ms) {
  return kernel.RunUntil(
      [] {
        sDriver = krn_testing::RunningContext();
        return false;
      },
      ms);
}

// --- The tick on the virtual clock's driver ----------------------------------

void WakingHisr() {
  Note("hisr@" + Where());
  Note(KRN_CurrentTask() == nullptr ? "no-task" : "task!");
  KRN_ReleaseSemaphore(&sSemaphore);
}

void ActivatingTimer(UNSIGNED) {
  Note("timer@" + Where() + "/" + std::to_string(KRN_RetrieveClock()));
  Note(KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND) == KRN_INVALID_SUSPEND ? "no-wait" : "wait!");
  KRN_ActivateHisr(&sHisr);
}

void WaitingTask(UNSIGNED, void*) {
  sTaskContext = krn_testing::RunningContext();
  for (int round = 0; round < 2; ++round) {
    KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND);
    Note("task@" + Where() + "/" + std::to_string(KRN_RetrieveClock()));
  }
}

void TickHook(void*) {
  KRN_CreateSemaphore(&sSemaphore, "sem", 0, KRN_FIFO);
  KRN_CreateHisr(&sHisr, "hisr", WakingHisr, 2, sHisrStack, sizeof sHisrStack);
  KRN_CreateTimer(&sTimer, "timer", ActivatingTimer, 0, 3, 3, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "task", WaitingTask, 5);
}

TEST_F(KernelInline, TheTickAndItsHisrRunInTheDriversContextAndTheTaskInItsOwn) {
  krn_testing::VirtualKernel kernel(TickHook);
  RunNotingTheDriver(kernel, 680);  // ticks 1..10: the timer is due at 3, 6 and 9
  EXPECT_EQ(Joined(),
            "timer@driver/3 no-wait hisr@driver no-task task@task/3 "
            "timer@driver/6 no-wait hisr@driver no-task task@task/6 "
            "timer@driver/9 no-wait hisr@driver no-task");
  EXPECT_EQ(KRN_RetrieveClock(), 10u);
}

// --- The tick on a task's thread ---------------------------------------------

void NotingTimer(UNSIGNED) { Note("timer@" + Where() + "/" + std::to_string(KRN_RetrieveClock())); }

void TickingTask(UNSIGNED, void*) {
  sTaskContext = krn_testing::RunningContext();
  Note("task");
  krn_testing::RaiseTick();  // the tick comes while the task keeps working
  Note("task-after/" + std::to_string(KRN_RetrieveClock()));
}

void TaskTickHook(void*) {
  KRN_CreateTimer(&sTimer, "timer", NotingTimer, 0, 1, 0, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "task", TickingTask, 5);
}

TEST_F(KernelInline, ATickThatComesWhileATaskRunsIsProcessedOnTheTasksStack) {
  krn_testing::VirtualKernel kernel(TaskTickHook);
  RunNotingTheDriver(kernel, 1000);
  EXPECT_EQ(Joined(), "task timer@task/1 task-after/1");
}

void RestartingTimer(UNSIGNED) {
  Note("timer@" + Where());
  KRN_TerminateTask(&sTask);
  Note(KRN_ResetTask(&sTask, 7, nullptr) == KRN_SUCCESS ? "reset" : "reset!");
  KRN_ResumeTask(&sTask);
}

void RestartedTask(UNSIGNED argc, void*) {
  sTaskContext = krn_testing::RunningContext();
  Note("start" + std::to_string(argc));
  if (argc == 0) {
    krn_testing::RaiseTick();
    Note("never");
  }
}

void RestartHook(void*) {
  KRN_CreateTimer(&sTimer, "timer", RestartingTimer, 0, 1, 0, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "task", RestartedTask, 5);
}

// The timer routine runs on the task's own stack and restarts that task:
// the task's old thread is orphaned, ends once the routine's run is over
// and is freed at the shutdown.
TEST_F(KernelInline, ATimerRoutineOnATasksStackMayRestartThatTask) {
  {
    krn_testing::VirtualKernel kernel(RestartHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    EXPECT_EQ(Joined(), "start0 timer@task reset start7");
  }
  // The kernel shut down cleanly (the old thread joined) and starts again.
  Log().clear();
  krn_testing::VirtualKernel kernel(RestartHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "start0 timer@task reset start7");
}

// --- A borrowed run abandoned while it waits for an outside thread ------------

std::thread sOutside;
int sFramesDestroyed = 0;

// Counts the destruction of a task's frame.
struct Frame {
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  Frame() = default;
  ~Frame() { ++sFramesDestroyed; }
};

// The outside thread takes the processor at the routine's next kernel call
// and restarts the task whose stack the routine runs on.
void RestartFromOutside() {
  KRN_OutsideSection hold;
  Note("outside");
  KRN_TerminateTask(&sTask);
  Note(KRN_ResetTask(&sTask, 7, nullptr) == KRN_SUCCESS ? "reset" : "reset!");
  KRN_ResumeTask(&sTask);
}

void WaitingTimer(UNSIGNED) {
  Note("timer@" + Where());
  sOutside = std::thread(RestartFromOutside);
  // Each call is a scheduling point: the one after the outside thread
  // asked for the processor parks the routine, which never comes back.
  for (;;) KRN_RetrieveClock();
}

void AbandonedTask(UNSIGNED argc, void*) {
  sTaskContext = krn_testing::RunningContext();
  Frame frame;
  Note("start" + std::to_string(argc));
  if (argc == 0) {
    krn_testing::RaiseTick();
    Note("never");
  }
}

void AbandonHook(void*) {
  KRN_CreateTimer(&sTimer, "timer", WaitingTimer, 0, 1, 0, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "task", AbandonedTask, 5);
}

TEST_F(KernelInline, ABorrowedRunThatWaitsForAnOutsideThreadUnwindsWithItsBorrower) {
  sFramesDestroyed = 0;
  {
    krn_testing::VirtualKernel kernel(AbandonHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    sOutside.join();
    EXPECT_EQ(Joined(), "start0 timer@task outside reset start7");
    EXPECT_EQ(sFramesDestroyed, 2);  // the abandoned frame once, the restarted one at its end
    // The timer context is free again: a tick processes normally.
    EXPECT_EQ(KRN_RetrieveClock(), 1u);
    kernel.RunFor(100);
    EXPECT_EQ(KRN_RetrieveClock(), 6u);
  }
  EXPECT_EQ(sFramesDestroyed, 2);
}

}  // namespace
