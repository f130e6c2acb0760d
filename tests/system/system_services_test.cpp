// system_services_test.cpp - the application's system services in
// whole-firmware starts on the virtual clock: the automatic power-off, the
// clock with its texts, remote and local control, the battery level and
// the battery events.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "apl.h"
#include "app_boot.h"
#include "bam.h"
#include "drv_battery.h"
#include "drv_misc.h"
#include "idc.h"
#include "isc.h"
#include "isc_testing.h"
#include "pim.h"

namespace {

using app_test::AppBoot;

constexpr std::uint32_t kMinute = 60000;

class SystemServices : public AppBoot {
 protected:
  // Switched on, on battery: the first pass of the battery manager finds
  // no external power.
  void BootOnBattery() {
    Boot(false, [] { DRV_BatteryStatus().externalPower = 0; });
    ASSERT_EQ(APL_GetState(), APL_STATE_ON);
    ASSERT_EQ(ISC_IsExternalPowerConnected(), 0);
  }
  // Virtual ms from now until `condition` holds; -1 when it does not
  // within `maxMs`.
  std::int64_t MsUntil(const std::function<bool()>& condition, std::uint32_t maxMs) {
    const std::uint64_t start = Kernel().NowMs();
    if (!Kernel().RunUntil(condition, maxMs)) return -1;
    return static_cast<std::int64_t>(Kernel().NowMs() - start);
  }
};

bool Dimmed() { return DRV_GetBacklightMode() == 1; }
bool Off() { return APL_GetState() == APL_STATE_OFF; }

// The steps of the automatic power-off, each time-out taken at once: what
// key processing calls after every time-out without a key.
struct PowerOffCase {
  const char* pName;
  std::uint32_t powerDown;
  std::uint8_t delayMinutes;
  std::uint32_t firstWaitMs;   // after the last key
  bool dimsFirst;
  std::uint32_t secondWaitMs;  // after the first time-out; 0 none
};

constexpr std::array kPowerOffCases = {
    PowerOffCase{"30 minutes, dimmed after 5", 2, 5, 5 * kMinute, true, 25 * kMinute},
    PowerOffCase{"30 minutes, dimmed after 29", 2, 29, 29 * kMinute, true, 1 * kMinute},
    PowerOffCase{"5 minutes, no dimming", 1, 5, 5 * kMinute, false, 0},
    PowerOffCase{"disabled, dimmed after 5", 0, 5, 5 * kMinute, true, 0},
};

TEST_F(SystemServices, TheAutomaticPowerOffDimsThenSwitchesOffAfterItsWaits) {
  for (const PowerOffCase& c : kPowerOffCases) {
    SCOPED_TRACE(c.pName);
    BootOnBattery();
    Call([&c] {
      ISC_SetBacklightDelay(c.delayMinutes);
      ISC_SetPowerDown(c.powerDown);
    });
    // The setting's report restarted the timing.
    EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), c.firstWaitMs);
    Call([] { isc_testing::AutoPowerOffExpired(); });
    EXPECT_EQ(Dimmed(), c.dimsFirst);
    if (c.powerDown == 1) {
      EXPECT_TRUE(Kernel().RunUntil(Off, 5000));
      continue;
    }
    EXPECT_EQ(APL_GetState(), APL_STATE_ON);
    if (c.secondWaitMs == 0) {
      // Disabled: dimmed, and no further time-out function.
      EXPECT_EQ(isc_testing::AutoPowerOffPhase(), 1u);
      continue;
    }
    EXPECT_EQ(isc_testing::AutoPowerOffPhase(), 2u);
    EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), c.secondWaitMs);
    Call([] { isc_testing::AutoPowerOffExpired(); });
    EXPECT_TRUE(Kernel().RunUntil(Off, 5000));
  }
}

// A delay of 30 minutes or more leaves no second wait: the power-off comes
// at the dimming (the time-out never wraps round to about 49 days).
TEST_F(SystemServices, ABacklightDelayOfThePowerDownTimeOrMoreSwitchesOffAtTheDimming) {
  for (const std::uint8_t delay : {30, 45}) {
    SCOPED_TRACE(static_cast<int>(delay));
    BootOnBattery();
    Call([delay] {
      ISC_SetBacklightDelay(delay);
      ISC_SetPowerDown(2);
    });
    EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), delay * kMinute);
    Call([] { isc_testing::AutoPowerOffExpired(); });
    EXPECT_TRUE(Kernel().RunUntil(Off, 5000));
  }
}

