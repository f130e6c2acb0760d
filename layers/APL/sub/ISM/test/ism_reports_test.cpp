// ism_reports_test.cpp - report allocation, subscriptions and the dispatch
// of notified reports.
#include <gmock/gmock.h>

#include "idb.h"
#include "ism_test_support.h"

namespace {

using ism_test::gCalls;
using ism_test::SetOf;
using testing::ElementsAre;

TEST(IsmAllocation, FreedReportsComeBackOnlyAfterTheCursorHasGoneRound) {
  ISM_Init();
  // Each search moves the cursor past the number it returns, so ten allocations leave it at 10.
  // Freeing report 3 only clears its bit; 3 is not tried again until the cursor has passed 127 and
  // wrapped to 0.
  for (ISM_REPORT r = 0; r < 10; ++r) EXPECT_EQ(ISM_AllocateReport(), r);
  ISM_FreeReport(3);
  EXPECT_EQ(ISM_AllocateReport(), 10);
}

TEST(IsmAllocation, WithAllTakenTheSearchGoesOnceRoundThenAsserts) {
  ISM_Init();
  for (std::uint32_t r = 0; r < ISM_NR_OF_REPORTS; ++r) ISM_AllocateReport();
  // The 128 allocations brought the cursor back to 0, so the search tries 0 to 39 in vain, returns
  // 40 and stops at 41. The next one tries 41 to 127 and then 0 to 40, which makes 128 tries, and
  // fails.
  ISM_FreeReport(40);
  EXPECT_EQ(ISM_AllocateReport(), 40);
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        ISM_AllocateReport();
      },
      testing::ExitedWithCode(1), "No free report available");
}

TEST(IsmReportSets, BitsOfFourWordsCombineWordWise) {
  const ISM_REPORT_SET a = SetOf({0, 33, 127});
  // Report 33 is bit 1 of word 1 (33 / 32 = 1, remainder 1), and 127 is bit 31 of word 3.
  EXPECT_EQ(a.words, (std::array<std::uint32_t, 4>{1u, 2u, 0u, 0x80000000u}));
  EXPECT_TRUE(ISM_ReportSetsEqual(ISM_IntersectReportSets(a, SetOf({33, 64})), SetOf({33})));
  EXPECT_TRUE(ISM_ReportSetsEqual(ISM_JoinReportSets(a, SetOf({64})), SetOf({0, 33, 64, 127})));
  EXPECT_FALSE(ISM_ReportSetsIntersect(a, ISM_InvertReportSet(a)));
  EXPECT_TRUE(ISM_IsReportSetEmpty(ISM_IntersectReportSets(a, ISM_InvertReportSet(a))));
  // 128 is the first invalid number: 128 / 32 = 4 would index past the four words.
  EXPECT_EXIT(
      {
        IDB_SetExitOnAssertion(1);
        ISM_MakeReportSet(128);
      },
      testing::ExitedWithCode(1), "IsValidReport\\(r\\)");
}

class IsmDispatch : public ism_test::IsmBoot {};

// What "ISM_TASK" does in a burst: dispatch while the flag is set again.
void RunBurst() {
  do {
    // Taking the flags comes before the dispatch: a report notified by a handler sets the flag
    // again, and taking it afterwards would lose that wake-up. With no flag set this call waits,
    // so something must have been notified first.
    ISM_RetrieveEvents();
    ISM_DispatchReports();
  } while (ISM_EventsPending());
}

TEST_F(IsmDispatch, EverySubscriberOncePerPassInOrderThenOneUpdateAndThePostNotifyCallback) {
  Start(false, [] {
    ISM_Subscribe(ISM_SUBSYSTEM_UIM, SetOf({1, 2, 7}));
    ISM_Subscribe(ISM_SUBSYSTEM_IMC, SetOf({1, 5}));
    ISM_Subscribe(ISM_SUBSYSTEM_IDC, SetOf({2}));
    ISM_SetSubscription(ISM_SUBSYSTEM_ISC, SetOf({1, 7}));
    ISM_SetPostNotifyCallback(ism_test::PostNotify);
    ism_test::gNotifyFromImc = 7;  // IMC's handler notifies report 7
    ISM_Notify(1);
    // A pending report is one bit, so notifying 1 twice still gives each handler a single 1.
    ISM_Notify(1);
    ISM_Notify(2);
    ISM_Notify(9);  // in no mask
    RunBurst();
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
  });
  mBoot->Kernel().RunUntilIdle(1000);
  // Report 7 arrives after pass 1 has copied and cleared the pending set, so ISC and UIM, though
  // later in the order, get it only in pass 2. Pass 1 returns before the update because 7 is
  // pending.
  EXPECT_THAT(gCalls, ElementsAre("IMC:1@0", "ISC:1@0", "IDC:2@0", "UIM:1,2@0",  // pass 1
                                  "ISC:7@0", "UIM:7@0",                          // pass 2
                                  "update@0", "post@0"));
}

