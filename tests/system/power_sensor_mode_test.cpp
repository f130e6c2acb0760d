// power_sensor_mode_test.cpp - the power-sensor measurement in a whole
// firmware on the virtual clock: the simulated sensor answers the sensor
// protocol, the mode's object holds its reading, zeroing runs on the action
// reports as the power-sensor screen sends them, and sensor errors reach the
// error report and callback.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app_boot.h"
#include "apl.h"
#include "dob.h"
#include "drv_sim.h"
#include "idh.h"
#include "imc.h"
#include "lib_level.h"

namespace {

// The simulated sensor's level offset lies within -10.68 .. -9.70 dB; with
// the normal measurement time each reading deviates by at most 31 x 0.05 dB.
constexpr double kLowestDbm = -10.7 - 1.55;
constexpr double kHighestDbm = -9.7 + 1.55;
constexpr std::int32_t kNoAnswer = 0x0100;

std::vector<std::int32_t> sCallbackCodes;
void RecordError(std::int32_t code) { sCallbackCodes.push_back(code); }

// The averaged reading of the live object in dBm; none: INT32_MAX.
LIB_LEVEL Reading() {
  const DOB_HANDLE hSensor = IMC_GetPowerSensorDob();
  IDH_ConsumerLockDataObject(hSensor);
  const LIB_LEVEL level = DOB_PwrsQueryLevel(hSensor);
  IDH_ConsumerUnlockDataObject(hSensor);
  return level;
}

class PowerSensorMode : public app_test::AppBoot {
 protected:
  void SetUp() override {
    AppBoot::SetUp();
    sCallbackCodes.clear();
    Boot(true);
    ASSERT_TRUE(PressOnOff(APL_STATE_ON));
    Call([] { IMC_SetPowerSensorErrorCallback(RecordError); });
    EnterAndMeasure();
  }

  void EnterAndMeasure() {
    Call([] { IMC_msSetMeasurementType(MEASUREMENT_PWS); });
    ASSERT_TRUE(WaitForReading());
  }

  // Runs until the object holds a reading (the sensor connects after about
  // a second, then the protocol sets it up).
  bool WaitForReading() {
    bool measured = false;
    for (int i = 0; i < 30 && !measured; ++i) {
      Kernel().RunFor(1000);
      Call([&measured] { measured = Reading() != INT32_MAX; });
    }
    return measured;
  }

  // The simulated sensor stops answering, as if unplugged.
  void WithholdAnswers() {
    Call([] { DRV_SimStopPowerSensor(); });
    ASSERT_TRUE(Kernel().RunUntil([] { return IMC_GetPowerSensorError() != 0; }, 10000));
    Settle();
  }
};

TEST_F(PowerSensorMode, TheObjectReadsTheSimulatedSensorAtAboutMinusTenDbm) {
  double dbm = 0.0;
  Call([&dbm] { dbm = Reading() / FACTOR_DB; });
  EXPECT_GE(dbm, kLowestDbm);
  EXPECT_LE(dbm, kHighestDbm);
  EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 0);
  EXPECT_TRUE(sCallbackCodes.empty()) << sCallbackCodes[0] << " " << IMC_GetPowerSensorError();
}

TEST_F(PowerSensorMode, ZeroingEndsWithTheZeroResultSet) {
  Call([] { IMC_msStartPowerSensorZeroing(); });
  EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 0);
  ASSERT_TRUE(Kernel().RunUntil([] { return IMC_IsPowerSensorZeroOk() == 1; }, 20000));
  EXPECT_EQ(IMC_GetPowerSensorError(), 0);
}

TEST_F(PowerSensorMode, ZeroingAbortedBeforeItsEndLeavesTheZeroResultCleared) {
  Call([] { IMC_msStartPowerSensorZeroing(); });
  Call([] { IMC_msAbortPowerSensorZeroing(); });
  Kernel().RunFor(10000);
  EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 0);
}

TEST_F(PowerSensorMode, ASensorErrorIsReportedWithItsCodeAndCalledBackOutsideAZeroing) {
  WithholdAnswers();
  EXPECT_EQ(IMC_GetPowerSensorError(), kNoAnswer);
  EXPECT_EQ(sCallbackCodes, std::vector<std::int32_t>{kNoAnswer});
}

TEST_F(PowerSensorMode, ASensorErrorDuringAZeroingEndsItWithoutTheCallback) {
  // The sensor falls silent just as the zeroing starts: the zeroing ends
  // with the error (a sensor stopped during its zeroing would finish it).
  Call([] {
    DRV_SimStopPowerSensor();
    IMC_msStartPowerSensorZeroing();
  });
  ASSERT_TRUE(Kernel().RunUntil([] { return IMC_GetPowerSensorError() != 0; }, 10000));
  Settle();
  EXPECT_EQ(IMC_IsPowerSensorZeroOk(), 0);
  EXPECT_TRUE(sCallbackCodes.empty());
}

TEST_F(PowerSensorMode, LeavingForChannelPowerOpensItOnTheSensorFrequency) {
  // Near the top of the band: a centre set before the span narrows would
  // be held back by the spectrum's wide span.
  Call([] { IMC_msSetMeasurementType(MEASUREMENT_SPA); });
  Call([] { IMC_msSetSpan(3e9); });
  EnterAndMeasure();
  Call([] { IMC_msSetPowerSensorFreq(2.9e9); });
  Call([] { IMC_msSetMeasurementType(MEASUREMENT_CHP); });
  Kernel().RunFor(2000);
  EXPECT_EQ(IMC_fcGetMeasurementType(), MEASUREMENT_CHP);
  EXPECT_NEAR(IMC_msGetCenterFreq(), 2.9e9, 10.0);
}

}  // namespace
