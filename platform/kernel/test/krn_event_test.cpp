// Event groups: a table of set/get cases, the wake-up of waiters, time-outs.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

// Exercises one shared event group, sGroup, from the test thread, from tasks, and from a timer
// routine and a HISR, all on the virtual clock. Where tasks or routines take part, a start hook
// creates the group and them, the test advances the kernel and in most cases sets flags or deletes
// the group, and the notes left behind are compared as one joined string. The wake-up table passes
// its row through sWakeCase, which must be set before the kernel starts because the hook and the
// tasks read it.
class KernelEvents : public KernelTest {};

KRN_EVENT_GROUP sGroup;

// --- Immediate gets (no waiting): flags before, request, result, flags after.
struct GetCase {
  KRN_EVENT_FLAGS before;
  KRN_EVENT_FLAGS requested;
  OPTION operation;
  STATUS status;
  KRN_EVENT_FLAGS retrieved;
  KRN_EVENT_FLAGS after;
};
// A successful get returns only the requested flags that were set, and a consuming one clears just
// those: 0x05 asked for 0x03 with KRN_OR_CONSUME yields 0x01 and leaves 0x04. A failed get yields
// 0 and leaves the group unchanged.
constexpr GetCase kGetCases[] = {
    {0x0F, 0x03, KRN_OR, KRN_SUCCESS, 0x03, 0x0F},
    {0x01, 0x03, KRN_OR, KRN_SUCCESS, 0x01, 0x01},
    {0x04, 0x03, KRN_OR, KRN_NOT_PRESENT, 0x00, 0x04},
    {0x05, 0x03, KRN_OR_CONSUME, KRN_SUCCESS, 0x01, 0x04},
    {0x07, 0x03, KRN_AND, KRN_SUCCESS, 0x03, 0x07},
    {0x05, 0x03, KRN_AND, KRN_NOT_PRESENT, 0x00, 0x05},
    {0x07, 0x03, KRN_AND_CONSUME, KRN_SUCCESS, 0x03, 0x04},
    {0x01, 0x03, KRN_AND_CONSUME, KRN_NOT_PRESENT, 0x00, 0x01},
    {0x00, 0xFFFFFFFF, KRN_OR_CONSUME, KRN_NOT_PRESENT, 0x00, 0x00},
};

TEST_F(KernelEvents, ImmediateGetsFollowTheTable) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateEventGroup(&sGroup, "table"), KRN_SUCCESS);
  for (const GetCase& c : kGetCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "before 0x" << c.before << " requested 0x"
                                    << c.requested << " operation " << c.operation);
    // Clears what the previous row left, so that the next call sets exactly the row's flags.
    KRN_SetEvents(&sGroup, 0, KRN_AND);
    KRN_SetEvents(&sGroup, c.before, KRN_OR);
    // A value no row expects, so a failed get passes only if the call really writes 0.
    KRN_EVENT_FLAGS retrieved = 0xDEAD;
    EXPECT_EQ(KRN_GetEvents(&sGroup, c.requested, c.operation, &retrieved, KRN_NO_SUSPEND), c.status);
    EXPECT_EQ(retrieved, c.retrieved);
    KRN_EVENT_FLAGS after = 0;
    KRN_EventGroupInformation(&sGroup, nullptr, &after, nullptr, nullptr);
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(KernelEvents, SetWithAndKeepsOnlyTheGivenFlags) {
  krn_testing::VirtualKernel kernel(nullptr);
  KRN_CreateEventGroup(&sGroup, "and");
  KRN_SetEvents(&sGroup, 0xF0F0, KRN_OR);
  // 0xF0F0 and the complement of 0x00F0 leave 0xF000.
  KRN_SetEvents(&sGroup, ~0x00F0u, KRN_AND);  // clears 0x00F0
  KRN_EVENT_FLAGS flags = 0;
  char name[KRN_MAX_NAME + 1] = {};
  KRN_EventGroupInformation(&sGroup, name, &flags, nullptr, nullptr);
  EXPECT_EQ(flags, 0xF000u);
  EXPECT_STREQ(name, "and");
  // A consuming operation is valid for a get but refused for a set.
  EXPECT_EQ(KRN_SetEvents(&sGroup, 1, KRN_OR_CONSUME), KRN_INVALID_OPERATION);
}

