// mbb_pwrs_test.cpp - the power-sensor block: unit offsets of the
// power-sensor object, averaging depth by time mode, and the sampler and
// callbacks it programs into the sweep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "imm.h"
#include "mbb.h"
#include "mbb_pwrs.h"
#include "mbb_results_testing.h"
#include "mmm.h"

namespace {

// Runs the statement in a child process and expects exit status 1 with the text on stderr, so a
// failed assertion does not end the test program and what the statement changes stays in the
// child.
#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

using mbb_test::gSac;
using mbb_test::ProducerLock;

class MbbPowerSensor : public mbb_test::Boot {};

TEST_F(MbbPowerSensor, PowerSensorUnitOffsetsFollowTheUnit) {
  Start([] {
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    MMM_SetPowerSensorDob(hSensor);
    MBB_Create(BB_PWRS);
    struct Case {
      std::int32_t unit;
      double offset;
      double reference;
      LIB_LEVEL unitOffset;
    };
    // In dBm the offset passes straight through; in watts 30 dB is taken off to get from dBm to
    // dBW, so 10 becomes -20. In dB the expected value is the reference with its sign turned, -5
    // to 5, and the offset of 3 shows up only in the scale reference.
    const Case kCases[] = {
        {MBB_PWRS_UNIT_DBM, 10.0, 0.0, static_cast<LIB_LEVEL>(10.0 * FACTOR_DB)},
        {MBB_PWRS_UNIT_W, 10.0, 0.0, static_cast<LIB_LEVEL>((10.0 - 30.0) * FACTOR_DB)},
        {MBB_PWRS_UNIT_DB, 3.0, -5.0, static_cast<LIB_LEVEL>(5.0 * FACTOR_DB)},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.unit);
      MBB_pwrsSetUnit(c.unit);
      MBB_pwrsSetOffset(c.offset);
      MBB_pwrsSetReference(c.reference);
      MBB_RunHandler(BB_PWRS, MBB_SLOT_PUBLISH);
      ProducerLock lock(hSensor);
      EXPECT_EQ(DOB_PwrsQueryUnit(hSensor), c.unit);
      EXPECT_EQ(DOB_PwrsQueryUnitOffset(hSensor), c.unitOffset);
      EXPECT_EQ(DOB_PwrsQueryScaleReference(hSensor), static_cast<float>(c.offset));
    }
    MBB_pwrsSetUnit(MBB_UNIT_DB_MV);
    // The setter has just taken this unit without complaint; the publish handler is what rejects
    // it.
    EXPECT_ASSERTION(MBB_RunHandler(BB_PWRS, MBB_SLOT_PUBLISH), "invalid unit");
  });
}

TEST_F(MbbPowerSensor, PowerSensorHoldAndBuildProgramTheSampler) {
  Start([] {
    const DOB_HANDLE hSensor = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    MMM_SetPowerSensorDob(hSensor);
    MBB_Create(BB_PWRS);
    // No setter has run yet, so the first hold shows the block's defaults: 1.5 GHz and time mode
    // 1.
    MBB_RunHandler(BB_PWRS, MBB_SLOT_HOLD);
    EXPECT_EQ(gSac.powerSamplerFrequency, 1500000000.0);
    EXPECT_EQ(gSac.powerSamplerMode, 1);
    MBB_pwrsSetFrequency(900e6);
    MBB_pwrsSetTimeMode(2);
    MBB_RunHandler(BB_PWRS, MBB_SLOT_HOLD);
    EXPECT_EQ(gSac.powerSamplerFrequency, 900e6);
    EXPECT_EQ(gSac.powerSamplerMode, 2);

    {
      ProducerLock lock(hSensor);
      DOB_PwrsSetBarLevel(hSensor, -12.5f);
    }
    // The getter returns what was written into the registered sensor object; -12.5 is exact in
    // binary, so no tolerance is needed.
    EXPECT_EQ(MBB_pwrsGetBarLevel(), -12.5f);
    MBB_RunHandler(BB_PWRS, MBB_SLOT_BUILD);
    EXPECT_EQ(gSac.input, MBB_INPUT_POWERSENSOR);
    EXPECT_EQ(gSac.powerSamplerEnable, 1);
    EXPECT_EQ(gSac.powerResultProc, &IMM_HandlePowerResult);
    EXPECT_EQ(gSac.powerZeroProc, &IMM_HandlePowerZeroed);
    EXPECT_EQ(gSac.powerErrorProc, &IMM_HandlePowerError);
    EXPECT_EQ(MBB_pwrsGetBarLevel(), 1e33f);  // the build resets the reading
    {
      ProducerLock lock(hSensor);
      EXPECT_EQ(DOB_PwrsQueryLevel(hSensor), INT32_MAX);
    }
    // Zeroing reaches the engine from the call itself, with no handler run in between.
    MBB_pwrsStartZeroing();
    EXPECT_EQ(gSac.zeroings, 1);

    MBB_pwrsSetTimeMode(3);
    EXPECT_ASSERTION(MBB_RunHandler(BB_PWRS, MBB_SLOT_HOLD), "wrong parameter");
  });
}

}  // namespace
