// Scheduling: who runs when. One table of scripted cases, each a set of
// tasks that log, signal, wait, sleep, yield and raise HISRs and ticks; the
// log is the order the kernel ran them in.
#include <memory>
#include <thread>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Tests scheduling in three parts. The first interprets small scripts of these operations, one
// task per script, and compares the log with the expected order. The second sets workers, an HISR,
// a timer and outside callers competing, and checks that no two ever overlap in Work(). The last
// asks in each context which task is current. Scripts and hooks reach their data through
// file-level variables, which must be set before the kernel starts.
enum class Op { LOG, SET, WAIT, SLEEP, YIELD, HISR, TICK, PREEMPT_ON, LEVEL };
struct Step {
  Op op;
  // Read according to op: the number to log, the event bits, the ticks to sleep or the interrupt
  // level. The other operations ignore it.
  UNSIGNED arg = 0;
};
// A lower priority number is more urgent, and a slice of 0 means the task is never rotated by
// ticks.
struct TaskScript {
  const char* name;
  OPTION priority;
  UNSIGNED slice;
  OPTION preempt;
  std::vector<Step> steps;
};
struct SchedulingCase {
  const char* name;
  std::vector<TaskScript> tasks;
  const char* expected;
};

constexpr OPTION PRE = KRN_ENABLE_PREEMPT;
constexpr OPTION NOPRE = KRN_DISABLE_PREEMPT;
Step Log(UNSIGNED n) { return {Op::LOG, n}; }

// Set by the test before it builds the kernel, since ScriptHook() and the tasks read it.
const SchedulingCase* sCase = nullptr;
// Limits a case to four tasks; ScriptHook() indexes this array by the task's place in the case.
std::array<KRN_TASK, 4> sTasks;
KRN_EVENT_GROUP sGroup;
KRN_HISR sHisr;

void ScriptHisr() {
  Note("H");
  KRN_SetEvents(&sGroup, 1, KRN_OR);  // readies whoever waits for bit 0
}

// The index picks the task's script out of the current case, so one entry function serves every
// task.
void ScriptTask(UNSIGNED index, void*) {
  const TaskScript& script = sCase->tasks[index];
  for (const Step& step : script.steps) {
    KRN_EVENT_FLAGS got = 0;
    switch (step.op) {
      case Op::LOG: Note(std::string(script.name) + std::to_string(step.arg)); break;
      case Op::SET: KRN_SetEvents(&sGroup, step.arg, KRN_OR); break;
      // Consumes the bits it waited for, so a later wait needs a fresh SET or HISR.
      case Op::WAIT: KRN_GetEvents(&sGroup, step.arg, KRN_OR_CONSUME, &got, KRN_SUSPEND); break;
      case Op::SLEEP: KRN_Sleep(step.arg); break;
      case Op::YIELD: KRN_Sleep(0); break;
      case Op::HISR: KRN_ActivateHisr(&sHisr); break;
      case Op::TICK: krn_testing::RaiseTick(); break;
      case Op::PREEMPT_ON: KRN_ChangePreemption(KRN_ENABLE_PREEMPT); break;
      case Op::LEVEL: KRN_ControlInterrupts(static_cast<int>(step.arg)); break;
    }
  }
}

// The event group and the HISR come before the tasks, whose scripts use both.
void ScriptHook(void*) {
  static char hisrStack[256];
  KRN_CreateEventGroup(&sGroup, "script");
  KRN_CreateHisr(&sHisr, "H", ScriptHisr, 2, hisrStack, sizeof hisrStack);
  for (std::size_t i = 0; i < sCase->tasks.size(); ++i) {
    const TaskScript& script = sCase->tasks[i];
    CreateTask(&sTasks[i], script.name, ScriptTask, script.priority, static_cast<UNSIGNED>(i), nullptr,
               script.slice, script.preempt);
  }
}