// --- Waiters: each scenario is a list of waiters (in arrival order) and one
// set; the result is which waiters woke, what they got, and what is left.
struct Waiter {
  KRN_EVENT_FLAGS requested;
  OPTION operation;
};
struct WakeCase {
  const char* name;
  std::vector<Waiter> waiters;
  KRN_EVENT_FLAGS set;
  const char* woken;  // "index:retrieved" of each woken waiter, in wake order
  KRN_EVENT_FLAGS left;
};
const WakeCase* sWakeCase = nullptr;
// WakeHook uses one slot for each waiter, so a row may have at most four.
KRN_TASK sWaiters[4];

// Notes only a successful get, so a waiter that stays blocked, or whose wait ends in an error, is
// absent from the result.
void WaiterTask(UNSIGNED index, void*) {
  const Waiter& waiter = sWakeCase->waiters[index];
  KRN_EVENT_FLAGS got = 0;
  if (KRN_GetEvents(&sGroup, waiter.requested, waiter.operation, &got, KRN_SUSPEND) == KRN_SUCCESS) {
    Note(std::to_string(index) + ":" + std::to_string(got));
  }
}
void WakeHook(void*) {
  KRN_CreateEventGroup(&sGroup, "wake");
  for (UNSIGNED i = 0; i < sWakeCase->waiters.size(); ++i) {
    // Tasks are created in index order with the same settings, and the expected wake order relies
    // on them starting to wait in that order.
    CreateTask(&sWaiters[i], "waiter", WaiterTask, 10, i);
  }
}

// In the third row, setting 3 lets waiter 0 read flag 1 and waiter 1 consume it, leaving 2. Waiter
// 2 wants flag 1 and stays blocked, and waiter 3 takes the 2, leaving 0.
const WakeCase kWakeCases[] = {
    {"OneBitWakesExactlyOneAndConsumeWaiter",
     {{1, KRN_AND_CONSUME}, {1, KRN_AND_CONSUME}, {1, KRN_AND_CONSUME}}, 1, "0:1", 0},
    {"OneBitWakesEveryNonConsumingWaiter", {{1, KRN_AND}, {1, KRN_OR}, {3, KRN_OR}}, 1,
     "0:1 1:1 2:1", 1},
    {"ConsumptionIsSeenByTheNextWaiterInOrder",
     {{1, KRN_OR}, {1, KRN_OR_CONSUME}, {1, KRN_AND}, {2, KRN_OR_CONSUME}}, 3, "0:1 1:1 3:2", 0},
    {"AndWaiterNeedsEveryFlag", {{3, KRN_AND_CONSUME}, {1, KRN_OR_CONSUME}}, 1, "1:1", 0},
    {"TwoBitsServeTwoConsumers", {{1, KRN_OR_CONSUME}, {3, KRN_OR_CONSUME}, {3, KRN_OR_CONSUME}},
     3, "0:1 1:2", 0},
    {"UnrequestedFlagsStay", {{1, KRN_OR_CONSUME}}, 5, "0:1", 4},
};

// GoogleTest finds this overload by its name and uses it to print the parameter in messages
// instead of its raw bytes.
void PrintTo(const WakeCase& c, std::ostream* out) { *out << c.name; }

