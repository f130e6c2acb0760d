// sac_pow_test.cpp - power-sensor subsweeps end to end on the virtual clock:
// the sweep task, the power-sensor protocol and the simulated sensor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "cti.h"
#include "dob.h"
#include "firmware_boot.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "drv_uart.h"
#include "hal_subs.h"
#include "ibb_corr.h"
#include "idb.h"
#include "idh.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "lib_time.h"
#include "psp.h"
#include "sac.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace {

struct PowerRecord {
  std::vector<std::pair<std::uint8_t, std::int32_t>> results;
  std::vector<std::uint16_t> errors;
  int zeroed = 0;
};
PowerRecord gPower;
std::function<void()> gBody;
bool gBodyDone = false;

void OnResult(std::uint8_t valid, std::int32_t reading) { gPower.results.emplace_back(valid, reading); }
void OnError(std::uint16_t errorWord) { gPower.errors.push_back(errorWord); }
void OnZero() { ++gPower.zeroed; }

void BodyTask(std::uint32_t, std::uint32_t) {
  gBody();
  gBodyDone = true;
}

void StartBodyTask() {
  ITM_CreateNormalTask(16384, 11, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

void RunInFirmware(std::function<void()> body) {
  krn_testing::TemporaryRoot root;
  gPower = PowerRecord{};
  gBody = std::move(body);
  gBodyDone = false;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot({BootPart::kServices, BootPart::kDataObjects,
                                  BootPart::kCalibrationObject, BootPart::kClock, BootPart::kBoardServices,
                                  BootPart::kMeasurementDrivers, BootPart::kUart,
                                  BootPart::kSerialService, BootPart::kComPorts,
                                  BootPart::kSweepEngine, BootPart::kPowerSensor},
                                 StartBodyTask);
  EXPECT_TRUE(boot.Kernel().RunUntil([] { return gBodyDone; }, 3600000));
}

bool WaitFor(const std::function<bool()>& condition, UNSIGNED maxTicks) {
  for (UNSIGNED t = 0; t < maxTicks; ++t) {
    if (condition()) return true;
    KRN_Sleep(1);
  }
  return condition();
}

// A power-sensor sweep as the instrument control sets it up for the
// power-sensor measurement mode, running until stopped.
void StartPowerSweep(double frequency, std::int32_t mode) {
  DRV_SimSelectType(DRV_SIM_POWER_SENSOR);
  const SAC_HANDLE h = SAC_CreateSweep();
  SAC_ClearSweepList();
  SAC_AddSweepToList(h);
  SAC_SetInput(h, INPUTSOURCE_POWERSENSOR);
  SAC_SetPowerSamplerEnable(h, 1);
  SAC_SetPowerResultProc(h, OnResult);
  SAC_SetPowerZeroProc(h, OnZero);
  SAC_SetPowerErrorProc(h, OnError);
  SAC_SetPowerSamplerFrequency(h, frequency);
  SAC_SetPowerSamplerMode(h, mode);
  SAC_CheckSweep(h);
  SAC_SetNrOfSweeps(0);
  SAC_StartSweepList();
}

double Dbm(std::int32_t reading) {
  float watts = 0.0f;
  std::memcpy(&watts, &reading, sizeof watts);
  return 10.0 * std::log10(watts) + 30.0;
}

TEST(SacPowerSensor, TheSimulatedSensorIsMeasuredThroughAPowerSensorSubsweep) {
  RunInFirmware([] {
    DRV_SimSeedRandom(11);
    StartPowerSweep(1.0e9, PSP_MEAS_TIME_FIXED);
    EXPECT_TRUE(WaitFor([] { return DRV_GetMeasMode() == DRV_MEAS_MODE_POWER_SENSOR; }, 5));
    ASSERT_TRUE(WaitFor([] { return gPower.results.size() >= 4; }, 30000));
    EXPECT_TRUE(gPower.errors.empty());
    EXPECT_TRUE(PSP_IsRunning());
    for (const auto& [valid, reading] : gPower.results) {
      EXPECT_EQ(valid, 1);
      // About -10 dBm: a level offset of -10.68 to -9.70 dB and a spread of
      // at most 0.775 dB with sixteen averages.
      EXPECT_GT(Dbm(reading), -11.46);
      EXPECT_LT(Dbm(reading), -8.92);
    }
    // Zeroing runs between two measurements and the readings go on.
    SAC_ZeroPowerSensor();
    ASSERT_TRUE(WaitFor([] { return gPower.zeroed == 1; }, 2000));
    const std::size_t before = gPower.results.size();
    ASSERT_TRUE(WaitFor([before] { return gPower.results.size() > before; }, 5000));
    // A stop switches the sensor off and releases the protocol.
    SAC_StopSweepList();
    EXPECT_FALSE(PSP_IsRunning());
    EXPECT_EQ(DRV_GetMeasMode(), DRV_MEAS_MODE_OFF);
    EXPECT_TRUE(gPower.errors.empty());
  });
}

TEST(SacPowerSensor, ZeroingBeforeTheSensorIsDetectedReportsNoSensor) {
  RunInFirmware([] {
    StartPowerSweep(1.0e9, PSP_MEAS_TIME_SHORT);
    SAC_ZeroPowerSensor();  // the simulated sensor connects only after 50 ticks
    ASSERT_TRUE(WaitFor([] { return !gPower.errors.empty(); }, 100));
    EXPECT_EQ(gPower.errors, std::vector<std::uint16_t>{0x0200});
    ASSERT_TRUE(WaitFor([] { return !gPower.results.empty(); }, 30000));
    SAC_StopSweepList();
  });
}

TEST(SacPowerSensor, HoldKeepsTheProtocolAndASensorRestartWaitsAfterSwitchingOff) {
  RunInFirmware([] {
    StartPowerSweep(1.0e9, PSP_MEAS_TIME_FIXED);
    ASSERT_TRUE(WaitFor([] { return !gPower.results.empty(); }, 30000));
    SAC_HoldSweep();
    EXPECT_TRUE(PSP_IsRunning());
    const std::size_t held = gPower.results.size();
    KRN_Sleep(200);
    // Readings stay with the protocol meanwhile; the continue picks the
    // protocol up where it was.
    SAC_ContinueSweep();
    ASSERT_TRUE(WaitFor([held] { return gPower.results.size() > held; }, 5000));
    SAC_StopSweepList();
    EXPECT_EQ(DRV_GetMeasMode(), DRV_MEAS_MODE_OFF);
    // A new start within 0.2 s of switching off waits before the sensor
    // is switched on again.
    const UNSIGNED stopped = KRN_RetrieveClock();
    SAC_StartSweepList();
    ASSERT_TRUE(WaitFor([] { return DRV_GetMeasMode() == DRV_MEAS_MODE_POWER_SENSOR; }, 100));
    EXPECT_GE(KRN_RetrieveClock() - stopped, 10u);
    SAC_StopSweepList();
    EXPECT_TRUE(gPower.errors.empty());
  });
}

// A clock set back by a year after the sensor went off moves the calendar,
// not the earliest restart: it still comes after the pause.
TEST(SacPowerSensor, ARestartAfterTheClockWasSetBackWaitsNoLongerThanThePause) {
  constexpr std::uint32_t kYear = 365u * 86400u;
  RunInFirmware([] {
    LIB_SetSystemTime(LIB_TimeMake(31u * kYear, 0));
    StartPowerSweep(1.0e9, PSP_MEAS_TIME_FIXED);
    ASSERT_TRUE(WaitFor([] { return !gPower.results.empty(); }, 30000));
    SAC_StopSweepList();
    EXPECT_EQ(DRV_GetMeasMode(), DRV_MEAS_MODE_OFF);
    LIB_SetSystemTime(LIB_TimeMake(30u * kYear, 0));
    const UNSIGNED stopped = KRN_RetrieveClock();
    SAC_StartSweepList();
    ASSERT_TRUE(WaitFor([] { return DRV_GetMeasMode() == DRV_MEAS_MODE_POWER_SENSOR; }, 100));
    EXPECT_GE(KRN_RetrieveClock() - stopped, 10u);
    SAC_StopSweepList();
  });
}

TEST(SacPowerSensor, ASensorFallingSilentEndsTheSubsweepAndTheNextRoundStartsAfresh) {
  RunInFirmware([] {
    StartPowerSweep(1.0e9, PSP_MEAS_TIME_SHORT);
    ASSERT_TRUE(WaitFor([] { return !gPower.results.empty(); }, 30000));
    // The sensor stops answering, as if unplugged.
    DRV_SimStopPowerSensor();
    ASSERT_TRUE(WaitFor([] { return !gPower.errors.empty(); }, 1000));
    EXPECT_EQ(gPower.errors, std::vector<std::uint16_t>{0x0100});  // no answer
    ASSERT_FALSE(gPower.results.empty());
    EXPECT_EQ(gPower.results.back(), (std::pair<std::uint8_t, std::int32_t>{0, 0}));
    EXPECT_FALSE(PSP_IsRunning());
    // The list goes on: the next power-sensor subsweep switches the sensor
    // on again and measures.
    const std::size_t before = gPower.results.size();
    ASSERT_TRUE(WaitFor([before] { return gPower.results.size() > before; }, 30000));
    EXPECT_EQ(gPower.results.back().first, 1);
    EXPECT_EQ(gPower.errors.size(), 1u);
    SAC_StopSweepList();
  });
}

}  // namespace
