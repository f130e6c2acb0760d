// The timer context and HISRs run on the host thread that hands the
// processor over (the virtual clock's driver, a task at a kernel call), so
// a tick wakes no host thread but those of the tasks that run. What the
// firmware sees stays the same: the order of events, the context of each
// kernel call, the tick count.
#include <pthread.h>

#include <string>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelInline : public KernelTest {};

KRN_TIMER sTimer;
KRN_HISR sHisr;
KRN_TASK sTask;
KRN_SEMAPHORE sSemaphore;
char sHisrStack[256];
pthread_t sDriver;
pthread_t sTaskThread;

// Where the code runs: on the test's thread, the task's thread or elsewhere.
std::string Where() {
  if (pthread_equal(pthread_self(), sDriver)) return "driver";
  if (pthread_equal(pthread_self(), sTaskThread)) return "task";
  return "other";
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
  sTaskThread = pthread_self();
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

TEST_F(KernelInline, TheTickAndItsHisrRunOnTheDriversThreadAndTheTaskOnItsOwn) {
  sDriver = pthread_self();
  krn_testing::VirtualKernel kernel(TickHook);
  kernel.RunFor(680);  // ticks 1..10: the timer is due at 3, 6 and 9
  EXPECT_EQ(Joined(),
            "timer@driver/3 no-wait hisr@driver no-task task@task/3 "
            "timer@driver/6 no-wait hisr@driver no-task task@task/6 "
            "timer@driver/9 no-wait hisr@driver no-task");
  EXPECT_EQ(KRN_RetrieveClock(), 10u);
}

// --- The tick on a task's thread ---------------------------------------------

void NotingTimer(UNSIGNED) { Note("timer@" + Where() + "/" + std::to_string(KRN_RetrieveClock())); }

void TickingTask(UNSIGNED, void*) {
  sTaskThread = pthread_self();
  Note("task");
  krn_testing::RaiseTick();  // the tick comes while the task keeps working
  Note("task-after/" + std::to_string(KRN_RetrieveClock()));
}

void TaskTickHook(void*) {
  KRN_CreateTimer(&sTimer, "timer", NotingTimer, 0, 1, 0, KRN_ENABLE_TIMER);
  CreateTask(&sTask, "task", TickingTask, 5);
}

TEST_F(KernelInline, ATickThatComesWhileATaskRunsIsProcessedOnTheTasksThread) {
  sDriver = pthread_self();
  krn_testing::VirtualKernel kernel(TaskTickHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "task timer@task/1 task-after/1");
}

void RestartingTimer(UNSIGNED) {
  Note("timer");
  KRN_TerminateTask(&sTask);
  Note(KRN_ResetTask(&sTask, 7, nullptr) == KRN_SUCCESS ? "reset" : "reset!");
  KRN_ResumeTask(&sTask);
}

void RestartedTask(UNSIGNED argc, void*) {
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

TEST_F(KernelInline, ATimerRoutineOnATasksThreadMayRestartThatTask) {
  {
    krn_testing::VirtualKernel kernel(RestartHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    EXPECT_EQ(Joined(), "start0 timer reset start7");
  }
  // The kernel shut down cleanly (the old thread joined) and starts again.
  Log().clear();
  krn_testing::VirtualKernel kernel(RestartHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "start0 timer reset start7");
}

}  // namespace