// On the virtual clock: the first wait of power-down 0 with a delay of one
// minute dims the backlight; a key restores it and starts again.
TEST_F(SystemServices, AKeyRestoresTheBacklightAndStartsTheTimesAgain) {
  BootOnBattery();
  Call([] {
    ISC_SetBacklightDelay(1);
    ISC_SetPowerDown(0);
  });
  EXPECT_NEAR(static_cast<double>(MsUntil(Dimmed, 2 * kMinute)), 1.0 * kMinute, 1000.0);
  // What ISM's key function does for every key event.
  Call([] { ISC_RestartAutoPowerOff(); });
  EXPECT_EQ(DRV_GetBacklightMode(), IDC_GetBacklight());
  EXPECT_EQ(isc_testing::AutoPowerOffPhase(), 1u);
  EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), 1 * kMinute);
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
}

// On the virtual clock: power-down 1 switches off after 5 minutes, but not
// while a print job runs; then it tries again every minute.
TEST_F(SystemServices, APrintJobPutsThePowerOffOffByAMinuteAtATime) {
  BootOnBattery();
  Call([] {
    ISC_SetPowerDown(1);
    PIM_SignalPrinterBusy();
  });
  Kernel().RunFor(5 * kMinute + 30000);
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
  EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), 1 * kMinute);
  Call([] { PIM_SignalPrinterIdle(); });
  // The next try, at 6 minutes.
  EXPECT_NEAR(static_cast<double>(MsUntil(Off, 2 * kMinute)), 30000.0, 1000.0);
}

TEST_F(SystemServices, OnExternalPowerNothingIsTimedAndRemovingItStartsTheTiming) {
  Boot(false);
  ASSERT_EQ(ISC_IsExternalPowerConnected(), 1);
  Call([] { ISC_SetPowerDown(1); });
  EXPECT_EQ(isc_testing::AutoPowerOffPhase(), 0u);
  EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), 0u);

  // The next pass of the battery manager finds the supply gone.
  DRV_BatteryStatus().externalPower = 0;
  EXPECT_TRUE(Kernel().RunUntil([] { return isc_testing::AutoPowerOffPhase() == 2; }, 2000));
  EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), 5 * kMinute);
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
  // And back: nothing timed.
  DRV_BatteryStatus().externalPower = 1;
  EXPECT_TRUE(Kernel().RunUntil([] { return isc_testing::AutoPowerOffPhase() == 0; }, 2000));
  EXPECT_EQ(isc_testing::AutoPowerOffTimeout(), 0u);
}

// ---------------------------------------------------------------------------
// Clock

struct Date {
  std::uint32_t year, month, day;
};

Date Today() { return {ISC_GetYear(), ISC_GetMonth(), ISC_GetDay()}; }

void SetDate(Date date) {
  ASSERT_EQ(ISC_SetYear(date.year), 0);
  ASSERT_EQ(ISC_SetDay(1), 0);
  ASSERT_EQ(ISC_SetMonth(date.month), 0);
  ASSERT_EQ(ISC_SetDay(date.day), 0);
}