class EventWakeTable : public KernelTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(EventWakeTable, WakesTheRightWaiters) {
  sWakeCase = &GetParam();
  krn_testing::VirtualKernel kernel(WakeHook);
  kernel.RunUntilIdle();  // every waiter waits
  KRN_SetEvents(&sGroup, GetParam().set, KRN_OR);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), GetParam().woken);
  KRN_EVENT_FLAGS left = 0;
  KRN_EventGroupInformation(&sGroup, nullptr, &left, nullptr, nullptr);
  EXPECT_EQ(left, GetParam().left);
}

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(KernelEvents, EventWakeTable, ::testing::ValuesIn(kWakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Time-outs, deletion, contexts.

KRN_TASK sTimed;
void TimedTask(UNSIGNED ticks, void*) {
  // Starts at a nonzero value, so "got 0" in the note shows that the failed wait overwrote it.
  KRN_EVENT_FLAGS got = 7;
  const UNSIGNED start = KRN_RetrieveClock();
  const STATUS status = KRN_GetEvents(&sGroup, 1, KRN_OR, &got, ticks);
  Note(std::to_string(status) + " after " + std::to_string(KRN_RetrieveClock() - start) +
       " got " + std::to_string(got));
}
void TimedHook(void*) {
  KRN_CreateEventGroup(&sGroup, "timed");
  CreateTask(&sTimed, "timed", TimedTask, 10, 5);
}

TEST_F(KernelEvents, WaitEndsWithTimeoutAfterItsTicks) {
  krn_testing::VirtualKernel kernel(TimedHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "-50 after 5 got 0");
  EXPECT_EQ(kernel.NowMs(), 500u + 4 * 20);  // the fifth tick
}

TEST_F(KernelEvents, FlagsSetBeforeTheTimeoutEndTheWait) {
  krn_testing::VirtualKernel kernel(TimedHook);
  // Tick 4 comes at 500 + 3 * 20 = 560 ms and is included in the run. The wait would time out at
  // tick 5, at 580 ms, so the set comes just in time.
  kernel.RunFor(560);  // ticks 1 to 4
  KRN_SetEvents(&sGroup, 1, KRN_OR);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "0 after 4 got 1");
}

void DeletedHook(void*) {
  KRN_CreateEventGroup(&sGroup, "deleted");
  CreateTask(&sTimed, "timed", TimedTask, 10, KRN_SUSPEND);
}

TEST_F(KernelEvents, DeletingTheGroupReleasesItsWaiters) {
  krn_testing::VirtualKernel kernel(DeletedHook);
  // By 1000 ms, (1000 - 500) / 20 + 1 = 26 ticks have come, which is the wait length the note
  // reports.
  kernel.RunFor(1000);
  EXPECT_EQ(KRN_DeleteEventGroup(&sGroup), KRN_SUCCESS);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "-66 after 26 got 0");
  KRN_EVENT_FLAGS got = 0;
  EXPECT_EQ(KRN_GetEvents(&sGroup, 1, KRN_OR, &got, KRN_NO_SUSPEND), KRN_INVALID_POINTER);
}

KRN_HISR sHisr;
KRN_TIMER sTimer;
// The get that would wait one tick is refused with -62, while the one without suspension is
// carried out and merely finds no flag, giving -36.
void HisrWaits() {
  KRN_EVENT_FLAGS got = 0;
  Note("hisr " + std::to_string(KRN_GetEvents(&sGroup, 1, KRN_OR, &got, 1)) + " " +
       std::to_string(KRN_GetEvents(&sGroup, 1, KRN_OR, &got, KRN_NO_SUSPEND)));
}
void TimerWaits(UNSIGNED) {
  KRN_EVENT_FLAGS got = 0;
  Note("timer " + std::to_string(KRN_GetEvents(&sGroup, 1, KRN_OR, &got, KRN_SUSPEND)));
  // Activated after the timer's own note, which puts "timer" before "hisr" in the expected string.
  KRN_ActivateHisr(&sHisr);
}
void ContextHook(void*) {
  static char stack[256];
  KRN_CreateEventGroup(&sGroup, "ctx");
  KRN_CreateHisr(&sHisr, "h", HisrWaits, 0, stack, sizeof stack);
  // A reschedule value of 0 makes it a one-shot at tick 1. A repeating timer would keep giving the
  // clock work, and the run would not become idle.
  KRN_CreateTimer(&sTimer, "t", TimerWaits, 0, 1, 0, KRN_ENABLE_TIMER);
}

TEST_F(KernelEvents, WaitsFromHisrAndTimerRoutinesAreRefused) {
  krn_testing::VirtualKernel kernel(ContextHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "timer -62 hisr -62 -36");
}

}  // namespace
