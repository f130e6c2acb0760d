// Tasks: creation during initialisation, finishing, reset, termination,
// suspension, deletion, priority changes and the task list.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Takes the log clearing and the kernel shutdown from KernelTest, so that each test can create its
// tasks again in the static blocks below.
class KernelTasks : public KernelTest {};

KRN_TASK sA, sB, sC;
KRN_EVENT_GROUP sGroup;
KRN_SEMAPHORE sSemaphore;

// --- Tasks created by the start hook run only after it has returned.

void LoggingTask(UNSIGNED argc, void*) { Note("task" + std::to_string(argc)); }

void CreatingHook(void*) {
  Note("hook:start");
  CreateTask(&sA, "first", LoggingTask, 1, 1);
  Note("hook:created");
  CreateTask(&sB, "second", LoggingTask, 0, 2);  // more urgent than everything
  Note(KRN_GetInitializeState() == KRN_IN_INITIALIZE ? "hook:in-init" : "hook:wrong-state");
}

TEST_F(KernelTasks, TasksCreatedDuringInitialisationRunOnlyAfterTheHook) {
  EXPECT_EQ(KRN_GetInitializeState(), KRN_NOT_INITIALIZED);
  krn_testing::VirtualKernel kernel(CreatingHook);
  EXPECT_EQ(KRN_GetInitializeState(), KRN_END_INITIALIZE);
  // The constructor has already run the hook in this thread, yet neither task has logged: both are
  // only ready until the first run below. Then priority 0 goes before priority 1, so task2 comes
  // first although it was created last.
  EXPECT_EQ(Joined(), "hook:start hook:created hook:in-init");
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "hook:start hook:created hook:in-init task2 task1");
}

// --- Nothing may wait during initialisation.

std::vector<STATUS> sInitResults;
KRN_PIPE sPipe;
KRN_MEMORY_POOL sPool;
char sPipeBuffer[16];
alignas(8) char sPoolArea[256];

void WaitingHook(void*) {
  KRN_EVENT_FLAGS flags = 0;
  KRN_CreateEventGroup(&sGroup, "g");
  // The semaphore starts with one unit. The refused request below must leave it there, or the
  // later request without suspension would find nothing to take.
  KRN_CreateSemaphore(&sSemaphore, "s", 1, KRN_FIFO);
  KRN_CreatePipe(&sPipe, "p", sPipeBuffer, sizeof sPipeBuffer, KRN_FIXED_SIZE, 4, KRN_FIFO);
  KRN_CreateMemoryPool(&sPool, "m", sPoolArea, sizeof sPoolArea, 1, KRN_FIFO);
  KRN_SetEvents(&sGroup, 1, KRN_OR);
  char message[4] = {};
  UNSIGNED actual = 0;
  void* memory = &actual;
  // Each of these could be satisfied at once, but asks to wait: refused, nothing done.
  sInitResults = {
      KRN_GetEvents(&sGroup, 1, KRN_OR_CONSUME, &flags, KRN_SUSPEND),
      KRN_ObtainSemaphore(&sSemaphore, 5),
      KRN_SendToPipe(&sPipe, message, 4, KRN_SUSPEND),
      KRN_ReceiveFromPipe(&sPipe, message, 4, &actual, 3),
      KRN_AllocateMemory(&sPool, &memory, 8, KRN_SUSPEND),
  };
  // Without suspension they work.
  sInitResults.push_back(KRN_GetEvents(&sGroup, 1, KRN_OR, &flags, KRN_NO_SUSPEND));
  sInitResults.push_back(KRN_ObtainSemaphore(&sSemaphore, KRN_NO_SUSPEND));
  KRN_Sleep(10);  // does nothing outside a task
}