// Each case lists its tasks in creation order, which decides between equal priorities. In
// PreemptedTaskKeepsItsPlaceAtTheHead, C (5) runs first and waits, A logs A1 and sets the event, C
// preempts and logs C1, and A then resumes ahead of B although both have priority 10. In
// TimeSliceRotatesEqualPriority, A's slice of 2 survives the first tick and is used up by the
// second, so B1 comes between A2 and A3.
const SchedulingCase kCases[] = {
    {"MostUrgentFirst",
     {{"A", 20, 0, PRE, {Log(1)}}, {"B", 10, 0, PRE, {Log(1)}}, {"C", 30, 0, PRE, {Log(1)}}},
     "B1 A1 C1"},
    {"FifoAtEqualPriority",
     {{"A", 10, 0, PRE, {Log(1), {Op::YIELD}, Log(2)}},
      {"B", 10, 0, PRE, {Log(1), {Op::YIELD}, Log(2)}},
      {"C", 10, 0, PRE, {Log(1), {Op::YIELD}, Log(2)}}},
     "A1 B1 C1 A2 B2 C2"},
    {"YieldGoesOnlyToEqualPriority",
     {{"A", 10, 0, PRE, {Log(1), {Op::YIELD}, Log(2)}}, {"B", 20, 0, PRE, {Log(1)}}},
     "A1 A2 B1"},
    {"SetEventReadyingMoreUrgentTaskSwitchesAtOnce",
     {{"A", 10, 0, PRE, {Log(1), {Op::SET, 1}, Log(2)}},
      {"B", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 B1 A2"},
    {"SetEventReadyingLessUrgentTaskDoesNotSwitch",
     {{"A", 10, 0, PRE, {Log(1), {Op::SET, 1}, Log(2)}},
      {"B", 20, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 A2 B1"},
    {"NoPreemptionKeepsTheProcessorUntilBlocking",
     {{"A", 10, 0, NOPRE, {Log(1), {Op::SET, 1}, Log(2), {Op::SLEEP, 1}, Log(3)}},
      {"B", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 A2 B1 A3"},
    {"ReenablingPreemptionSwitchesAtOnce",
     {{"A", 10, 0, NOPRE, {Log(1), {Op::SET, 1}, Log(2), {Op::PREEMPT_ON}, Log(3)}},
      {"B", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 A2 B1 A3"},
    {"PreemptedTaskKeepsItsPlaceAtTheHead",
     {{"A", 10, 0, PRE, {Log(1), {Op::SET, 1}, Log(2)}},
      {"B", 10, 0, PRE, {Log(1)}},
      {"C", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 C1 A2 B1"},
    {"HisrRunsAtOnceBeforeTheTask",
     {{"A", 10, 0, PRE, {Log(1), {Op::HISR}, Log(2)}}},
     "A1 H A2"},
    {"HisrReadiesMoreUrgentTaskBeforeTheActivatorResumes",
     {{"A", 10, 0, PRE, {Log(1), {Op::HISR}, Log(2)}},
      {"B", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 H B1 A2"},
    {"HisrRunsEvenWithoutPreemption",
     {{"A", 10, 0, NOPRE, {Log(1), {Op::HISR}, Log(2)}},
      {"B", 5, 0, PRE, {{Op::WAIT, 1}, Log(1)}}},
     "A1 H A2 B1"},
    {"InterruptLevelHoldsOffHisr",
     {{"A", 10, 0, PRE, {{Op::LEVEL, 100}, Log(1), {Op::HISR}, Log(2), {Op::LEVEL, 0}, Log(3)}}},
     "A1 A2 H A3"},
    {"TimeSliceRotatesEqualPriority",
     {{"A", 10, 2, PRE, {Log(1), {Op::TICK}, Log(2), {Op::TICK}, Log(3)}},
      {"B", 10, 0, PRE, {Log(1)}}},
     "A1 A2 B1 A3"},
    {"NoTimeSliceNoRotation",
     {{"A", 10, 0, PRE, {Log(1), {Op::TICK}, Log(2), {Op::TICK}, Log(3)}},
      {"B", 10, 0, PRE, {Log(1)}}},
     "A1 A2 A3 B1"},
    {"TimeSliceDoesNotGiveWayToLessUrgent",
     {{"A", 10, 1, PRE, {Log(1), {Op::TICK}, Log(2)}}, {"B", 20, 0, PRE, {Log(1)}}},
     "A1 A2 B1"},
    {"TaskWithoutPreemptionIsNotSliced",
     {{"A", 10, 1, NOPRE, {Log(1), {Op::TICK}, Log(2)}}, {"B", 10, 0, PRE, {Log(1)}}},
     "A1 A2 B1"},
    {"SleepersWakeByPriorityAtTheirTick",
     {{"A", 10, 0, PRE, {{Op::SLEEP, 3}, Log(1)}},
      {"B", 20, 0, PRE, {{Op::SLEEP, 2}, Log(1)}},
      {"C", 15, 0, PRE, {{Op::SLEEP, 2}, Log(1)}}},
     "C1 B1 A1"},
};

// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const SchedulingCase& c, std::ostream* out) { *out << c.name; }

class SchedulingTable : public KernelTest, public ::testing::WithParamInterface<SchedulingCase> {};

TEST_P(SchedulingTable, RunsInTheExpectedOrder) {
  sCase = &GetParam();
  {
    // The inner block destroys the kernel before the log is compared.
    krn_testing::VirtualKernel kernel(ScriptHook);
    EXPECT_TRUE(kernel.RunUntilIdle(10000));
  }
  EXPECT_EQ(Joined(), GetParam().expected);
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(KernelScheduling, SchedulingTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Exactly one thread runs at a time, whatever mix of tasks, HISRs, timers and
// outside threads competes for the processor.

KRN_TASK sWorkers[6];
KRN_HISR sBusyHisr;
KRN_TIMER sBusyTimer;
KRN_EVENT_GROUP sBusyGroup;
KRN_SEMAPHORE sBusySemaphore;
// Atomic because the test thread sets it while workers read it.
std::atomic<bool> sStopWorkers{false};
long sSharedCounter = 0;  // deliberately unguarded: the kernel's exclusion guards it

// Inside lives through the whole loop, which widens the stretch in which a second thread would
// count as an overlap.
void Work() {
  Inside inside;
  for (int i = 0; i < 50; ++i) ++sSharedCounter;
}

// Works on both sides of the call that readies waiting tasks, so a task let in too early would
// overlap with the second half.
void BusyHisr() {
  Work();
  KRN_SetEvents(&sBusyGroup, 1, KRN_OR);
  Work();
}

void BusyTimer(UNSIGNED) {
  Work();
  KRN_ActivateHisr(&sBusyHisr);
  Work();
}

// Adding index to round makes the workers start at different operations and move through all five:
// worker 2 begins with the semaphore, then activates the HISR, then sleeps. The stop flag is read
// once a round, so each wait has to end by itself for the worker to finish.
void Worker(UNSIGNED index, void*) {
  KRN_EVENT_FLAGS got = 0;
  for (unsigned round = 0; !sStopWorkers; ++round) {
    Work();
    switch ((index + round) % 5) {
      case 0: KRN_Sleep(0); break;
      case 1: KRN_GetEvents(&sBusyGroup, 1, KRN_OR_CONSUME, &got, 1); break;
      case 2: KRN_ObtainSemaphore(&sBusySemaphore, 2); KRN_ReleaseSemaphore(&sBusySemaphore); break;
      case 3: KRN_ActivateHisr(&sBusyHisr); break;
      case 4: KRN_Sleep(1); break;
    }
    Work();
    // One worker alone adds ticks from task context, in rounds 0, 7, 14 and so on, on top of the
    // clock's own.
    if (index == 0 && round % 7 == 0) krn_testing::RaiseTick();
  }
}

void BusyHook(void*) {
  static char stack[256];
  // Cleared here because the previous test leaves it true, and new workers would return at once.
  sStopWorkers = false;
  KRN_CreateEventGroup(&sBusyGroup, "busy");
  KRN_CreateSemaphore(&sBusySemaphore, "busy", 1, KRN_PRIORITY);
  KRN_CreateHisr(&sBusyHisr, "busy", BusyHisr, 1, stack, sizeof stack);
  KRN_CreateTimer(&sBusyTimer, "busy", BusyTimer, 0, 1, 1, KRN_ENABLE_TIMER);
  // Priorities 10, 11 and 12 with two workers each, so there is both preemption and competition
  // between equals.
  for (UNSIGNED i = 0; i < 6; ++i) CreateTask(&sWorkers[i], "work", Worker, 10 + (i % 3), i);
}

class KernelExclusion : public KernelTest {};

TEST_F(KernelExclusion, OnlyOneThreadRunsOnTheVirtualClock) {
  krn_testing::VirtualKernel kernel(BusyHook);
  kernel.AddOutsideCallback(30, [] { Work(); });
  kernel.RunFor(3000);
  sStopWorkers = true;
  // Gives the workers time to see the flag and return.
  kernel.RunFor(100);
  EXPECT_EQ(Overlaps().load(), 0);
  // Shows that the contenders really worked: each Work() adds 50, so this takes more than 200
  // calls.
  EXPECT_GT(sSharedCounter, 10000);
}

TEST_F(KernelExclusion, OnlyOneThreadRunsOnTheRealClockWithAnOutsideThread) {
  KRN_StartKernel(0, nullptr, BusyHook);
  // An outside thread that keeps entering, as the window thread does.
  std::thread outside([] {
    for (int i = 0; i < 2000; ++i) {
      // Entered afresh in each pass and left at its end, which lets kernel threads in between
      // passes.
      KRN_OutsideSection section;
      Work();
    }
  });
  outside.join();
  {
    // The block leaves the section before KRN_Shutdown() is called.
    KRN_OutsideSection section;
    sStopWorkers = true;
    EXPECT_EQ(Overlaps().load(), 0);
  }
  KRN_Shutdown();
  // Checked again because workers may still have run between the section's end and the shutdown.
  EXPECT_EQ(Overlaps().load(), 0);
}

// ---------------------------------------------------------------------------
// KRN_CurrentTask in every context.

KRN_TASK sSelfTask;
KRN_HISR sSelfHisr;
KRN_TIMER sSelfTimer;

void SelfHisr() { Note(KRN_CurrentTask() == nullptr ? "hisr:none" : "hisr:task"); }
void SelfTimer(UNSIGNED) { Note(KRN_CurrentTask() == nullptr ? "timer:none" : "timer:task"); }
void SelfTask(UNSIGNED, void*) {
  Note(KRN_CurrentTask() == &sSelfTask ? "task:self" : "task:other");
  KRN_ActivateHisr(&sSelfHisr);
}
// Runs before any task does, so its own note covers initialisation. The timer has no reschedule
// time and fires once, after 1 tick, which puts its note last.
void SelfHook(void*) {
  static char stack[256];
  Note(KRN_CurrentTask() == nullptr ? "init:none" : "init:task");
  KRN_CreateHisr(&sSelfHisr, "self", SelfHisr, 0, stack, sizeof stack);
  KRN_CreateTimer(&sSelfTimer, "self", SelfTimer, 0, 1, 0, KRN_ENABLE_TIMER);
  CreateTask(&sSelfTask, "self", SelfTask, 10);
}

TEST_F(KernelExclusion, CurrentTaskIsNoneInHisrTimerAndInitialisation) {
  krn_testing::VirtualKernel kernel(SelfHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "init:none task:self hisr:none timer:none");
  EXPECT_EQ(KRN_CurrentTask(), nullptr);  // the test thread is no task either
}

}  // namespace
