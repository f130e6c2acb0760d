// bam_test.cpp - battery management: BAM_Startup and BAM_Background called
// directly, with the battery record and the calendar set between passes, so
// hours of charging take a few thousand calls. The bodies run in the start
// hook of a virtual-clock kernel, before any task.
#include "bam.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bam_local.h"
#include "cti.h"
#include "drv_battery.h"
#include "idb.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

using testing::ElementsAre;

constexpr std::uint32_t kStart = 900'000'000;  // seconds of the calendar at the first start
constexpr std::uint32_t kDay = 86'400;

std::function<void()> gBody;
std::vector<std::uint8_t> gEvents;

void RecordEvent(std::uint8_t event) { gEvents.push_back(event); }

void SetClock(std::uint32_t seconds) { CTI_SetTime(LIB_TimeMake(seconds, 0)); }

void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  ITM_Startup();
  CTI_Init();
  CTI_Startup();
  DRV_BatteryInit();
  SetClock(kStart);
  gBody();
}

void RunInFirmware(std::function<void()> body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gEvents.clear();
  // As in a new process, also when the cases share one.
  bam_Model() = BAM_MODEL{};
  bam_Controller() = BAM_CONTROLLER{};
  gBody = std::move(body);
  krn_testing::VirtualKernel kernel(Hook);
}

// Starts BAM at `now` with the event recorder installed.
void Start(std::uint32_t now) {
  SetClock(now);
  BAM_Init();
  BAM_SetupCallback(RecordEvent);
  BAM_Startup();
}

// Background passes every `step` seconds from `from` for `seconds`; returns
// the time of the last pass.
std::uint32_t Passes(std::uint32_t from, std::uint32_t seconds, std::uint32_t step = 1) {
  std::uint32_t now = from;
  for (std::uint32_t t = step; t <= seconds; t += step) {
    now = from + t;
    SetClock(now);
    BAM_Background();
  }
  return now;
}

// ---------------------------------------------------------------------------
// Model, self-discharge and restart

TEST(BatteryModel, FirstStartGivesAQuarterOfTheFullCapacity) {
  RunInFirmware([] {
    Start(kStart);
    EXPECT_EQ(BAM_QueryCapacity(), 3'150'000u);
    EXPECT_EQ(BAM_QueryCapacityPercent(), 25);
    EXPECT_EQ(BAM_QueryExternalPower(), 0);
  });
}

TEST(BatteryModel, SurvivesARestartAndLosesTheSelfDischargeOfTheTimeOff) {
  RunInFirmware([] {
    Start(kStart);
    BAM_SetCapacity(5'000'000);
    Passes(kStart, 1);  // the last update
    Start(kStart + 1);  // a restart at once: nothing lost
    EXPECT_EQ(BAM_QueryCapacity(), 5'000'000u);
    Passes(kStart + 1, 1);
    Start(kStart + 2 + kDay);  // one day off: 1 % of full and 2 mA
    EXPECT_EQ(BAM_QueryCapacity(), 5'000'000u - 126'000u - 172'800u);
  });
}

// 5 days: E x (full / 1000) no longer fits 32 bits; the result must.
TEST(BatteryModel, SelfDischargeOfManyDaysIsExactAndStopsAtZero) {
  RunInFirmware([] {
    Start(kStart);
    BAM_SetCapacity(5'000'000);
    Passes(kStart, 1);
    Start(kStart + 1 + 5 * kDay);
    EXPECT_EQ(BAM_QueryCapacity(), 5'000'000u - 5 * (126'000u + 172'800u));
    Passes(kStart + 1 + 5 * kDay, 1);
    Start(kStart + 2 + 60 * kDay);
    EXPECT_EQ(BAM_QueryCapacity(), 0u);
  });
}

// The clock set back (setup screen, remote link) gives a delta of 0: no
// fill, no drain, no wrap; set forward, the time off counts once.
TEST(BatteryModel, AClockSetBackCountsNothingAndTheIntegrationGoesOnFromThere) {
  RunInFirmware([] {
    Start(kStart);  // reduced charging after a reset: trickle at 90 mA
    std::uint32_t now = Passes(kStart, 20);
    const std::uint32_t before = BAM_QueryCapacity();
    now -= kDay;
    SetClock(now);
    BAM_Background();
    EXPECT_EQ(BAM_QueryCapacity(), before);
    now = Passes(now, 10);
    EXPECT_EQ(BAM_QueryCapacity(), before + 900u);

    // A restart with the clock behind the last update: no self-discharge.
    const std::uint32_t kept = BAM_QueryCapacity();
    Start(now - 3600);
    EXPECT_EQ(BAM_QueryCapacity(), kept);
    // Forward again by a day: the integration step counts it once, limited
    // to the full capacity.
    now = now - 3600 + kDay;
    SetClock(now);
    BAM_Background();
    EXPECT_EQ(BAM_QueryCapacity(), std::min<std::uint32_t>(kept + 90u * kDay, 12'600'000u));
  });
}

