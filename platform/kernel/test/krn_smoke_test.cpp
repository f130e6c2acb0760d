/*
 * Boots one task on the virtual clock and checks that it starts, sleeps, then blocks on an event
 * group until the test thread sets the bit; sRuns reads 1 before the sleep and 2 after the
 * wake-up.
 */
#include <gtest/gtest.h>

#include "krn_testing.h"

namespace {
KRN_TASK sTask;
KRN_EVENT_GROUP sGroup;
char sStack[1024];
int sRuns = 0;

void Entry(UNSIGNED, void*) {
  KRN_EVENT_FLAGS got = 0;
  ++sRuns;
  KRN_Sleep(5);
  KRN_GetEvents(&sGroup, 1, KRN_OR_CONSUME, &got, KRN_SUSPEND);
  ++sRuns;
}

void Hook(void*) {
  KRN_CreateEventGroup(&sGroup, "grp");
  KRN_CreateTask(&sTask, "t", Entry, 0, nullptr, sStack, sizeof sStack, 10, 0, KRN_ENABLE_PREEMPT,
                 KRN_START);
}
}  // namespace

TEST(KernelSmoke, BootsSleepsAndWakes) {
  krn_testing::VirtualKernel kernel(Hook);
  kernel.RunFor(100);
  EXPECT_EQ(sRuns, 1);
  kernel.RunFor(1000);
  EXPECT_EQ(KRN_RetrieveClock(), 31u);  // ticks at 500, 520, ..., 1100 ms
  KRN_SetEvents(&sGroup, 1, KRN_OR);
  kernel.RunUntilIdle();
  EXPECT_EQ(sRuns, 2);
}