TEST_F(KernelTasks, WaitsDuringInitialisationAreRefusedAndChangeNothing) {
  krn_testing::VirtualKernel kernel(WaitingHook);
  // The first five results are the refused waits, in the order of the calls; the last two are the
  // event and semaphore requests made with KRN_NO_SUSPEND.
  const std::vector<STATUS> expected = {KRN_INVALID_SUSPEND, KRN_INVALID_SUSPEND, KRN_INVALID_SUSPEND,
                                        KRN_INVALID_SUSPEND, KRN_INVALID_SUSPEND, KRN_SUCCESS,
                                        KRN_SUCCESS};
  EXPECT_EQ(sInitResults, expected);
  // The unit went to the KRN_NO_SUSPEND request: 1 at creation, still 1 after the refusal, 0 now.
  EXPECT_EQ(sSemaphore.count, 0u);
  EXPECT_EQ(sPool.available, sPool.poolSize);  // the refused allocation took nothing
  // Starts at a value the pipe cannot hold, so the check for 0 also shows that the call wrote the
  // count.
  UNSIGNED messages = 99;
  KRN_PipeInformation(&sPipe, nullptr, nullptr, nullptr, nullptr, &messages, nullptr, nullptr,
                      nullptr, nullptr, nullptr);
  EXPECT_EQ(messages, 0u);
  // The KRN_Sleep(10) at the end of the hook moved no virtual time.
  EXPECT_EQ(kernel.NowMs(), 0u);
}

// --- A finished task stays finished; a reset one restarts at its entry.

int sEntries = 0;
void CountingTask(UNSIGNED argc, void*) {
  ++sEntries;
  Note("run" + std::to_string(argc));
  KRN_Sleep(1);
  Note("end" + std::to_string(argc));
}
void CountingHook(void*) {
  // The counter is static and outlives a kernel, so each boot has to clear it.
  sEntries = 0;
  CreateTask(&sA, "count", CountingTask, 10, 1);
}

TEST_F(KernelTasks, FinishedTaskNeverRunsAgainUntilResetAndResumed) {
  krn_testing::VirtualKernel kernel(CountingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "run1 end1");
  EXPECT_EQ(KRN_ResumeTask(&sA), KRN_INVALID_OPERATION);  // finished, not suspended
  // The new argument 2 replaces the 1 given at creation, which lets the log tell the second run
  // from the first.
  EXPECT_EQ(KRN_ResetTask(&sA, 2, nullptr), KRN_SUCCESS);
  kernel.RunFor(200);
  EXPECT_EQ(Joined(), "run1 end1");  // reset leaves it suspended
  EXPECT_EQ(KRN_ResumeTask(&sA), KRN_SUCCESS);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "run1 end1 run2 end2");
  EXPECT_EQ(sEntries, 2);
}

TEST_F(KernelTasks, ResetIsRefusedForAnActiveTask) {
  krn_testing::VirtualKernel kernel(CountingHook);
  // One millisecond is enough for the task to start and enter its sleep. The first tick comes only
  // at 500 ms, so the task is still active in the middle of its wait when the two calls below are
  // refused.
  kernel.RunFor(1);  // the task sleeps
  EXPECT_EQ(KRN_ResetTask(&sA, 5, nullptr), KRN_INVALID_OPERATION);
  EXPECT_EQ(KRN_DeleteTask(&sA), KRN_INVALID_OPERATION);
}

// --- Terminating a task that waits takes it out of the wait.

void WaitingTask(UNSIGNED argc, void*) {
  KRN_EVENT_FLAGS flags = 0;
  Note("wait" + std::to_string(argc));
  // The consuming option clears the bit for the task that gets it, so one set bit wakes one waiter
  // only. The status goes into the log, where 0 stands for a wait that was satisfied.
  const STATUS status = KRN_GetEvents(&sGroup, 1, KRN_AND_CONSUME, &flags, KRN_SUSPEND);
  Note("woke" + std::to_string(argc) + ":" + std::to_string(status));
}
void TwoWaitersHook(void*) {
  KRN_CreateEventGroup(&sGroup, "g");
  // Both waiters have priority 10, so creation order decides who runs and queues first: sA heads
  // the wait queue, which the test relies on when it terminates the first waiter.
  CreateTask(&sA, "waitA", WaitingTask, 10, 1);
  CreateTask(&sB, "waitB", WaitingTask, 10, 2);
}

