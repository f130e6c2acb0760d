// cti_test.cpp - interrupt clients, the high-level routines and the clock.
#include "cti.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "idb.h"
#include "itm.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "lib_time.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

// Boots the firmware on a virtual kernel and checks client registration, the order in which raised
// sources are served, and the clock. Test tasks are plain functions created during start-up, so
// they leave their results in globals that the test reads once the kernel is idle. For the
// interrupt tests this is a log of strings whose exact order is compared. The clock tests count in
// ticks of 20 ms, 50 to the second, and tell the settable calendar time from the elapsed time.
std::vector<std::string> gEvents;

class Cti : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gEvents.clear();
  }
  krn_testing::VirtualKernel& Boot(std::function<void()> startUp) {
    // The kernel pointer refers into the boot object, so it is dropped first. The old firmware is
    // then destroyed before a new one is built.
    mKernel = nullptr;
    mBoot.reset();
    using kvx_testing::BootPart;
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices, BootPart::kClock}, std::move(startUp));
    mKernel = &mBoot->Kernel();
    return *mKernel;
  }
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
  krn_testing::VirtualKernel* mKernel = nullptr;
};

void Record(const std::string& event) { gEvents.push_back(event); }

// Each source number gives a function with its own address. Clients take no argument, so this is
// how an event names its source and how the registration test tells two clients apart.
template <int kSource>
void LowLevel() {
  Record("low " + std::to_string(kSource));
}
template <int kSource>
void HighLevel() {
  // A high-level client should find no current task. If it ran inside one, the suffix would change
  // the event and the comparison would fail.
  const bool inTask = KRN_CurrentTask() != nullptr;
  Record("high " + std::to_string(kSource) + (inTask ? " in a task" : ""));
}

void RegisterClients() {
  CTI_RegisterClient(LowLevel<31>, 31, CTI_LISR);
  CTI_RegisterClient(HighLevel<31>, 31, CTI_HISR);
  CTI_RegisterClient(HighLevel<1>, 1, CTI_HISR);
  CTI_RegisterClient(HighLevel<24>, 24, CTI_HISR);
  CTI_RegisterClient(LowLevel<5>, 5, CTI_LISR);  // no high-level client
}

// Raises while interrupts are locked, so the high-level routine runs only
// when the task unlocks them.
void RaisingTask(std::uint32_t, std::uint32_t) {
  const int level = KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS);
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_SWEEP_DATA);
  CTI_RaiseOnOffInterrupt();
  // The source is still pending from the first raise, so only its low-level client runs again.
  // That gives two "low 31" events but a single "high 31" from the locked stretch.
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_SWEEP_DATA);
  // Queued directly, so no low-level call takes place.
  CTI_QueueHisrSource(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_RECEIVE);
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, 5);
  Record("raised");
  // Restoring the level lets the high-level routine drain its ring before this task goes on, which
  // puts the three "high" events ahead of "unlocked".
  KRN_ControlInterrupts(level);
  Record("unlocked");
  // The pending bit was cleared when the source was served, so this raise is queued anew and
  // served before the task records its next event.
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_SWEEP_DATA);
  Record("raised again");
}

