// Counting semaphores: the count, wake-up order, no-wait and time-out.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Checks a semaphore's count, its wake-up order and its time-outs. The two order tests share one
// hook and one driver and differ only in sOrder; the log of index and status shows who obtained
// the semaphore in turn. The count test calls from the test thread, and the last one lets a lone
// task time out.
class KernelSemaphores : public KernelTest {};

KRN_SEMAPHORE sSemaphore;
KRN_TASK sTasks[4];
// Read by OrderHook(), so a test sets it before building the kernel.
OPTION sOrder = KRN_FIFO;

void Obtainer(UNSIGNED index, void*) {
  const STATUS status = KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND);
  Note(std::to_string(index) + ":" + std::to_string(status));
}

// Waiters arrive in the order 0 (priority 30), 1 (10), 2 (20), 3 (10).
void OrderHook(void*) {
  KRN_CreateSemaphore(&sSemaphore, "order", 0, sOrder);
  constexpr OPTION priorities[4] = {30, 10, 20, 10};
  for (UNSIGNED i = 0; i < 4; ++i) {
    // Without start; resumed in index order so that they arrive in that order.
    CreateTask(&sTasks[i], "obtain", Obtainer, priorities[i], i, nullptr, 0, KRN_ENABLE_PREEMPT,
               KRN_NO_START);
  }
}

// Running to idle after each resume makes a task wait before the next one arrives, whatever their
// priorities. Doing the same after each release lets the woken task log before another is woken.
std::string ReleaseOneByOne(krn_testing::VirtualKernel& kernel) {
  for (auto& task : sTasks) {
    KRN_ResumeTask(&task);
    kernel.RunUntilIdle();
  }
  for (int i = 0; i < 4; ++i) {
    KRN_ReleaseSemaphore(&sSemaphore);
    kernel.RunUntilIdle();
  }
  return Joined();
}

TEST_F(KernelSemaphores, FifoSemaphoreWakesInArrivalOrder) {
  sOrder = KRN_FIFO;
  krn_testing::VirtualKernel kernel(OrderHook);
  EXPECT_EQ(ReleaseOneByOne(kernel), "0:0 1:0 2:0 3:0");
}

TEST_F(KernelSemaphores, PrioritySemaphoreWakesMostUrgentFirstThenInArrivalOrder) {
  sOrder = KRN_PRIORITY;
  krn_testing::VirtualKernel kernel(OrderHook);
  // Tasks 1 and 3 share priority 10 and go in arrival order, then 2 (20), then 0 (30).
  EXPECT_EQ(ReleaseOneByOne(kernel), "1:0 3:0 2:0 0:0");
}

TEST_F(KernelSemaphores, CountIsKeptCurrentAndNoWaitAnswersUnavailable) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateSemaphore(&sSemaphore, "count", 2, KRN_PRIORITY), KRN_SUCCESS);
  EXPECT_EQ(sSemaphore.count, 2u);
  EXPECT_EQ(KRN_ObtainSemaphore(&sSemaphore, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(sSemaphore.count, 1u);
  EXPECT_EQ(KRN_ObtainSemaphore(&sSemaphore, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(KRN_ObtainSemaphore(&sSemaphore, KRN_NO_SUSPEND), KRN_UNAVAILABLE);
  EXPECT_EQ(sSemaphore.count, 0u);
  EXPECT_EQ(KRN_ObtainSemaphore(&sSemaphore, 3), KRN_INVALID_SUSPEND);  // the test is no task
  KRN_ReleaseSemaphore(&sSemaphore);
  KRN_ReleaseSemaphore(&sSemaphore);
  KRN_ReleaseSemaphore(&sSemaphore);
  // The initial count of 2 is no ceiling: three releases from 0 give 3.
  EXPECT_EQ(sSemaphore.count, 3u);
  // A semaphore that already exists cannot be created again, and the call below refuses 99 as a
  // wake-up order.
  EXPECT_EQ(KRN_CreateSemaphore(&sSemaphore, "again", 1, KRN_FIFO), KRN_INVALID_OPERATION);
  KRN_SEMAPHORE other{};
  EXPECT_EQ(KRN_CreateSemaphore(&other, "bad", 1, 99), KRN_INVALID_OPERATION);
}

// Logs the clock with the status, so the test sees when the wait ended: begun at tick 0 with a
// limit of 3, it gives -50@3.
void TimedObtainer(UNSIGNED, void*) {
  const STATUS status = KRN_ObtainSemaphore(&sSemaphore, 3);
  Note(std::to_string(status) + "@" + std::to_string(KRN_RetrieveClock()));
}
void TimedHook(void*) {
  KRN_CreateSemaphore(&sSemaphore, "timed", 0, KRN_FIFO);
  CreateTask(&sTasks[0], "timed", TimedObtainer, 10);
}

TEST_F(KernelSemaphores, ObtainTimesOutAndTheReleaseIsKept) {
  krn_testing::VirtualKernel kernel(TimedHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "-50@3");
  KRN_ReleaseSemaphore(&sSemaphore);  // no waiter left: counted
  EXPECT_EQ(sSemaphore.count, 1u);
}

}  // namespace
