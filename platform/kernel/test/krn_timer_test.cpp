// Application timers: first and repeat expiry, enable and disable, reset,
// deletion.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelTimers : public KernelTest {};

KRN_TIMER sTimer;

// Logs the id given at creation and the tick count at expiry, so "7@3" means timer 7 fired at
// clock 3.
void LogClock(UNSIGNED id) { Note(std::to_string(id) + "@" + std::to_string(KRN_RetrieveClock())); }

void RepeatHook(void*) { KRN_CreateTimer(&sTimer, "rep", LogClock, 7, 3, 2, KRN_ENABLE_TIMER); }

TEST_F(KernelTimers, FirstExpiryAfterInitialTicksThenEveryRescheduleTicks) {
  krn_testing::VirtualKernel kernel(RepeatHook);
  // The first tick comes at 500 ms and nine more follow 20 ms apart, which makes clock 10. With 3
  // initial ticks and 2 between repeats the timer fires at 3, 5, 7 and 9; the next would be 11.
  kernel.RunFor(500 + 9 * 20);  // ticks 1 to 10
  EXPECT_EQ(Joined(), "7@3 7@5 7@7 7@9");
  EXPECT_STREQ(sTimer.name, "rep");
  // An enabled timer can be neither deleted nor reset; it has to be disabled first.
  EXPECT_EQ(KRN_DeleteTimer(&sTimer), KRN_NOT_DISABLED);
  EXPECT_EQ(KRN_ResetTimer(&sTimer, LogClock, 1, 0, KRN_ENABLE_TIMER), KRN_NOT_DISABLED);
  EXPECT_EQ(KRN_ControlTimer(&sTimer, KRN_DISABLE_TIMER), KRN_SUCCESS);
  kernel.RunFor(1000);
  EXPECT_EQ(Joined(), "7@3 7@5 7@7 7@9");
  EXPECT_EQ(KRN_DeleteTimer(&sTimer), KRN_SUCCESS);
  EXPECT_EQ(KRN_ControlTimer(&sTimer, KRN_ENABLE_TIMER), KRN_INVALID_POINTER);
}

// A reschedule value of 0 makes the timer fire once only.
void OneShotHook(void*) { KRN_CreateTimer(&sTimer, "once", LogClock, 1, 4, 0, KRN_DISABLE_TIMER); }

TEST_F(KernelTimers, DisabledTimerStartsAfreshWhenEnabledAndOneShotEndsDisabled) {
  krn_testing::VirtualKernel kernel(OneShotHook);
  kernel.RunFor(500 + 9 * 20);  // clock 10: nothing while disabled
  EXPECT_EQ(Joined(), "");
  // The count starts at the enabling and not at creation: clock 10 plus 4 initial ticks gives 14.
  KRN_ControlTimer(&sTimer, KRN_ENABLE_TIMER);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "1@14");
  EXPECT_EQ(KRN_DeleteTimer(&sTimer), KRN_SUCCESS);  // expired: no longer enabled
}

TEST_F(KernelTimers, ResetRearmsADisabledTimerWithNewValues) {
  krn_testing::VirtualKernel kernel(RepeatHook);
  kernel.RunFor(500 + 3 * 20);  // clock 4: fired at 3
  KRN_ControlTimer(&sTimer, KRN_DISABLE_TIMER);
  // The new values count from clock 4: first expiry after 1 tick at 5, then every 5 ticks at 10
  // and 15. The next, at 20, lies beyond clock 17.
  EXPECT_EQ(KRN_ResetTimer(&sTimer, LogClock, 1, 5, KRN_ENABLE_TIMER), KRN_SUCCESS);
  kernel.RunFor(13 * 20);  // to clock 17
  EXPECT_EQ(Joined(), "7@3 7@5 7@10 7@15");
}

// The keyboard scan's pattern: the routine switches its own timer off after
// a number of idle runs; enabling it again restarts it.
int sIdleRuns = 0;
void SelfStopping(UNSIGNED) {
  Note("scan@" + std::to_string(KRN_RetrieveClock()));
  // The third run stops the timer. Clearing the counter first gives the next enabling three full
  // runs again.
  if (++sIdleRuns > 2) {
    sIdleRuns = 0;
    KRN_ControlTimer(&sTimer, KRN_DISABLE_TIMER);
  }
}
void SelfStoppingHook(void*) {
  sIdleRuns = 0;
  KRN_CreateTimer(&sTimer, "KBDSCAN", SelfStopping, 0, 3, 3, KRN_ENABLE_TIMER);
}

TEST_F(KernelTimers, RoutineMayDisableItsOwnTimer) {
  krn_testing::VirtualKernel kernel(SelfStoppingHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "scan@3 scan@6 scan@9");
  KRN_ControlTimer(&sTimer, KRN_ENABLE_TIMER);
  EXPECT_TRUE(kernel.RunUntilIdle());
  // Enabled again at clock 9, the timer waits its 3 initial ticks, so the second series starts at
  // 12.
  EXPECT_EQ(Joined(), "scan@3 scan@6 scan@9 scan@12 scan@15 scan@18");
}

TEST_F(KernelTimers, CreationRefusesBadValues) {
  krn_testing::VirtualKernel kernel(nullptr);
  EXPECT_EQ(KRN_CreateTimer(&sTimer, "zero", LogClock, 0, 0, 1, KRN_ENABLE_TIMER), KRN_INVALID_OPERATION);
  EXPECT_EQ(KRN_CreateTimer(&sTimer, "none", nullptr, 0, 1, 1, KRN_ENABLE_TIMER), KRN_INVALID_POINTER);
  EXPECT_EQ(KRN_CreateTimer(&sTimer, "opt", LogClock, 0, 1, 1, 3), KRN_INVALID_OPERATION);
  EXPECT_EQ(KRN_CreateTimer(&sTimer, "ok", LogClock, 0, 1, 1, KRN_DISABLE_TIMER), KRN_SUCCESS);
  EXPECT_EQ(KRN_ControlTimer(&sTimer, 3), KRN_INVALID_OPERATION);
}

}  // namespace
