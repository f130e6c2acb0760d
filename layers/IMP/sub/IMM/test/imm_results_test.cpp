// imm_results_test.cpp - the sweep's other results: counted frequency,
// power-sensor readings and the callbacks result handling forwards.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "imm.h"
#include "imm_testing.h"

namespace {

using imm_testing::ConsumerLock;

// Calls the handlers directly and checks what they leave in the data objects or which callbacks
// they reach. The two object tests run inside the fixture's Start() and count dispatches in slot
// 0, because consumers must hear of each result exactly once. The callback and mode tests work on
// the shared state alone, so the callback test ends by setting its callbacks back to null.
class ImmResults : public imm_testing::Boot {};

// Keeps the bit pattern instead of converting the number, matching the handler's own bit_cast:
// 1.0f becomes 0x3F800000, not 1.
std::int32_t Bits(float watts) { return std::bit_cast<std::int32_t>(watts); }

TEST_F(ImmResults, PowerSensorReadingsBecomeDbmLevels) {
  Start([] {
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    IMM_SetPowerSensorDob(hSensor);
    imm_testing::CountDispatches(hSensor, 0);
    struct Case {
      const char* name;
      std::uint8_t valid;
      std::int32_t reading;
      LIB_LEVEL level;
      float bar;
    };
    // 1 W gives 10 * log10(1) + 30 = 30 dBm, scaled by 58054.9012 per dB. 0 W must bypass the
    // logarithm, which would be minus infinity.
    const Case kCases[] = {
        {"1 mW", 1, Bits(1e-3f), 0, 0.0f},
        {"-1 mW: the magnitude", 1, Bits(-1e-3f), 0, 0.0f},
        {"1 W", 1, Bits(1.0f), static_cast<LIB_LEVEL>(30.0 * 58054.9012), 30.0f},
        {"0 W: the bottom of the scale", 1, Bits(0.0f), static_cast<LIB_LEVEL>(-80.0 * 58054.9012),
         -80.0f},
        {"1e-12 W: the bottom as well", 1, Bits(1e-12f), static_cast<LIB_LEVEL>(-80.0 * 58054.9012),
         -80.0f},
        {"not valid: no value", 0, Bits(1e-3f), INT32_MAX, 1e33f},
        {"not a number: no value", 1, std::bit_cast<std::int32_t>(0x7FC00000u), INT32_MAX, 1e33f},
        {"infinite: no value", 1, std::bit_cast<std::int32_t>(0x7F800000u), INT32_MAX, 1e33f},
    };
    DOB_SetFiltering(0);
    int dispatches = 0;
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      IMM_HandlePowerResult(c.valid, c.reading);
      // An unusable reading is dispatched as well, so viewers learn that the value is gone.
      EXPECT_EQ(imm_testing::gDispatches[0], ++dispatches);
      ConsumerLock lock(hSensor);
      EXPECT_NEAR(DOB_PwrsQueryLevel(hSensor), c.level, 2);
      // The tolerance grows with the value: about 0.003 at 30 dBm, and wide enough for 1e33 held
      // as a float.
      EXPECT_NEAR(DOB_PwrsQueryBarLevel(hSensor), c.bar, 1e-4 * (1.0 + std::fabs(c.bar)));
      // The flag is 1 even without a usable reading; only INT32_MAX and 1e33 tell the two apart.
      EXPECT_EQ(DOB_QueryStatusFlag(hSensor), 1);
    }
  });
}

TEST_F(ImmResults, AFailedCountShowsNoFrequencyAndSetsTheStatusFlag) {
  Start([] {
    const DOB_HANDLE hMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    // Without a marker object the count goes nowhere.
    IMM_HandleFreqCount(1e6, 0);
    IMM_SetMarkerDob(hMarker);
    imm_testing::CountDispatches(hMarker, 0);
    IMM_HandleFreqCount(123456789.5, 0);
    {
      // The inner scope ends the consumer lock before the next count takes the producer lock on
      // the same object.
      ConsumerLock lock(hMarker);
      EXPECT_EQ(DOB_MrkQueryCountFrequency(hMarker), 123456789.5);
      EXPECT_EQ(DOB_QueryStatusFlag(hMarker), 0);
    }
    IMM_HandleFreqCount(5e6, 1);
    ConsumerLock lock(hMarker);
    // The 5 MHz passed in is discarded in favour of DOB_MRK_NO_COUNT.
    EXPECT_EQ(DOB_MrkQueryCountFrequency(hMarker), 1e33);
    EXPECT_EQ(DOB_QueryStatusFlag(hMarker), 1);
    EXPECT_EQ(imm_testing::gDispatches[0], 2);
  });
}

std::int32_t gCalls = 0;
std::int32_t gCode = 0;

TEST(ImmCallbacks, SweepEndZeroingAndErrorsReachTheirCallbacksWhenSet) {
  gCalls = 0;
  gCode = 0;
  // With no callbacks set, these three calls must return without effect.
  IMM_HandleSweepListEnd();
  IMM_HandlePowerZeroed();
  IMM_HandlePowerError(0x0203);
  // Steps of 1 and 10 keep the callbacks distinguishable: 11 means one call of each.
  IMM_SetSweepEndCallback([] { gCalls += 1; });
  IMM_SetZeroingCallback([] { gCalls += 10; });
  IMM_SetErrorCallback([](std::int32_t code) { gCode = code; });
  IMM_HandleSweepListEnd();
  IMM_HandlePowerZeroed();
  IMM_HandlePowerError(0x0203);
  EXPECT_EQ(gCalls, 11);
  EXPECT_EQ(gCode, 0x0203);
  IMM_SetSweepEndCallback(nullptr);
  IMM_HandleSweepListEnd();
  EXPECT_EQ(gCalls, 11);
  IMM_SetZeroingCallback(nullptr);
  IMM_SetErrorCallback(nullptr);
}

TEST(ImmState, TheDistanceToFaultModes) {
  for (std::int32_t mode = 0; mode <= 8; ++mode) {
    IMM_SetInstrumentMode(mode);
    // Plain numbers instead of the enum names make a renumbered mode fail here.
    const bool dtf = (mode == 2) || (mode == 3) || (mode >= 6);
    EXPECT_EQ(IMM_IsDtfMode(), dtf) << mode;
  }
}

}  // namespace
