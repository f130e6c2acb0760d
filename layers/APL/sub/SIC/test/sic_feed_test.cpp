// sic_feed_test.cpp - service paths into the measurement that the live
// state may not take: a sweep feed (GW) with levels beyond the processing
// chain's reach, and the calibration steps that set the centre frequency
// or the span (CL 1004, 1012) in a measurement without a frequency axis,
// and the span where the cable length sets it (the distance display).
// Each is answered "2" and the instrument sweeps on. The EEPROM dump
// (CL 1099) with the front end off is answered "1".
#include <gtest/gtest.h>

#include <string>

#include "cpl.h"
#include "imc_manager.h"
#include "imc_frequency.h"
#include "imc_settings.h"
#include "lib_level.h"
#include "sic_line_testing.h"
#include "sic_service_local.h"

namespace {

// The reach of a feed level: 300 dB either way.
const int kLimit = static_cast<int>(300 * FACTOR_DB);

struct Group {
  long long sample, peakMax, peakMin, rmsCount;
  std::string rmsPower;
};

std::string Line(const Group& odd) {
  const auto text = [](const Group& g) {
    return std::to_string(g.sample) + "," + std::to_string(g.peakMax) + "," +
           std::to_string(g.peakMin) + "," + std::to_string(g.rmsCount) + "," + g.rmsPower;
  };
  const Group plain{100000, 100000, 100000, 1, "1e10"};
  std::string line = "GW\r1,";
  for (int i = 0; i < 301; ++i) {
    if (i > 0) line += ",";
    line += text(i == 150 ? odd : plain);
  }
  return line + "\r";
}

class SicFeed : public sic_test::RemoteLine {
 protected:
  // A few sweeps with each detector; the instrument still answers.
  void SweepWithEveryDetector(const char* name) {
    for (const std::int32_t detector :
         {DETECTOR_RMS, DETECTOR_AUTO_PEAK, DETECTOR_SAMPLE, DETECTOR_MAX_PEAK}) {
      mUi->Call([detector] { IMC_msSetDetector(detector); });
      mUi->Advance(1500);
      ASSERT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r") << name << ", detector " << detector;
    }
  }
};

TEST_F(SicFeed, LevelsBeyondTheChainsReachAreRefusedBeforeAnythingIsLoaded) {
  const struct {
    const char* name;
    Group odd;
  } cases[] = {
      {"a peak of 30000000", {100000, 30000000, 100000, 1, "1e10"}},
      {"a sample just above the reach", {kLimit + 1LL, 100000, 100000, 1, "1e10"}},
      {"a minimum just below the reach", {100000, 100000, -kLimit - 1LL, 1, "1e10"}},
      {"a maximum far below", {100000, -2000000000, 100000, 1, "1e10"}},
      {"an RMS power of 1e38", {100000, 100000, 100000, 1, "1e38"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Exchange(Line(c.odd), 2), "0\r2\r") << c.name;
    EXPECT_EQ(Exchange("ST\r", 2), "0\r" + std::to_string(CPL_ERR_DATA_OUT_OF_RANGE) + "\r")
        << c.name;
    SweepWithEveryDetector(c.name);
  }
}

TEST_F(SicFeed, LevelsAtTheReachAreLoadedAndSwept) {
  const Group atTheReach{kLimit, kLimit, -kLimit, 1, "1e10"};
  EXPECT_EQ(Exchange(Line(atTheReach), 2), "0\r0\r");
  SweepWithEveryDetector("at the reach");
  const Group below{-kLimit, -kLimit, -kLimit, 0, "0"};
  EXPECT_EQ(Exchange(Line(below), 2), "0\r0\r");
  SweepWithEveryDetector("below");
}

TEST_F(SicFeed, LevelsAtTheReachAreSweptByEveryMeasurementWithASweep) {
  for (const Group& reach : {Group{kLimit, kLimit, kLimit, 1, "1e10"},
                             Group{-kLimit, -kLimit, -kLimit, 0, "0"}}) {
    EXPECT_EQ(Exchange(Line(reach), 2), "0\r0\r");
    for (const std::int32_t type :
         {MEASUREMENT_TRG, MEASUREMENT_CHP, MEASUREMENT_TDA, MEASUREMENT_DTF, MEASUREMENT_SPA}) {
      RunInCommandTask([type] { IMC_msSetMeasurementType(type); });
      ASSERT_TRUE(mUi->Settle()) << type;
      ASSERT_EQ(IMC_GetActiveMeasurementType(), type);
      mUi->Advance(3000);
      ASSERT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r") << type << ", " << reach.sample;
    }
  }
}

// The steps run in the command task as CL runs them after its code.
TEST_F(SicFeed, FrequencyStepsWithoutAFrequencyAxisAreNotExecuted) {
  const struct {
    const char* name;
    std::int32_t type;
    void (*step)();
    const char* answer;
  } cases[] = {
      {"centre, power sensor", MEASUREMENT_PWS, sic_ClCenterFrequency, "2\r"},
      {"span, power sensor", MEASUREMENT_PWS, sic_ClSpan, "2\r"},
      {"centre, none", MEASUREMENT_NON, sic_ClCenterFrequency, "2\r"},
      {"span, none", MEASUREMENT_NON, sic_ClSpan, "2\r"},
      {"centre, channel power", MEASUREMENT_CHP, sic_ClCenterFrequency, "0\r"},
      {"span, distance to fault", MEASUREMENT_DTF, sic_ClSpan, "2\r"},
      {"centre, distance to fault", MEASUREMENT_DTF, sic_ClCenterFrequency, "0\r"},
      {"span, spectrum", MEASUREMENT_SPA, sic_ClSpan, "0\r"},
      {"centre, spectrum", MEASUREMENT_SPA, sic_ClCenterFrequency, "0\r"},
  };
  for (const auto& c : cases) {
    RunInCommandTask([&] { IMC_msSetMeasurementType(c.type); });
    ASSERT_TRUE(mUi->Settle()) << c.name;
    ASSERT_EQ(IMC_GetActiveMeasurementType(), c.type) << c.name;
    EXPECT_EQ(RunInCommandTask(c.step, ",1000000000\r"), c.answer) << c.name;
    mUi->Advance(500);
    ASSERT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r") << c.name;
  }
  // The last step set the spectrum's centre.
  double centre = 0.0;
  mUi->Call([&] { centre = IMC_msGetCenterFreq(); });
  EXPECT_DOUBLE_EQ(centre, 1e9);
}

// A PS that changes the type is taken by the live setup at once, but the
// measurement that runs follows only at the next notification pass: a step
// that comes in between, when the setup and the running measurement are of
// two types, is not executed, whichever of them has a frequency axis. Here
// the type changes in the same command as the step, before any pass runs.
TEST_F(SicFeed, FrequencyStepsWaitForTheRunningTypeToFollowTheSetup) {
  const struct {
    const char* name;
    std::int32_t from, to;
    void (*step)();
    const char* answer;
  } cases[] = {
      {"centre, spectrum to power sensor", MEASUREMENT_SPA, MEASUREMENT_PWS, sic_ClCenterFrequency,
       "2\r"},
      {"span, spectrum to power sensor", MEASUREMENT_SPA, MEASUREMENT_PWS, sic_ClSpan, "2\r"},
      {"centre, spectrum to none", MEASUREMENT_SPA, MEASUREMENT_NON, sic_ClCenterFrequency, "2\r"},
      {"span, spectrum to distance to fault", MEASUREMENT_SPA, MEASUREMENT_DTF, sic_ClSpan, "2\r"},
      {"centre, power sensor to spectrum", MEASUREMENT_PWS, MEASUREMENT_SPA, sic_ClCenterFrequency,
       "2\r"},
      {"span, power sensor to spectrum", MEASUREMENT_PWS, MEASUREMENT_SPA, sic_ClSpan, "2\r"},
      {"peak marker, spectrum to channel power", MEASUREMENT_SPA, MEASUREMENT_CHP, sic_ClMarkerPeak,
       "2\r"},
  };
  for (const auto& c : cases) {
    RunInCommandTask([&] { IMC_msSetMeasurementType(c.from); });
    ASSERT_TRUE(mUi->Settle()) << c.name;
    ASSERT_EQ(IMC_GetActiveMeasurementType(), c.from) << c.name;
    std::int32_t running = MEASUREMENT_MAX;
    const std::string answer = RunInCommandTask(
        [&] {
          IMC_msSetMeasurementType(c.to);
          running = IMC_GetActiveMeasurementType();
          c.step();
        },
        c.step == sic_ClMarkerPeak ? "\r" : ",1000000000\r");
    ASSERT_EQ(running, c.from) << c.name << ": the running type did not lag";
    EXPECT_EQ(answer, c.answer) << c.name;
    mUi->Advance(500);
    ASSERT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r") << c.name;
  }
}

// The dump reads the EEPROM over the front end's bus: "1" while the front
// end is off, the 1024 bytes while it runs.
TEST_F(SicFeed, EepromDumpNeedsTheFrontEnd) {
  const struct {
    std::int32_t type;
    std::string answer;
  } cases[] = {
      {MEASUREMENT_PWS, "1\r"},
      {MEASUREMENT_NON, "1\r"},
      {MEASUREMENT_SPA, "0\r"},
  };
  for (const auto& c : cases) {
    RunInCommandTask([&] { IMC_msSetMeasurementType(c.type); });
    ASSERT_TRUE(mUi->Settle()) << c.type;
    mUi->Advance(500);
    const std::string answer = RunInCommandTask(sic_ClEepromDump, "\r");
    EXPECT_EQ(answer.substr(0, 2), c.answer) << c.type;
    if (c.type == MEASUREMENT_SPA) {
      EXPECT_GT(answer.size(), 1024u);
    }
    ASSERT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r") << c.type;
  }
}

}  // namespace
