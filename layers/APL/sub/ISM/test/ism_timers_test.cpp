// ism_timers_test.cpp - the application timers on the virtual clock.
#include <gmock/gmock.h>

#include <string>

#include "idb.h"
#include "ism_test_support.h"

namespace {

using ism_test::gCalls;
using ism_test::SetOf;
using testing::ElementsAre;

class IsmTimers : public ism_test::IsmBoot {};

// Reports 20 and 21 reach IDC when their timers expire.
void SubscribeTimerReports() { ISM_Subscribe(ISM_SUBSYSTEM_IDC, SetOf({20, 21})); }

// A timer's report is notified at the step's tick and dispatched in the
// burst's next pass, one kernel tick (20 ms) later.
TEST_F(IsmTimers, PeriodsOneAndThreeNotifyAfter200And600MsAndTheKernelTimerStopsThen) {
  Start(true, [] {
    SubscribeTimerReports();
    const ISM_TIMER_HANDLE first = ISM_AllocateTimer(1, 20);
    const ISM_TIMER_HANDLE second = ISM_AllocateTimer(3, 21);
    ISM_StartTimer(first);
    ISM_StartTimer(second);
  });
  // The kernel timer still runs: the firmware is never idle for good.
  EXPECT_FALSE(mBoot->Kernel().RunUntilIdle(500));
  // With both expired "ISM_MTIM" is disabled and nothing is left to wait for.
  EXPECT_TRUE(mBoot->Kernel().RunUntilIdle(2000));
  EXPECT_THAT(gCalls, ElementsAre("IDC:20@220", "update@220", "IDC:21@620", "update@620"));
}

void StopTheFirstAndRestartTheSecond(std::uint32_t, std::uint32_t) {
  KRN_Sleep(15);  // 300 ms: one step of each has passed
  ISM_StopTimer(0);
  ISM_StartTimer(1);  // both steps again
}

TEST_F(IsmTimers, AStoppedTimerNeverNotifiesAndARestartReloadsTheFullPeriod) {
  Start(true, [] {
    SubscribeTimerReports();
    ISM_StartTimer(ISM_AllocateTimer(2, 20));
    ISM_StartTimer(ISM_AllocateTimer(2, 21));
    ITM_CreateNormalTask(1024, 5, StopTheFirstAndRestartTheSecond, "CONTROL", 0, nullptr,
                         nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  EXPECT_TRUE(mBoot->Kernel().RunUntilIdle(5000));
  // Without the stop report 20 would come at 400 ms, and without the
  // reload report 21 too (each dispatched a tick after its step).
  EXPECT_THAT(gCalls, ElementsAre("IDC:21@620", "update@620"));
}

// A PC that polls holds "ISM_Sema" three ticks of every four, so
// "ISM_TASK" takes most steps' ticks up to three ticks late. The kernel
// timer's steps stay where they were: the ten-step timer ends at 2000 ms,
// its report out by one hold and the dispatch's tick. Were each round to
// start the next step afresh, every late round would add its delay (some
// 200 ms over the ten steps).
void HoldTheSemaphoreMostOfTheTime(std::uint32_t, std::uint32_t) {
  for (;;) {
    ISM_ObtainSemaphore();
    KRN_Sleep(3);
    ISM_ReleaseSemaphore();
    KRN_Sleep(1);
  }
}

TEST_F(IsmTimers, LateRoundsLeaveTheStepsWhereTheyWere) {
  Start(true, [] {
    SubscribeTimerReports();
    ISM_StartTimer(ISM_AllocateTimer(10, 20));
    ITM_CreateNormalTask(1024, 5, HoldTheSemaphoreMostOfTheTime, "POLLER", 0, nullptr, nullptr,
                         0, KRN_ENABLE_PREEMPT);
  });
  mBoot->Kernel().RunFor(3000);
  ASSERT_FALSE(gCalls.empty());
  const std::string& first = gCalls.front();
  ASSERT_EQ(first.rfind("IDC:20@", 0), 0u) << first;
  const int at = std::stoi(first.substr(first.find('@') + 1));
  EXPECT_GE(at, 2000) << first;
  EXPECT_LE(at, 2000 + 3 * 20 + 20 + 20) << first;
}

TEST_F(IsmTimers, ANinthAllocationAsserts) {
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        ISM_Init();
        for (int i = 0; i < ISM_NR_OF_TIMERS; ++i) {
          EXPECT_EQ(ISM_AllocateTimer(1, 0), i);
        }
        ISM_AllocateTimer(1, 0);
      },
      testing::ExitedWithCode(1), "No free timer available");
}

TEST_F(IsmTimers, AFreedTimerIsTakenAgainAfterTheCursorHasGoneRound) {
  ISM_Init();
  for (int i = 0; i < ISM_NR_OF_TIMERS; ++i) ISM_AllocateTimer(1, 0);
  ISM_FreeTimer(5);
  EXPECT_EQ(ISM_AllocateTimer(1, 0), 5);
}

}  // namespace
