// dob_filter_test.cpp - the averaging of the power and power-sensor levels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "dob_task_testing.h"

namespace {

using dob_test::ProducerLock;

// The level of a power in watts, as the setters store it.
LIB_LEVEL LevelOf(double watts) {
  return static_cast<LIB_LEVEL>((10.0 * std::log10(watts) + 30.0) * FACTOR_DB);
}

struct Sequence {
  const char* name;
  DOB_OBJECT_TYPE type;
  std::vector<double> inputWatts;
  std::vector<double> expectedWatts;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

void SetLevel(DOB_HANDLE h, LIB_LEVEL level) {
  if (DOB_QueryDataObjectType(h) == DOB_POWER) {
    DOB_PwrSetLevel(h, level);
  } else {
    DOB_PwrsSetLevel(h, level);
  }
}

LIB_LEVEL QueryLevel(DOB_HANDLE h) {
  return DOB_QueryDataObjectType(h) == DOB_POWER ? DOB_PwrQueryLevel(h) : DOB_PwrsQueryLevel(h);
}

const Sequence kSequences[] = {
    // Depth 32: the jump to 2 mW cuts the history at the checkpoint i = 2,
    // then the three values 2, 2 and 1 mW are averaged.
    {"PowerDepth32",
     DOB_POWER,
     {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 2e-3, 2e-3},
     {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1.5e-3, 5e-3 / 3}},
    // Depth 512: the checkpoints are i = 1, 4, 16, ...: the cut comes at 4.
    {"PowerSensorDepth512",
     DOB_POWER_SENSOR,
     {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 2e-3, 2e-3},
     {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1.25e-3, 1.5e-3}},
    // A steady level stays; the first level after a reset passes.
    {"SteadyPower", DOB_POWER, {3e-6, 3e-6, 3e-6}, {3e-6, 3e-6, 3e-6}},
};

class DobFilter : public dob_test::Boot, public testing::WithParamInterface<Sequence> {};

TEST_P(DobFilter, AveragesTheSequence) {
  Start([] {
    const Sequence& s = GetParam();
    const DOB_HANDLE h = DOB_CreateDataObject(s.type, 0);
    ProducerLock lock(h);
    for (std::size_t i = 0; i < s.inputWatts.size(); ++i) {
      SetLevel(h, LevelOf(s.inputWatts[i]));
      EXPECT_NEAR(QueryLevel(h), LevelOf(s.expectedWatts[i]), 1) << "reading " << i;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Dob, DobFilter, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) {
                           return std::string(info.param.name);
                         });

class DobFiltering : public dob_test::Boot {};

TEST_F(DobFiltering, TheSweepTimeSelectsThePowerDepth) {
  Start([] {
    const DOB_HANDLE h = DOB_CreateDataObject(DOB_POWER, 0);
    ProducerLock lock(h);
    struct Case {
      float sweepTime;
      LIB_LEVEL secondReading;  // after 1 mW, 2 mW
    };
    // 512 cuts at i = 4 and sees both; 32 cuts at i = 2; 1 passes the input.
    for (const Case& c :
         {Case{0.05f, LevelOf(1.5e-3)}, Case{0.1f, LevelOf(1.5e-3)}, Case{2.0f, LevelOf(2e-3)}}) {
      DOB_PwrSelectAverageDepth(h, c.sweepTime);
      DOB_PwrSetLevel(h, LevelOf(1e-3));
      DOB_PwrSetLevel(h, LevelOf(2e-3));
      EXPECT_NEAR(DOB_PwrQueryLevel(h), c.secondReading, 1) << c.sweepTime;
    }
    // Depth 512 and 32 differ on a longer history: five steady readings,
    // then the jump.
    for (const auto& [sweepTime, expected] :
         {std::pair{0.05f, LevelOf(1.25e-3)}, std::pair{0.1f, LevelOf(1.5e-3)}}) {
      DOB_PwrSelectAverageDepth(h, sweepTime);
      for (int i = 0; i < 5; ++i) {
        DOB_PwrSetLevel(h, LevelOf(1e-3));
      }
      DOB_PwrSetLevel(h, LevelOf(2e-3));
      EXPECT_NEAR(DOB_PwrQueryLevel(h), expected, 1) << sweepTime;
    }
  });
}

TEST_F(DobFiltering, NoValueResetsTheFilterAndTheSwitchTurnsAveragingOff) {
  Start([] {
    const DOB_HANDLE h = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
    ProducerLock lock(h);
    DOB_PwrsSetLevel(h, LevelOf(1e-3));
    DOB_PwrsSetLevel(h, INT32_MAX);
    EXPECT_EQ(DOB_PwrsQueryLevel(h), INT32_MAX);
    DOB_PwrsSetLevel(h, LevelOf(4e-3));  // first after the reset: unchanged
    EXPECT_NEAR(DOB_PwrsQueryLevel(h), LevelOf(4e-3), 1);

    EXPECT_EQ(DOB_QueryFiltering(), 1);
    DOB_SetFiltering(0);
    DOB_PwrsSetLevel(h, LevelOf(1e-3));
    EXPECT_NEAR(DOB_PwrsQueryLevel(h), LevelOf(1e-3), 1);
    // The filter was not touched: switched on again, it goes on from 4 mW.
    DOB_SetFiltering(1);
    DOB_PwrsSetLevel(h, LevelOf(4e-3));
    EXPECT_NEAR(DOB_PwrsQueryLevel(h), LevelOf(4e-3), 1);
  });
  // DOB_Init switches averaging on again.
  Start([] { EXPECT_EQ(DOB_QueryFiltering(), 1); });
}

TEST(DobFilterSetup, ADepthOutsideTheRingIsFatal) {
  DOB_FILTER filter{};
  EXPECT_EXIT(DOB_InitFilter(&filter, 0, 513, 1.0f, 1e-9), testing::ExitedWithCode(1),
              "\\(depth >= 1\\) && \\(depth <= DOB_FILTER_MAX_DEPTH\\)");
  DOB_InitFilter(&filter, 0, 16, 1.0f, 1e-9);
  DOB_FilterValue(&filter, 1.0);
  EXPECT_EXIT(DOB_FilterValue(&filter, 1.0), testing::ExitedWithCode(1), "wrong parameter");
}

}  // namespace

// Levels whose power in watts a double cannot hold (infinite above about
// +3110 dB, zero below about -3200 dB) and the ends of a level: the stored
// level saturates below the no-value mark, with and without averaging; the
// first reading after a reset passes the filter unchanged.
TEST_F(DobFiltering, LevelsAtTheEndsOfTheirTypeSaturate) {
  Start([] {
    struct Case {
      LIB_LEVEL input;
      LIB_LEVEL stored;
    };
    constexpr LIB_LEVEL kHighest = INT32_MAX - 1;
    const Case kCases[] = {
        {INT32_MIN, INT32_MIN},
        {INT32_MIN + 1, INT32_MIN},
        {static_cast<LIB_LEVEL>(-3300 * FACTOR_DB), INT32_MIN},  // 0 W
        {static_cast<LIB_LEVEL>(-500 * FACTOR_DB), static_cast<LIB_LEVEL>(-500 * FACTOR_DB)},
        {static_cast<LIB_LEVEL>(500 * FACTOR_DB), static_cast<LIB_LEVEL>(500 * FACTOR_DB)},
        {static_cast<LIB_LEVEL>(3200 * FACTOR_DB), kHighest},  // infinite watts
        {kHighest, kHighest},
    };
    for (const DOB_OBJECT_TYPE type : {DOB_POWER, DOB_POWER_SENSOR}) {
      const DOB_HANDLE h = DOB_CreateDataObject(type, 0);
      ProducerLock lock(h);
      for (const std::uint8_t filtering : {1, 0}) {
        DOB_SetFiltering(filtering);
        for (const Case& c : kCases) {
          SetLevel(h, INT32_MAX);  // resets the filter
          SetLevel(h, c.input);
          EXPECT_NEAR(QueryLevel(h), c.stored, 2) << c.input << " filtering " << int(filtering);
        }
      }
      DOB_SetFiltering(1);
    }
  });
}