TEST_F(KernelTasks, TerminatedWaiterLeavesTheWaitQueueAndCanBeRestarted) {
  krn_testing::VirtualKernel kernel(TwoWaitersHook);
  kernel.RunUntilIdle();
  UNSIGNED waiting = 0;
  KRN_TASK* first = nullptr;
  KRN_EventGroupInformation(&sGroup, nullptr, nullptr, &waiting, &first);
  EXPECT_EQ(waiting, 2u);
  EXPECT_EQ(first, &sA);

  EXPECT_EQ(KRN_TerminateTask(&sA), KRN_SUCCESS);
  KRN_EventGroupInformation(&sGroup, nullptr, nullptr, &waiting, &first);
  EXPECT_EQ(waiting, 1u);
  EXPECT_EQ(first, &sB);
  // The one set bit goes to the remaining waiter, not to the terminated one.
  KRN_SetEvents(&sGroup, 1, KRN_OR);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "wait1 wait2 woke2:0");

  // A terminated task's thread was abandoned inside its wait; reset starts afresh.
  EXPECT_EQ(KRN_ResetTask(&sA, 3, nullptr), KRN_SUCCESS);
  EXPECT_EQ(KRN_ResumeTask(&sA), KRN_SUCCESS);
  kernel.RunUntilIdle();
  // The bit has to be set again because sB consumed the first one; without this the restarted sA
  // would stay blocked with argument 3.
  KRN_SetEvents(&sGroup, 1, KRN_OR);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "wait1 wait2 woke2:0 wait3 woke3:0");
  EXPECT_EQ(KRN_DeleteTask(&sB), KRN_SUCCESS);
  // Finishing does not remove a task from the kernel's list, only deletion does: sA has ended its
  // second run but still counts, while sB is gone.
  EXPECT_EQ(KRN_EstablishedTasks(), 1u);
}

void SelfTerminatingTask(UNSIGNED, void*) {
  Note("before");
  KRN_TerminateTask(KRN_CurrentTask());
  Note("after");  // never reached
}
void SelfTerminatingHook(void*) {
  CreateTask(&sA, "selfterm", SelfTerminatingTask, 10);
  // Less urgent than sA (20 against 10), so its entry in the log shows that the processor was
  // passed on after the termination.
  CreateTask(&sB, "next", LoggingTask, 20, 7);
}

TEST_F(KernelTasks, TaskTerminatingItselfDoesNotComeBack) {
  krn_testing::VirtualKernel kernel(SelfTerminatingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "before task7");
  EXPECT_EQ(KRN_DeleteTask(&sA), KRN_SUCCESS);
  EXPECT_EQ(KRN_EstablishedTasks(), 1u);
}

// --- Suspension.

void LoopingTask(UNSIGNED argc, void*) {
  // Each pass logs and then sleeps one tick, so the position in the log tells how many sleeps have
  // ended: loop1.1 needs one, loop1.2 needs two.
  for (int i = 0; i < 3; ++i) {
    Note("loop" + std::to_string(argc) + "." + std::to_string(i));
    KRN_Sleep(1);
  }
}
void SuspendHook(void*) {
  CreateTask(&sA, "loop", LoopingTask, 10, 1);
  CreateTask(&sB, "later", LoggingTask, 10, 9, nullptr, 0, KRN_ENABLE_PREEMPT, KRN_NO_START);
}

TEST_F(KernelTasks, SuspendedTaskMissesNothingButItsTurnsAndNoStartWaitsForResume) {
  krn_testing::VirtualKernel kernel(SuspendHook);
  kernel.RunFor(1);
  EXPECT_EQ(Joined(), "loop1.0");
  EXPECT_EQ(KRN_SuspendTask(&sA), KRN_SUCCESS);  // suspended while sleeping
  // Far more than the one tick the sleep needs. The sleep runs out during the suspension, but the
  // task may not continue before it is resumed.
  kernel.RunFor(2000);
  EXPECT_EQ(Joined(), "loop1.0");
  EXPECT_EQ(KRN_ResumeTask(&sA), KRN_SUCCESS);
  // The first resume ended the suspension, so a second one finds nothing to undo and is refused.
  EXPECT_EQ(KRN_ResumeTask(&sA), KRN_INVALID_OPERATION);
  // No tick is needed here, as the task is ready at once. It logs its second pass at 2001 ms and
  // sleeps again until the tick at 2020 ms.
  kernel.RunFor(1);
  EXPECT_EQ(Joined(), "loop1.0 loop1.1");  // the sleep had ended meanwhile
  EXPECT_EQ(KRN_ResumeTask(&sB), KRN_SUCCESS);
  EXPECT_TRUE(kernel.RunUntilIdle());
  // sB is ready straight away while sA still sleeps until the next tick, so task9 comes before
  // loop1.2 although both have priority 10.
  EXPECT_EQ(Joined(), "loop1.0 loop1.1 task9 loop1.2");
}