TEST_F(SystemServices, TheMonthSetterLimitsTheDayAndRefusesAMonthOutOfRange) {
  Boot(true);
  struct Case {
    Date from;
    std::uint32_t month;
    Date expected;
  };
  constexpr std::array kCases = {
      Case{{2004, 3, 31}, 2, {2004, 2, 29}},
      Case{{2100, 3, 31}, 2, {2100, 2, 28}},
      Case{{2003, 3, 31}, 2, {2003, 2, 28}},
      Case{{2004, 1, 31}, 4, {2004, 4, 30}},
      Case{{2004, 5, 15}, 12, {2004, 12, 15}},
  };
  for (const Case& c : kCases) {
    Date today{};
    Call([&c, &today] {
      SetDate(c.from);
      EXPECT_EQ(ISC_SetMonth(c.month), 0);
      today = Today();
    });
    EXPECT_EQ(today.year, c.expected.year);
    EXPECT_EQ(today.month, c.expected.month);
    EXPECT_EQ(today.day, c.expected.day);
  }
  // Out of range: refused, the clock unchanged. The time fields come from
  // the remote link too and are refused the same way.
  Call([] {
    SetDate({2004, 3, 31});
    ASSERT_EQ(ISC_SetHour(10), 0);
    for (const std::uint32_t month : {0u, 13u}) EXPECT_EQ(ISC_SetMonth(month), 1);
    EXPECT_EQ(ISC_SetDay(0), 1);
    EXPECT_EQ(ISC_SetHour(24), 1);
    EXPECT_EQ(ISC_SetMinute(60), 1);
    EXPECT_EQ(ISC_SetSecond(60), 1);
    EXPECT_EQ(ISC_SetYear(1994), 1);
    EXPECT_EQ(ISC_SetYear(0xFFFFFFFFu), 1);
    const Date today = Today();
    EXPECT_EQ(today.year, 2004u);
    EXPECT_EQ(today.month, 3u);
    EXPECT_EQ(today.day, 31u);
    EXPECT_EQ(ISC_GetHour(), 10u);
    // Day 40 is limited to the month's length.
    EXPECT_EQ(ISC_SetDay(40), 0);
    EXPECT_EQ(ISC_GetDay(), 31u);
  });
}

TEST_F(SystemServices, DatesAndTimesAreWrittenInTheUsersFormat) {
  Boot(true);
  std::array<char, 64> date{};
  std::array<char, 64> time{};
  std::array<char, 64> dateTime{};
  std::string printedAt;
  std::string measuredAt;
  LIB_TIME measured{};
  Call([&] {
    SetDate({2004, 3, 9});
    ISC_SetHour(7);
    ISC_SetMinute(5);
    ISC_SetSecond(3);
    LIB_GetSystemTime(&measured);
    ISC_SetDateFormat(0);
  });
  Call([&] {
    ISC_GetDateText(date.data());
    ISC_GetTimeText(time.data());
    ISC_FormatDateTime(dateTime.data(), measured);
    printedAt = ISC_GetPrintedAtText();
    measuredAt = ISC_GetMeasuredAtText(measured);
  });
  EXPECT_STREQ(date.data(), "09/03/2004");
  EXPECT_STREQ(time.data(), "07:05:03");
  EXPECT_STREQ(dateTime.data(), "09/03/2004 07:05:03");
  EXPECT_EQ(printedAt, "Printed at  \x95: 09/03/2004  07:05:03");
  EXPECT_EQ(measuredAt, "Measured at: 09/03/2004  07:05:03");

  Call([&] {
    ISC_SetDateFormat(1);
    ISC_GetDateText(date.data());
    ISC_FormatDateTime(dateTime.data(), measured);
    measuredAt = ISC_GetMeasuredAtText(measured);
  });
  EXPECT_STREQ(date.data(), "03/09/2004");
  EXPECT_STREQ(dateTime.data(), "03/09/2004 07:05:03");
  EXPECT_EQ(measuredAt, "Measured at: 03/09/2004  07:05:03");

  // The user's format through the test tool's formatter, with its size.
  LIB_DATE_TIME fields{};
  LIB_TimeToDate(measured, &fields);
  EXPECT_EQ(ISC_FormatDate(date.data(), date.size(), &fields), 10u);
  EXPECT_STREQ(date.data(), "03/09/2004");
  EXPECT_EQ(ISC_FormatDate(date.data(), 10, &fields), 0u);
}

// ---------------------------------------------------------------------------
// Remote and local

TEST_F(SystemServices, ARemoteRequestFallsBackToLocalAfterItsTimeOut) {
  Boot(false);
  const auto local = [] { return ISC_GetRemoteState() == 0; };
  std::uint64_t requested = Kernel().NowMs();
  Call([] { ISC_GoRemote(10); });
  EXPECT_EQ(ISC_GetRemoteState(), 1u);
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::REMOTE_STATE));
  ASSERT_TRUE(Kernel().RunUntil(local, 20000));
  EXPECT_NEAR(static_cast<double>(Kernel().NowMs() - requested), 10000.0, 60.0);

  // A further request starts the time-out again.
  Call([] { ISC_GoRemote(10); });
  Kernel().RunFor(8000);
  requested = Kernel().NowMs();
  Call([] { ISC_GoRemote(10); });
  Kernel().RunFor(8000);
  EXPECT_EQ(ISC_GetRemoteState(), 1u);
  ASSERT_TRUE(Kernel().RunUntil(local, 20000));
  EXPECT_NEAR(static_cast<double>(Kernel().NowMs() - requested), 10000.0, 60.0);
}

