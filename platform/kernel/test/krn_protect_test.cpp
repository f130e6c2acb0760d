// Protection records: exclusion between tasks; interrupt contexts pass.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Checks that a protection record keeps a second task out until the holder has released it as
// often as it took it, that an HISR passes meanwhile, and that terminating the holder hands it on.
// Both tests use Contender as the waiter and read the outcome from the log.
class KernelProtection : public KernelTest {};

KRN_PROTECT sRecord;
KRN_TASK sA, sB;
KRN_HISR sHisr;

void Holder(UNSIGNED, void*) {
  KRN_Protect(&sRecord);
  KRN_Protect(&sRecord);  // again: nested
  Note(sRecord.pOwner == &sA ? "A:owns" : "A:?");
  KRN_ActivateHisr(&sHisr);
  KRN_Sleep(2);  // B runs meanwhile and must wait
  // Undoes only the inner of the two nested calls, so B still waits through the next sleep.
  KRN_Unprotect();
  Note("A:inner-released");
  KRN_Sleep(1);
  KRN_Unprotect();
  Note("A:released");
}
void Contender(UNSIGNED, void*) {
  Note("B:wants");
  KRN_Protect(&sRecord);
  Note(std::string("B:owns@") + std::to_string(KRN_RetrieveClock()) +
       (sRecord.pOwner == &sB ? "" : "?"));
  KRN_Unprotect();
}
void PassingHisr() {
  KRN_Protect(&sRecord);  // held by A: passes at once
  Note("H:in");
  KRN_Unprotect();
}
void ProtectHook(void*) {
  static char stack[256];
  KRN_CreateHisr(&sHisr, "pass", PassingHisr, 0, stack, sizeof stack);
  CreateTask(&sA, "A", Holder, 10);
  CreateTask(&sB, "B", Contender, 10);
}

TEST_F(KernelProtection, SecondTaskWaitsUntilTheRecordIsGivenBack) {
  krn_testing::VirtualKernel kernel(ProtectHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  // B gets the record at tick 3, after A's sleeps of 2 and 1. A logs its release first because B,
  // at equal priority, does not preempt it.
  EXPECT_EQ(Joined(), "A:owns H:in B:wants A:inner-released A:released B:owns@3");
  EXPECT_EQ(sRecord.pOwner, nullptr);
}

void Quitter(UNSIGNED, void*) {
  KRN_Protect(&sRecord);
  KRN_SuspendTask(KRN_CurrentTask());  // holds it for good
}
void QuitHook(void*) {
  CreateTask(&sA, "A", Quitter, 10);
  CreateTask(&sB, "B", Contender, 10);
}

TEST_F(KernelProtection, TerminatingTheHolderGivesTheRecordToTheWaiter) {
  krn_testing::VirtualKernel kernel(QuitHook);
  kernel.RunFor(100);
  EXPECT_EQ(Joined(), "B:wants");
  KRN_TerminateTask(&sA);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "B:wants B:owns@0");
}

}  // namespace