TEST_F(Cti, RaisedSourcesReachTheirHighLevelClientsInOrderOnce) {
  Boot([] {
    RegisterClients();
    ITM_CreateNormalTask(512, 8, RaisingTask, "RAISER", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  EXPECT_THAT(gEvents,
              testing::ElementsAre("low 31", "low 31", "low 5", "raised", "high 31", "high 1",
                                   "high 24", "unlocked", "low 31", "high 31", "raised again"));
}

void RaiseOnP1(std::uint32_t, std::uint32_t) {
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_1, 31);
  Record("after");
}

TEST_F(Cti, PriorityOneRunsOnTheFirstRoutine) {
  Boot([] {
    RegisterClients();
    ITM_CreateNormalTask(512, 8, RaiseOnP1, "RAISER", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  EXPECT_THAT(gEvents, testing::ElementsAre("low 31", "high 31", "after"));
}

TEST_F(Cti, ClientsAreReplacedAndRemovedOnlyByTheirOwner) {
  Boot([] {});
  EXPECT_EQ(CTI_GetClient(31, CTI_HISR), nullptr);
  EXPECT_EQ(CTI_RegisterClient(HighLevel<31>, 31, CTI_HISR), 0);
  EXPECT_EQ(CTI_GetClient(31, CTI_HISR), &HighLevel<31>);
  EXPECT_EQ(CTI_GetClient(31, CTI_LISR), nullptr);
  // HighLevel<1> is not the client installed for source 31, so the call reports 1 and the next
  // line finds the slot unchanged.
  EXPECT_EQ(CTI_UnregisterClient(HighLevel<1>, 31, CTI_HISR), 1);
  EXPECT_EQ(CTI_GetClient(31, CTI_HISR), &HighLevel<31>);
  EXPECT_EQ(CTI_UnregisterClient(HighLevel<31>, 31, CTI_HISR), 0);
  EXPECT_EQ(CTI_GetClient(31, CTI_HISR), nullptr);
}

TEST(CtiDeathTest, WrongClientsAndSourcesAreRefused) {
  // 32 is the first number out of range, since 31 is accepted elsewhere in these tests.
  EXPECT_EXIT(CTI_RegisterClient(HighLevel<1>, 32, CTI_HISR), testing::ExitedWithCode(1),
              "interruptSource < CTI_NR_OF_INT_SOURCES");
  EXPECT_EXIT(CTI_RegisterClient(nullptr, 1, CTI_HISR), testing::ExitedWithCode(1),
              "client != NULL");
  EXPECT_EXIT(CTI_RegisterClient(HighLevel<1>, 1, static_cast<CTI_CLIENT_TYPE>(2)),
              testing::ExitedWithCode(1), "\\(type == CTI_LISR\\) \\|\\| \\(type == CTI_HISR\\)");
  EXPECT_EXIT(CTI_QueueHisrSource(2, 40), testing::ExitedWithCode(1),
              "source < CTI_NR_OF_INT_SOURCES");
}

TEST_F(Cti, AHighLevelPriorityOtherThanOneOrTwoIsRefused) {
  EXPECT_EXIT(
      {
        Boot([] {
          // Without a client the queue call would return before it checks the priority, and the
          // expected exit would not happen.
          CTI_RegisterClient(HighLevel<1>, 1, CTI_HISR);
          CTI_QueueHisrSource(3, 1);
        });
      },
      testing::ExitedWithCode(1), "priority == 2");
}

// 2004-03-09 10:20:30 as the start of the clock.
LIB_DATE_TIME StartDate() {
  // Years count from 1900 and months from 0, while days count from 1: 104, 2, 9 is 9 March 2004.
  LIB_DATE_TIME date{};
  date.year = 104;
  date.month = 2;
  date.day = 9;
  date.hour = 10;
  date.minute = 20;
  date.second = 30;
  return date;
}

TEST_F(Cti, TheClockStartsAtTheGivenTimeAndTheElapsedTimeAtZero) {
  const LIB_DATE_TIME start = StartDate();
  CTI_SetStartTime(&start);
  Boot([] {});
  LIB_TIME expected{};
  ASSERT_EQ(LIB_DateToTime("", 0, &start, &expected), 0);
  LIB_TIME now{};
  CTI_GetTime(&now);
  EXPECT_EQ(now.seconds, expected.seconds);
  LIB_TIME elapsed{};
  CTI_GetElapsedTime(&elapsed);
  EXPECT_EQ(elapsed.seconds, 0u);
  EXPECT_EQ(elapsed.milliseconds, 0u);

  mKernel->RunFor(1500);  // ticks from 500 ms on: 51 of them
  CTI_GetElapsedTime(&elapsed);
  // 51 ticks of 20 ms are 1020 ms, hence 1 s and 20 ms. The calendar moves from second 30 to 31.
  EXPECT_EQ(elapsed.seconds, 1u);
  EXPECT_EQ(elapsed.milliseconds, 20u);
  LIB_DATE_TIME date{};
  LIB_GetSystemTime(&now);
  LIB_TimeToDate(now, &date);
  EXPECT_EQ(date.hour, 10);
  EXPECT_EQ(date.minute, 20);
  EXPECT_EQ(date.second, 31);
}

LIB_TIME gAfterSet{};
LIB_TIME gElapsedBeforeSet{};
LIB_TIME gElapsedAfterSet{};
void SetTimeTask(std::uint32_t, std::uint32_t) {
  KRN_Sleep(3);
  CTI_GetElapsedTime(&gElapsedBeforeSet);
  CTI_SetTime(LIB_TimeMake(10, 0));
  CTI_GetElapsedTime(&gElapsedAfterSet);
  // 60 ticks are 1200 ms, which takes the calendar from 10 s to 11.2 s.
  KRN_Sleep(60);
  CTI_GetTime(&gAfterSet);
}

TEST_F(Cti, SixtyTicksAfterASetToTenSecondsTheTimeIsElevenPointTwo) {
  Boot([] {
    ITM_CreateNormalTask(512, 8, SetTimeTask, "SETTIME", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  // The set moves the calendar, not the elapsed time.
  EXPECT_EQ(LIB_TimeCompare(gElapsedAfterSet, gElapsedBeforeSet), 0);
  EXPECT_EQ(gAfterSet.seconds, 11u);
  EXPECT_EQ(gAfterSet.milliseconds, 200u);
  // The elapsed time has also advanced by 1.2 s since the set, so this deadline is just reached,
  // while one a single tick later is not.
  const LIB_TIME later = LIB_TimeAdd(gElapsedAfterSet, LIB_TimeMake(1, 200));
  EXPECT_TRUE(CTI_IsTimeReached(later));
  EXPECT_FALSE(CTI_IsTimeReached(LIB_TimeAddMilliseconds(later, 20)));
}

TEST_F(Cti, TicksUntilADeadlineOfTheElapsedTime) {
  const LIB_DATE_TIME start = StartDate();
  CTI_SetStartTime(&start);
  Boot([] {});
  // A part of a tick counts as a whole one: 10 ms gives 1. One second gives 50, and a deadline
  // that is not ahead gives 0.
  EXPECT_EQ(LIB_TimeTicksUntil(LIB_TimeMake(0, 10)), 1u);
  EXPECT_EQ(LIB_TimeTicksUntil(LIB_TimeMake(1, 0)), 50u);
  EXPECT_EQ(LIB_TimeTicksUntil(LIB_TimeMake(0, 0)), 0u);
  EXPECT_EQ(LIB_TimeTicksUntil(LIB_TimeMake(1000000, 0)), 50000000u);
  mKernel->RunFor(2000);
  EXPECT_EQ(LIB_TimeTicksUntil(LIB_TimeMake(1, 0)), 0u);
}

// Setting the clock back by years leaves a deadline taken before it where
// it was: 3 s ahead.
UNSIGNED gTicksAfterSetBack = 0;
void SetBackTask(std::uint32_t, std::uint32_t) {
  constexpr std::uint32_t kYear = 365u * 86400u;
  CTI_SetTime(LIB_TimeMake(31u * kYear, 0));
  LIB_TIME now{};
  CTI_GetElapsedTime(&now);
  const LIB_TIME deadline = LIB_TimeAdd(now, LIB_TimeMake(3, 0));
  // The calendar drops by six years of 365 days. The deadline was built from the elapsed time, and
  // the task does not sleep in between, so the full 3 s or 150 ticks remain.
  CTI_SetTime(LIB_TimeMake(25u * kYear, 0));
  gTicksAfterSetBack = LIB_TimeTicksUntil(deadline);
}

TEST_F(Cti, ASetBackOfTheCalendarLeavesADeadlineWhereItWas) {
  Boot([] {
    ITM_CreateNormalTask(512, 8, SetBackTask, "SETBACK", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  EXPECT_EQ(gTicksAfterSetBack, 3u * 50u);
}

// The calendar 30 s before its end (2131-02-07 06:28:15, the last of the
// 32-bit seconds since 1995) runs up to it and holds there; the elapsed
// time and the deadlines taken from it run on.
LIB_TIME gHeld{};
LIB_TIME gElapsedAtTheEnd{};
UNSIGNED gTicksOfADeadline = 0;
void EndTask(std::uint32_t, std::uint32_t) {
  CTI_SetTime(LIB_TimeMake(UINT32_MAX - 30u, 0));
  // 2000 ticks are 40 s: the calendar reaches its last second after 30 s and has to hold there for
  // the remaining 10 s.
  KRN_Sleep(40 * 50);
  CTI_GetTime(&gHeld);
  CTI_GetElapsedTime(&gElapsedAtTheEnd);
  gTicksOfADeadline = LIB_TimeTicksUntil(LIB_TimeAdd(gElapsedAtTheEnd, LIB_TimeMake(10, 0)));
}

TEST_F(Cti, TheCalendarHoldsAtItsLastSecondAndTheElapsedTimeRunsOn) {
  Boot([] {
    ITM_CreateNormalTask(512, 8, EndTask, "END", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  EXPECT_EQ(gHeld.seconds, UINT32_MAX);
  LIB_DATE_TIME date{};
  LIB_TimeToDate(gHeld, &date);
  EXPECT_EQ(date.year, 231);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 7);
  EXPECT_EQ(date.hour, 6);
  EXPECT_EQ(date.minute, 28);
  EXPECT_EQ(date.second, 15);
  // Only a lower bound, because the elapsed time was already running before the task went to
  // sleep.
  EXPECT_GE(gElapsedAtTheEnd.seconds, 40u);
  EXPECT_EQ(gTicksOfADeadline, 10u * 50u);
}

// The kernel's 32-bit time-of-day count wraps after about 994 days: the
// calendar and the elapsed time run on across the wrap instead of jumping
// back by 994 days. The count is moved near its end in two steps of less
// than half its range, as the ticks of a long run would move it.
TEST_F(Cti, TheClockRunsOnAcrossTheWrapOfTheTickCount) {
  const LIB_DATE_TIME start = StartDate();
  CTI_SetStartTime(&start);
  Boot([] {});
  LIB_TIME atStart{};
  CTI_GetTime(&atStart);
  const UNSIGNED first = KRN_RetrieveTimeOfDayTicks();
  KRN_SetTimeOfDayTicks(first + 0x7FFFFFF0u);
  LIB_TIME unused{};
  // The value is not needed, but the call is: it lets the clock take in the first step before the
  // second. Without it both steps would reach the clock as one jump of more than half the range.
  CTI_GetTime(&unused);
  // 49 more ticks reach the highest count and the 50th brings it to 0.
  KRN_SetTimeOfDayTicks(UINT32_MAX - 49u);  // one second before the wrap
  LIB_TIME beforeWrap{};
  CTI_GetTime(&beforeWrap);
  LIB_TIME elapsedBefore{};
  CTI_GetElapsedTime(&elapsedBefore);
  const std::uint64_t ticksMoved = std::uint64_t{UINT32_MAX} - 49u - first;
  EXPECT_EQ(beforeWrap.seconds, atStart.seconds + ticksMoved / 50u);
  mKernel->RunFor(2000);
  // 2000 ms are about 100 ticks, 50 of them before the wrap, so a small count shows that the wrap
  // took place.
  ASSERT_LT(KRN_RetrieveTimeOfDayTicks(), 100u);  // wrapped
  LIB_TIME afterWrap{};
  CTI_GetTime(&afterWrap);
  LIB_TIME elapsedAfter{};
  CTI_GetElapsedTime(&elapsedAfter);
  // 50 ticks up to the wrap and those since.
  const std::uint32_t passedMs = (50u + KRN_RetrieveTimeOfDayTicks()) * 20u;
  // LIB_TIME keeps its sign in a separate flag, so a clock that jumped back would give a negative
  // number here instead of passing as a positive one.
  const auto ms = [](LIB_TIME t) {
    return (t.negative ? -1.0 : 1.0) * (t.seconds * 1000.0 + t.milliseconds);
  };
  EXPECT_EQ(ms(LIB_TimeSub(afterWrap, beforeWrap)), passedMs);
  EXPECT_EQ(ms(LIB_TimeSub(elapsedAfter, elapsedBefore)), passedMs);
}

}  // namespace