TEST_F(SystemServices, ARemoteRequestWithoutTimeOutStaysRemoteUntilGoLocal) {
  Boot(false);
  Call([] { ISC_GoRemote(0x10000); });  // the low 16 bits: none
  Kernel().RunFor(3 * kMinute);
  EXPECT_EQ(ISC_GetRemoteState(), 1u);
  Call([] { ISC_GoLocal(); });
  EXPECT_EQ(ISC_GetRemoteState(), 0u);
}

TEST_F(SystemServices, InSimulatorModeRemoteRequestsChangeNothing) {
  Boot(true);
  Call([] { ISC_GoRemote(10); });
  Kernel().RunFor(1000);
  EXPECT_EQ(ISC_GetRemoteState(), 0u);
  Call([] { ISC_GoLocal(); });
  EXPECT_EQ(ISC_GetRemoteState(), 0u);
}

// ---------------------------------------------------------------------------
// Battery

TEST_F(SystemServices, TheBatteryLevelFollowsTheCapacity) {
  Boot(true);
  struct Case {
    std::uint32_t percent;
    std::uint8_t level;
  };
  constexpr std::array kCases = {Case{0, 1},  Case{8, 1},  Case{9, 2},  Case{31, 2}, Case{32, 3},
                                 Case{54, 3}, Case{55, 4}, Case{77, 4}, Case{78, 5}, Case{100, 5}};
  for (const Case& c : kCases) {
    Call([&c] {
      BAM_SetCapacity(c.percent * 126000u);
      isc_testing::BatteryEvent(BAM_EVENT_CAPACITY_UPDATED);
    });
    EXPECT_EQ(BAM_QueryCapacityPercent(), c.percent);
    EXPECT_EQ(ISC_GetBatteryLevel(), c.level) << c.percent;
  }
}

TEST_F(SystemServices, TheBatteryEventsPostAndNotifyAsTheyShould) {
  Boot(true);
  ASSERT_EQ(APL_GetState(), APL_STATE_STANDBY);
  // An update without a change of the capacity notifies nothing; one with
  // a change notifies the battery report.
  Call([] {
    isc_testing::BatteryEvent(BAM_EVENT_CAPACITY_UPDATED);
    ISC_SetDateFormat(0);
  });
  EXPECT_FALSE(isc_testing::Received(ISC_REPORT::BATTERY));
  Call([] {
    BAM_SetCapacity(BAM_QueryCapacity() + 126000u);
    isc_testing::BatteryEvent(BAM_EVENT_CAPACITY_UPDATED);
  });
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::BATTERY));
  // A model reset does nothing.
  Call([] {
    isc_testing::BatteryEvent(BAM_EVENT_MODEL_RESET);
    ISC_SetDateFormat(0);
  });
  EXPECT_FALSE(isc_testing::Received(ISC_REPORT::BATTERY));
  EXPECT_EQ(APL_GetState(), APL_STATE_STANDBY);
  // External power present: notified, no event.
  Call([] { isc_testing::BatteryEvent(BAM_EVENT_EXTERNAL_POWER_PRESENT); });
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::BATTERY));
  EXPECT_EQ(APL_GetState(), APL_STATE_STANDBY);

  // Battery low switches off: in ON, on external power, to standby.
  ASSERT_TRUE(PressOnOff(APL_STATE_ON));
  Call([] { isc_testing::BatteryEvent(BAM_EVENT_BATTERY_LOW); });
  EXPECT_TRUE(Kernel().RunUntil([] { return APL_GetState() == APL_STATE_STANDBY; }, 5000));

  // The supply removed: notified, and in standby the instrument goes off.
  Call([] { isc_testing::BatteryEvent(BAM_EVENT_EXTERNAL_POWER_REMOVED); });
  EXPECT_TRUE(Kernel().RunUntil([] { return APL_GetState() == APL_STATE_OFF; }, 5000));
}

TEST_F(SystemServices, AnUnknownBatteryEventIsFatal) {
  Boot(true);
  EXPECT_EXIT(isc_testing::BatteryEvent(5), testing::ExitedWithCode(1), "wrong parameter");
}

}  // namespace