// --- Priority and the task list.

void PriorityHook(void*) {
  CreateTask(&sA, "low", LoggingTask, 30, 1);
  CreateTask(&sB, "mid", LoggingTask, 20, 2);
  // The most urgent of the three, but never started: it must be missing from the log and still
  // appear in the task list.
  CreateTask(&sC, "high", LoggingTask, 10, 3, nullptr, 0, KRN_ENABLE_PREEMPT, KRN_NO_START);
}

TEST_F(KernelTasks, ChangedPriorityDecidesTheOrderAndTheListKeepsCreationOrder) {
  krn_testing::VirtualKernel kernel(PriorityHook);
  // The call returns the priority that was in force before it: 30 from creation, then the 5 set
  // here. With 5, sA overtakes sB at 20, and task1 is logged before task2.
  EXPECT_EQ(KRN_ChangePriority(&sA, 5), 30u);
  EXPECT_EQ(KRN_ChangePriority(&sA, 5), 5u);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "task1 task2");

  EXPECT_EQ(KRN_EstablishedTasks(), 3u);
  KRN_TASK* list[4] = {};
  // The second argument limits how many pointers are written, and the result is the number
  // written: 2 of the 3 tasks here, all 3 when there is room for 4.
  EXPECT_EQ(KRN_TaskPointers(list, 2), 2u);
  EXPECT_EQ(list[0], &sA);
  EXPECT_EQ(list[1], &sB);
  EXPECT_EQ(KRN_TaskPointers(list, 4), 3u);
  EXPECT_EQ(list[2], &sC);
  EXPECT_STREQ(sC.name, "high");
  EXPECT_EQ(sC.stackSize, 512u);
  // pStackEnd points one past the last byte, so the difference is the full 512 bytes of a block
  // from Stacks() and not 511.
  EXPECT_EQ(static_cast<char*>(sC.pStackEnd) - static_cast<char*>(sC.pStackStart), 512);
}

void NamingHook(void*) { CreateTask(&sA, "LONGERTHAN8", LoggingTask, 10); }

TEST_F(KernelTasks, CreationKeepsEightCharactersAndRefusesBadArguments) {
  krn_testing::VirtualKernel kernel(NamingHook);
  EXPECT_STREQ(sA.name, "LONGERTH");
  // A local array is enough, since each creation below is refused and no task ever runs on it.
  char stack[64];
  EXPECT_EQ(KRN_CreateTask(&sA, "again", LoggingTask, 0, nullptr, stack, 64, 1, 0,
                           KRN_ENABLE_PREEMPT, KRN_START),
            KRN_INVALID_OPERATION);  // the block is in use
  EXPECT_EQ(KRN_CreateTask(&sB, "b", LoggingTask, 0, nullptr, stack, 64, 256, 0,
                           KRN_ENABLE_PREEMPT, KRN_START),
            KRN_INVALID_PRIORITY);
  EXPECT_EQ(KRN_CreateTask(&sB, "b", nullptr, 0, nullptr, stack, 64, 1, 0, KRN_ENABLE_PREEMPT,
                           KRN_START),
            KRN_INVALID_POINTER);
  // 99 is no preemption option. The result is the same code as for a block in use, so the status
  // alone does not tell the two cases apart.
  EXPECT_EQ(KRN_CreateTask(&sB, "b", LoggingTask, 0, nullptr, stack, 64, 1, 0, 99, KRN_START),
            KRN_INVALID_OPERATION);
  // A zeroed block that was never created is told apart from a real task and refused as a bad
  // pointer.
  KRN_TASK unknown{};
  EXPECT_EQ(KRN_ResumeTask(&unknown), KRN_INVALID_POINTER);
}

}  // namespace
