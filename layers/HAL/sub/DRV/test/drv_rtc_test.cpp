// drv_rtc_test.cpp - the real-time clock: setting and reading the counter,
// the elapsed time across a set, and the alarm.
#include <gtest/gtest.h>

#include "drv_rtc.h"

namespace {

// A board whose counter starts at zero.
void FreshClock() {
  DRV_RtcRegisters() = DRV_RTC_REGISTERS{};
  DRV_RtcInit();
}

TEST(Rtc, SetThenReadGivesTheTimeTwoCounterStepsLater) {
  // Writing the counter, reading it back after the set and the read itself:
  // every read advances the counter by one 1/1024 s step.
  struct Case {
    std::uint32_t seconds;
    std::uint16_t milliseconds;
    std::uint32_t readSeconds;
    std::uint16_t readMilliseconds;
  };
  constexpr Case kCases[] = {
      {10, 500, 10, 501},        // 10752 + 2 = 10754: 514 / 1024 s
      {0, 0, 0, 1},              // 2 / 1024 s
      {65, 999, 66, 0},          // 66560 + 1022 + 2 carries into the next second
      {4194304, 0, 4194304, 1},  // 2^22 s: second bit 22 is the high word's bit 0
      {0xFFFFFFFF, 0, 0xFFFFFFFF, 1},
  };
  FreshClock();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s " << c.milliseconds << " ms");
    DRV_RtcSetTime(c.seconds, c.milliseconds);
    DRV_RTC_TIME time{};
    DRV_RtcGetTime(&time);
    EXPECT_EQ(time.seconds, c.readSeconds);
    EXPECT_EQ(time.milliseconds, c.readMilliseconds);
  }
  EXPECT_EXIT(DRV_RtcGetTime(nullptr), testing::ExitedWithCode(1), "rtcValue != NULL");
}

TEST(Rtc, TheCounterIsSpreadOverThreeWords) {
  FreshClock();
  DRV_RtcSetTime(0x12345678, 0);  // 0x48D159E000 in 1/1024 s
  const DRV_RTC_REGISTERS& regs = DRV_RtcRegisters();
  EXPECT_EQ(regs.RTC_COUNT_LOW, 0xE001);  // read back once after the set
  EXPECT_EQ(regs.RTC_COUNT_MID, 0xD159);
  EXPECT_EQ(regs.RTC_COUNT_HIGH, 0x0048);
  EXPECT_EQ(regs.RTC_CONTROL & DRV_RTC_CTRL_LOAD_MSK, 0);  // pulsed
  // A read carries through both upper words.
  DRV_RtcRegisters().RTC_COUNT_LOW = 0xFFFF;
  DRV_RtcRegisters().RTC_COUNT_MID = 0xFFFF;
  DRV_RTC_TIME time{};
  DRV_RtcGetTime(&time);
  EXPECT_EQ(regs.RTC_COUNT_LOW, 0);
  EXPECT_EQ(regs.RTC_COUNT_MID, 0);
  EXPECT_EQ(regs.RTC_COUNT_HIGH, 0x0049);
  EXPECT_EQ(time.seconds, 0x49u << 22);
}

TEST(Rtc, TheElapsedTimeRunsOnAcrossSetsInEitherDirection) {
  FreshClock();  // counter 1
  DRV_RTC_TIME passed{};
  DRV_RtcGetTimePassed(&passed);  // counter 2
  EXPECT_EQ(passed.seconds, 0u);
  EXPECT_EQ(passed.milliseconds, 1);
  // Forward: elapsed 3 before the set; afterwards 4, 5, ...
  DRV_RtcSetTime(1000, 0);
  DRV_RtcGetTimePassed(&passed);
  EXPECT_EQ(passed.seconds, 0u);
  EXPECT_EQ(passed.milliseconds, 3);  // 4 / 1024 s
  DRV_RTC_TIME now{};
  DRV_RtcGetTime(&now);
  EXPECT_EQ(now.seconds, 1000u);
  // Backward: elapsed 6 before the set; afterwards 7.
  DRV_RtcSetTime(0, 0);
  DRV_RtcGetTimePassed(&passed);
  EXPECT_EQ(passed.seconds, 0u);
  EXPECT_EQ(passed.milliseconds, 6);  // 7 / 1024 s
  EXPECT_EXIT(DRV_RtcGetTimePassed(nullptr), testing::ExitedWithCode(1), "rtcPassed != NULL");
}

TEST(Rtc, TheAlarmHoldsItsTimeAndItsEnable) {
  FreshClock();
  DRV_RtcSetAlarm(100, 250);
  DRV_RTC_TIME alarm{};
  DRV_RtcGetAlarm(&alarm);
  EXPECT_EQ(alarm.seconds, 100u);
  EXPECT_EQ(alarm.milliseconds, 250);  // 256 / 1024 s
  DRV_RtcEnableAlarm(1);
  EXPECT_EQ(DRV_RtcRegisters().RTC_CONTROL, DRV_RTC_CTRL_ALARM_ENABLE_MSK);
  DRV_RtcClearAlarmInterrupt();  // the acknowledge is pulsed
  EXPECT_EQ(DRV_RtcRegisters().RTC_CONTROL, DRV_RTC_CTRL_ALARM_ENABLE_MSK);
  DRV_RtcEnableAlarm(0);
  EXPECT_EQ(DRV_RtcRegisters().RTC_CONTROL, 0);
  EXPECT_EXIT(DRV_RtcGetAlarm(nullptr), testing::ExitedWithCode(1), "alarmValue != NULL");
}

}  // namespace