TEST_F(IsmDispatch, AReportThatNoMaskHoldsStillEndsInTheUpdatePassAndThePostNotifyRunsOnce) {
  Start(false, [] {
    ISM_SetPostNotifyCallback(ism_test::PostNotify);
    ISM_Notify(9);
    RunBurst();
    ISM_Notify(9);
    RunBurst();
  });
  mBoot->Kernel().RunUntilIdle(1000);
  // The callback is cleared before it is called, so the second burst ends with the update alone.
  EXPECT_THAT(gCalls, ElementsAre("update@0", "post@0", "update@0"));
}

TEST_F(IsmDispatch, SubscribingWhileReportsWaitWakesTheTaskWithoutANewNotification) {
  Start(false, [] {
    ISM_Notify(4);
    // Consumes the flag but leaves report 4 pending, since only a dispatch empties the pending
    // set.
    ISM_RetrieveEvents();
    EXPECT_FALSE(ISM_EventsPending());
    ISM_Unsubscribe(ISM_SUBSYSTEM_IDC, SetOf({4}));
    EXPECT_FALSE(ISM_EventsPending());
    ISM_Subscribe(ISM_SUBSYSTEM_IDC, SetOf({4}));
    EXPECT_TRUE(ISM_EventsPending());
    RunBurst();
    // Nothing pending: a new mask wakes nobody.
    ISM_SetSubscription(ISM_SUBSYSTEM_UIM, SetOf({4}));
    EXPECT_FALSE(ISM_EventsPending());
  });
  mBoot->Kernel().RunUntilIdle(1000);
  EXPECT_THAT(gCalls, ElementsAre("IDC:4@0", "update@0"));
}

void NotifyThreeLater(std::uint32_t, std::uint32_t) {
  // Five ticks of 20 ms give the 100 in the expected calls.
  KRN_Sleep(5);
  ISM_Notify(3);
}

TEST_F(IsmDispatch, TheTaskDispatchesANotificationAndIsIdleOnlyWhileItWaits) {
  Start(true, [] {
    EXPECT_EQ(ISM_IsTaskIdle(), 1);  // before its first wait
    ISM_Subscribe(ISM_SUBSYSTEM_IMC, SetOf({3}));
    ITM_CreateNormalTask(1024, 5, NotifyThreeLater, "NOTIFIER", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
  mBoot->Kernel().RunUntilIdle(1000);
  EXPECT_THAT(gCalls, ElementsAre("IMC:3@100", "update@100"));
  EXPECT_EQ(ism_test::gIdleInImc, 0);
  EXPECT_EQ(ISM_IsTaskIdle(), 1);
}

// A restart ends the task wherever it is, in a burst too; the next start's
// task has not woken yet.
TEST_F(IsmDispatch, TheNextStartsTaskIsIdleWhenTheLastOneEndedInABurst) {
  Start(true, [] {
    ISM_Subscribe(ISM_SUBSYSTEM_IMC, SetOf({3}));
    ITM_CreateNormalTask(1024, 5, NotifyThreeLater, "NOTIFIER", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
  // The task sleeps a tick inside its burst, so the idle flag can be seen at 0 here. The flag is a
  // static that outlives the boot; without the reset in ISM_Startup the next start would still
  // read 0.
  ASSERT_TRUE(mBoot->Kernel().RunUntil([] { return ISM_IsTaskIdle() == 0; }, 1000));
  Start(true, [] { EXPECT_EQ(ISM_IsTaskIdle(), 1); });
  mBoot->Kernel().RunUntilIdle(1000);
  EXPECT_EQ(ISM_IsTaskIdle(), 1);
}

}  // namespace