// ---------------------------------------------------------------------------
// Charge integration and power events

TEST(BatteryIntegration, TenSecondsAtAThousandAddTenThousandOrSevenThousandInTheTopOffPhase) {
  RunInFirmware([] {
    Start(kStart);
    BAM_SetNormalCharging();
    std::uint32_t now = kStart;
    while (BAM_QueryChargeState() != BAM_FAST) now = Passes(now, 1);
    now = Passes(now, 10);  // to the next integration step
    ASSERT_EQ(bam_Controller().chargeSetting, 1000);
    std::uint32_t before = BAM_QueryCapacity();
    now = Passes(now, 10);
    EXPECT_EQ(BAM_QueryCapacity(), before + 10'000u);
    EXPECT_EQ(bam_Controller().topOffPhase, 0);

    BAM_SetCapacity(11'000'000);  // above 4/5 of the full capacity
    before = BAM_QueryCapacity();
    now = Passes(now, 10);
    EXPECT_EQ(bam_Controller().topOffPhase, 1);
    EXPECT_EQ(BAM_QueryCapacity(), before + 7'000u);
    EXPECT_EQ(DRV_BatteryStatus().current, 1000);
  });
}

// The integration alone (the controller would set a charge again).
TEST(BatteryIntegration, WithTheChargerOffTheLoadCurrentDrainsDownToZero) {
  RunInFirmware([] {
    Start(kStart);
    std::uint32_t now = Passes(kStart, 10);
    bam_Controller().chargeSetting = BAM_CHARGER_OFF;
    DRV_BatteryStatus().current = -450;
    const std::uint32_t before = BAM_QueryCapacity();
    SetClock(now += 10);
    bam_ChargeIntegration();
    EXPECT_EQ(BAM_QueryCapacity(), before - 4'500u);
    BAM_SetCapacity(1000);
    SetClock(now += 10);
    bam_ChargeIntegration();
    EXPECT_EQ(BAM_QueryCapacity(), 0u);
    EXPECT_EQ(BAM_QueryCapacityPercent(), 0);
  });
}

TEST(BatteryEvents, LowVoltageSetsBatteryLowEmptiesTheCounterAndSendsFourThenThree) {
  RunInFirmware([] {
    Start(kStart);
    std::uint32_t now = Passes(kStart, 1);
    EXPECT_THAT(gEvents, ElementsAre(1, 1));  // first pass, then the flag set
    gEvents.clear();
    DRV_BatteryStatus().voltage = 6200;
    now = Passes(now, 1);
    EXPECT_THAT(gEvents, ElementsAre(BAM_EVENT_BATTERY_LOW, BAM_EVENT_CAPACITY_UPDATED));
    EXPECT_EQ(BAM_QueryCapacity(), 0u);
    EXPECT_EQ(bam_Model().batteryLow, 1);
    DRV_BatteryStatus().voltage = 6201;
    gEvents.clear();
    Passes(now, 1);
    EXPECT_EQ(bam_Model().batteryLow, 0);  // above the limit on external power
    EXPECT_THAT(gEvents, ElementsAre());
  });
}

TEST(BatteryEvents, ExternalPowerRemovedAndBackAfterHalfAnHourAgesTheBattery) {
  RunInFirmware([] {
    Start(kStart);
    std::uint32_t now = Passes(kStart, 1);
    gEvents.clear();
    DRV_BatteryStatus().externalPower = 0;
    now = Passes(now, 1);
    EXPECT_THAT(gEvents, ElementsAre(BAM_EVENT_EXTERNAL_POWER_REMOVED));
    EXPECT_EQ(BAM_QueryExternalPower(), 0);
    now = Passes(now, 1800, 10);
    gEvents.clear();
    DRV_BatteryStatus().externalPower = 1;
    Passes(now, 1);
    EXPECT_THAT(gEvents, ElementsAre(BAM_EVENT_EXTERNAL_POWER_PRESENT));
    EXPECT_EQ(BAM_QueryExternalPower(), 1);
    EXPECT_EQ(bam_Model().fullCapacity, 12'600'000u - 7'200u);
  });
}

// ---------------------------------------------------------------------------
// Charge controller

struct ControllerCase {
  std::uint32_t state;
  std::int16_t voltage;
  std::int16_t temperature;
  std::uint8_t externalPower;
  std::uint8_t reducedCharging;
  std::uint32_t counter;
  std::uint32_t nextState;
  std::uint16_t chargeSetting;  // 0: none set by the step
};

constexpr std::uint32_t kQuarter = 3'150'000;
constexpr std::uint32_t kNearlyFull = 12'500'000;  // above 95 %

const std::vector<ControllerCase> kControllerCases = {
    // state         V     T    P  red counter      next              setting
    {BAM_IDLE,        7200, 20,  1, 1, kQuarter,    BAM_TRICKLE,      0},
    {BAM_IDLE,        7200, 20,  1, 0, kQuarter,    BAM_START_FAST,   0},
    {BAM_IDLE,        8000, 20,  1, 0, kQuarter,    BAM_START_FAST,   0},
    {BAM_IDLE,        8000, 20,  1, 0, kNearlyFull, BAM_TRICKLE,      0},
    {BAM_IDLE,        7200, 460, 1, 0, kQuarter,    BAM_TRICKLE,      0},
    {BAM_IDLE,        7200, 20,  0, 0, kQuarter,    BAM_IDLE,         BAM_CHARGER_OFF},
    {BAM_START_FAST,  7200, 20,  1, 0, kQuarter,    BAM_FAST,         1000},
    {BAM_START_FAST,  7200, 20,  1, 1, kQuarter,    BAM_FAST,         100},
    {BAM_FAST,        7200, 20,  1, 0, kQuarter,    BAM_FAST,         1000},
    {BAM_FAST,        7200, 501, 1, 0, kQuarter,    BAM_IDLE,         1000},
    {BAM_FAST,        7200, 20,  0, 0, kQuarter,    BAM_IDLE,         1000},
    {BAM_START_TOPOFF, 7200, 20, 1, 0, kQuarter,    BAM_TOPOFF,       350},
    {BAM_START_TOPOFF, 7200, 20, 1, 1, kQuarter,    BAM_TOPOFF,       100},
    {BAM_TOPOFF,      7200, -1,  1, 0, kQuarter,    BAM_IDLE,         350},
    {BAM_TRICKLE,     7200, 20,  1, 1, kQuarter,    BAM_TRICKLE,      90},
    {BAM_TRICKLE,     7200, 20,  1, 0, kQuarter,    BAM_IDLE,         90},
    {BAM_TRICKLE,     8000, 20,  1, 0, kNearlyFull, BAM_TRICKLE,      90},
    {BAM_TRICKLE,     7200, 20,  0, 1, kQuarter,    BAM_IDLE,         90},
    {BAM_TRICKLE,     7200, 501, 1, 1, kQuarter,    BAM_IDLE,         90},
    {7,               7200, 20,  1, 0, kQuarter,    BAM_IDLE,         0},
};

TEST(BatteryController, EachStateStepsToItsNextStateAndChargeSetting) {
  RunInFirmware([] {
    for (const ControllerCase& c : kControllerCases) {
      SCOPED_TRACE(testing::Message() << "state " << c.state << " V " << c.voltage << " T "
                                      << c.temperature << " P " << int{c.externalPower}
                                      << " reduced " << int{c.reducedCharging} << " counter "
                                      << c.counter);
      Start(kStart);
      DRV_BatteryStatus() = {c.temperature, c.voltage, c.externalPower, 450};
      bam_Model().reducedCharging = c.reducedCharging;
      bam_Model().chargeCounter = c.counter;
      bam_Controller().state = c.state;
      bam_Controller().chargeSetting = 0;
      bam_ControllerStep();
      EXPECT_EQ(bam_Controller().state, c.nextState);
      EXPECT_EQ(bam_Controller().chargeSetting, c.chargeSetting);
      if (c.chargeSetting != 0) {
        EXPECT_EQ(DRV_BatteryStatus().current, c.chargeSetting);
      }
    }
    // With external power and the battery below 10250 mV the idle step
    // takes the current away.
    Start(kStart);
    bam_Controller().state = BAM_IDLE;
    bam_ControllerStep();
    EXPECT_EQ(DRV_BatteryStatus().current, 0);
  });
}

// The fast charge at normal charging runs its full 6 h with the counter
// held at the full capacity, then 2 h of top-off, then trickle.
TEST(BatteryController, FastChargeEndsAfterSixHoursThenTopOffForTwoHoursThenTrickle) {
  RunInFirmware([] {
    Start(kStart);
    BAM_SetNormalCharging();
    std::uint32_t now = kStart;
    while (BAM_QueryChargeState() != BAM_FAST) now = Passes(now, 10, 10);
    // A charged battery reads 8 V, so the trickle charge holds at the end.
    DRV_BatteryStatus().voltage = 8000;
    const std::uint32_t fastStart = now;
    while (BAM_QueryChargeState() == BAM_FAST && now - fastStart < 7 * 3600) {
      now = Passes(now, 10, 10);
    }
    EXPECT_EQ(BAM_QueryChargeState(), BAM_START_TOPOFF);
    EXPECT_NEAR(static_cast<double>(now - fastStart), 21600.0, 20.0);
    EXPECT_EQ(BAM_QueryCapacity(), 12'600'000u);
    EXPECT_EQ(BAM_QueryCapacityPercent(), 100);
    const std::uint32_t topOffStart = now;
    while ((BAM_QueryChargeState() == BAM_START_TOPOFF || BAM_QueryChargeState() == BAM_TOPOFF) &&
           now - topOffStart < 3 * 3600) {
      now = Passes(now, 10, 10);
    }
    EXPECT_EQ(BAM_QueryChargeState(), BAM_TRICKLE);
    EXPECT_NEAR(static_cast<double>(now - topOffStart), 7200.0, 20.0);
    Passes(now, 10, 10);
    EXPECT_EQ(BAM_QueryChargeState(), BAM_TRICKLE);
    EXPECT_EQ(bam_Controller().chargeSetting, 90);
  });
}

// Outside the temperature window (above 50 degrees, at 0 degrees and
// below) the charge stops: the counter holds, and the charge state is not
// entered again until the temperature is back.
struct WindowCase {
  std::uint32_t chargeState;  // the state the temperature leaves
  std::uint8_t reducedCharging;  // set once the state is reached
  std::int16_t temperature;
  std::uint32_t stateBack;  // once the temperature is back
};

constexpr WindowCase kWindowCases[] = {
    {BAM_FAST, 0, 510, BAM_FAST},       {BAM_FAST, 0, -50, BAM_FAST},
    {BAM_FAST, 0, -1, BAM_FAST},        {BAM_FAST, 1, 510, BAM_TRICKLE},
    {BAM_TRICKLE, 1, 510, BAM_TRICKLE}, {BAM_TRICKLE, 1, -50, BAM_TRICKLE},
};

TEST(BatteryController, OutsideTheTemperatureWindowTheChargeStopsUntilItIsBack) {
  for (const WindowCase& c : kWindowCases) {
    SCOPED_TRACE(testing::Message() << "state " << c.chargeState << " reduced "
                                    << int{c.reducedCharging} << " T " << c.temperature);
    RunInFirmware([&c] {
      Start(kStart);
      // The first start reduces the charging (a trickle charge); the
      // standby's normal charging starts the fast charge.
      if (c.chargeState == BAM_FAST) BAM_SetNormalCharging();
      std::uint32_t now = kStart;
      for (int i = 0; i < 100 && BAM_QueryChargeState() != c.chargeState; ++i) {
        now = Passes(now, 10, 10);
      }
      ASSERT_EQ(BAM_QueryChargeState(), c.chargeState);
      if (c.reducedCharging) BAM_SetReducedCharging();
      DRV_BatteryStatus().temperature = c.temperature;
      now = Passes(now, 20, 10);
      const std::uint32_t counter = BAM_QueryCapacity();
      now = Passes(now, 3600, 10);
      EXPECT_EQ(BAM_QueryChargeState(), BAM_IDLE);
      EXPECT_EQ(BAM_QueryCapacity(), counter);
      EXPECT_EQ(bam_Controller().chargeSetting, BAM_CHARGER_OFF);
      EXPECT_EQ(DRV_BatteryStatus().current, 0);
      // Back in the window the charge goes on.
      DRV_BatteryStatus().temperature = 200;
      Passes(now, 60, 10);
      EXPECT_EQ(BAM_QueryChargeState(), c.stateBack);
      EXPECT_GT(BAM_QueryCapacity(), counter);
    });
  }
}

// The longest fast charge by the charging in force: 6 h, or 15 h with
// reduced charging, also when a measurement starts during the charge.
struct FastChargeTimeCase {
  const char* label;
  bool reducedAfterStart;
  double hours;
};

constexpr FastChargeTimeCase kFastChargeTimeCases[] = {
    {"normal", false, 6.0},
    {"reduced once the charge runs", true, 15.0},
};

TEST(BatteryController, TheFastChargeRunsForTheTimeOfItsCharging) {
  for (const FastChargeTimeCase& c : kFastChargeTimeCases) {
    SCOPED_TRACE(c.label);
    RunInFirmware([&c] {
      Start(kStart);
      BAM_SetNormalCharging();
      std::uint32_t now = kStart;
      while (BAM_QueryChargeState() != BAM_FAST) now = Passes(now, 10, 10);
      const std::uint32_t fastStart = now;
      if (c.reducedAfterStart) BAM_SetReducedCharging();
      while (BAM_QueryChargeState() == BAM_FAST && now - fastStart < 16 * 3600) {
        now = Passes(now, 60, 60);
      }
      EXPECT_EQ(BAM_QueryChargeState(), BAM_START_TOPOFF);
      EXPECT_NEAR((now - fastStart) / 3600.0, c.hours, 0.05);
    });
  }
}

struct RiseCase {
  std::int16_t stepPerMinute;  // temperature added after each minute's average
  bool ends;
};

void PrintTo(const RiseCase& rise, std::ostream* os) {
  *os << rise.stepPerMinute << (rise.ends ? " ends" : " goes on");
}

class TemperatureRise : public testing::TestWithParam<RiseCase> {};

// A rise of 12 tenths between the averages of minute 1 and minute 3 ends
// the fast charge at the full capacity; 11 do not.
TEST_P(TemperatureRise, EndsTheFastChargeFromTwelveTenthsBetweenMinuteOneAndThree) {
  const RiseCase rise = GetParam();
  RunInFirmware([rise] {
    Start(kStart);
    BAM_SetNormalCharging();
    std::uint32_t now = kStart;
    while (BAM_QueryChargeState() != BAM_FAST) now = Passes(now, 1);
    int averages = 0;
    std::uint8_t lastCount = bam_Rise().count;
    while (averages < 3 && BAM_QueryChargeState() == BAM_FAST) {
      // Minute 1 at 20.0 degrees, then the step; the last minute gets the
      // rest, so its average is minute 1 plus 2 x step (+1 for 11 tenths).
      const int extra = (averages == 2 && !rise.ends) ? -1 : 0;
      DRV_BatteryStatus().temperature =
          static_cast<std::int16_t>(200 + averages * rise.stepPerMinute + extra);
      now = Passes(now, 1);
      if (bam_Rise().count == 0 && lastCount == 9) ++averages;
      lastCount = bam_Rise().count;
    }
    if (rise.ends) {
      EXPECT_EQ(averages, 3);
      EXPECT_EQ(BAM_QueryChargeState(), BAM_START_TOPOFF);
      EXPECT_EQ(BAM_QueryCapacity(), 12'600'000u);
    } else {
      EXPECT_EQ(BAM_QueryChargeState(), BAM_FAST);
      EXPECT_LT(BAM_QueryCapacity(), 12'600'000u);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Battery, TemperatureRise,
                         testing::Values(RiseCase{6, true}, RiseCase{6, false}),
                         [](const testing::TestParamInfo<RiseCase>& info) {
                           return info.param.ends ? std::string("TwelveTenthsEnd")
                                                  : std::string("ElevenTenthsGoOn");
                         });

TEST(BatteryReference, IsOldAfterEightyNineDaysAndNotWithTheClockSetBack) {
  RunInFirmware([] {
    Start(kStart);
    BAM_SetReferenceTime(LIB_TimeMake(kStart, 0));
    SetClock(kStart + 7'689'600);
    EXPECT_FALSE(BAM_IsReferenceOld());
    SetClock(kStart + 7'689'601);
    EXPECT_TRUE(BAM_IsReferenceOld());
    SetClock(kStart - 10);
    EXPECT_FALSE(BAM_IsReferenceOld());
  });
}

}  // namespace
