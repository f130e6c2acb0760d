// HISRs activated by a task: a task at level 0 that activates a HISR has it
// run before its next instruction, as the HISR's own context, and is then
// pre-empted by whatever the HISR readied that is more urgent.
#include <string>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelHisrFromTask : public KernelTest {};

KRN_HISR sHisr;
KRN_HISR sUrgent;
KRN_TASK sLow;
KRN_TASK sHigh;
KRN_SEMAPHORE sSemaphore;
KRN_PROTECT sRecord;
KRN_PROTECT sHisrRecord;
char sHisrStack[2][256];
int sRuns = 0;

// The context a HISR sees in every kernel call it makes.
void NoteContext() {
  Note(KRN_CurrentTask() == nullptr ? "no-task" : "task!");
  Note(KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND) == KRN_INVALID_SUSPEND ? "no-wait" : "wait!");
}

void CreateHisrs(KRN_HISR_ENTRY entry, KRN_HISR_ENTRY urgent = nullptr) {
  sRuns = 0;
  KRN_CreateHisr(&sHisr, "hisr", entry, 2, sHisrStack[0], sizeof sHisrStack[0]);
  if (urgent != nullptr) KRN_CreateHisr(&sUrgent, "urgent", urgent, 0, sHisrStack[1], 256);
  KRN_CreateSemaphore(&sSemaphore, "sem", 0, KRN_FIFO);
}

// --- A HISR that readies a more urgent task ---------------------------------

void ReleasingHisr() {
  Note("hisr");
  NoteContext();
  KRN_ReleaseSemaphore(&sSemaphore);
  Note("hisr-end");
}

void HighTask(UNSIGNED, void*) {
  for (;;) {
    KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND);
    Note("high");
  }
}

void ActivatingTask(UNSIGNED, void*) {
  Note("low");
  KRN_ActivateHisr(&sHisr);
  Note("low-after");
  KRN_ActivateHisr(&sHisr);
  Note("low-end");
}

void ReadyingHook(void*) {
  CreateHisrs(ReleasingHisr);
  CreateTask(&sHigh, "high", HighTask, 1);
  CreateTask(&sLow, "low", ActivatingTask, 5);
}

TEST_F(KernelHisrFromTask, TheHisrRunsAtOnceAndTheTaskItReadiedPreemptsTheActivatingTask) {
  krn_testing::VirtualKernel kernel(ReadyingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(),
            "low hisr no-task no-wait hisr-end high low-after hisr no-task no-wait hisr-end high "
            "low-end");
}

// --- Activations counted while one runs, priorities among HISRs -------------

void UrgentHisr() { Note("urgent"); }

void ReactivatingHisr() {
  const int run = ++sRuns;
  Note("run" + std::to_string(run));
  if (run == 1) {
    // Both wait for this run to end; the more urgent HISR goes first.
    KRN_ActivateHisr(&sHisr);
    KRN_ActivateHisr(&sUrgent);
    Note("run1-end");
  }
}

void OnceTask(UNSIGNED, void*) {
  KRN_ActivateHisr(&sHisr);
  Note("task");
}

void ReactivatingHook(void*) {
  CreateHisrs(ReactivatingHisr, UrgentHisr);
  CreateTask(&sLow, "low", OnceTask, 5);
}

TEST_F(KernelHisrFromTask, ActivationsDuringARunFollowItInPriorityOrderBeforeTheTask) {
  krn_testing::VirtualKernel kernel(ReactivatingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "run1 run1-end urgent run2 task");
}

// --- Interrupt level and protection records ---------------------------------

void CountingHisr() { Note("hisr" + std::to_string(++sRuns)); }

void HoldingTask(UNSIGNED, void*) {
  KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS);
  KRN_ActivateHisr(&sHisr);
  KRN_ActivateHisr(&sHisr);
  Note("held");
  KRN_ControlInterrupts(KRN_ENABLE_INTERRUPTS);
  Note("task-end");
}

void HoldingHook(void*) {
  CreateHisrs(CountingHisr);
  CreateTask(&sLow, "low", HoldingTask, 5);
}

TEST_F(KernelHisrFromTask, ActivationsHeldOffByTheLevelRunWhenItDrops) {
  krn_testing::VirtualKernel kernel(HoldingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "held hisr1 hisr2 task-end");
}

void ProtectingHisr() {
  // The task's record is passed, not taken; a free one is taken and given
  // back at the end of the run, even without KRN_Unprotect.
  KRN_Protect(&sRecord);
  Note(sRecord.pOwner == &sLow ? "passed" : "taken!");
  KRN_Protect(&sHisrRecord);
  Note(sHisrRecord.pOwner != nullptr && sHisrRecord.pOwner != &sLow ? "taken" : "not-taken!");
}

void ProtectTask(UNSIGNED, void*) {
  KRN_Protect(&sRecord);
  KRN_ActivateHisr(&sHisr);
  Note(sHisrRecord.pOwner == nullptr ? "given-back" : "still-held!");
  KRN_Unprotect();
  Note(sRecord.pOwner == nullptr ? "free" : "held!");
  // The task's own protection stack was not touched by the HISR.
  KRN_Protect(&sHisrRecord);
  Note(sHisrRecord.pOwner == &sLow ? "own" : "not-own!");
  KRN_Unprotect();
}

void ProtectHook(void*) {
  sRecord = KRN_PROTECT{};
  sHisrRecord = KRN_PROTECT{};
  CreateHisrs(ProtectingHisr);
  CreateTask(&sLow, "low", ProtectTask, 5);
}

TEST_F(KernelHisrFromTask, ProtectionHoldsOfTheRunAreItsOwn) {
  krn_testing::VirtualKernel kernel(ProtectHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "passed taken given-back free own");
}

// --- A HISR that restarts the task it interrupted ----------------------------

void RestartingHisr() {
  Note("hisr");
  KRN_TerminateTask(&sLow);
  Note(KRN_ResetTask(&sLow, 7, nullptr) == KRN_SUCCESS ? "reset" : "reset!");
  KRN_ResumeTask(&sLow);
  Note("hisr-end");
}

void RestartedTask(UNSIGNED argc, void*) {
  Note("start" + std::to_string(argc));
  if (argc == 0) {
    KRN_ActivateHisr(&sHisr);
    Note("never");
  }
}

void RestartHook(void*) {
  CreateHisrs(RestartingHisr);
  CreateTask(&sLow, "low", RestartedTask, 5);
}

TEST_F(KernelHisrFromTask, AHisrMayRestartTheTaskThatActivatedIt) {
  {
    krn_testing::VirtualKernel kernel(RestartHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    EXPECT_EQ(Joined(), "start0 hisr reset hisr-end start7");
  }
  // The kernel shut down cleanly and starts again.
  Log().clear();
  krn_testing::VirtualKernel kernel(ReadyingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Log().back(), "low-end");
}

}  // namespace
