// ibb_corr_test.cpp - the level correction: point frequencies, the nominal
// step gains and the calibration terms over a correction buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "drv_eeprom.h"
#include "ibb_corr.h"
#include "ibb_corr_local.h"
#include "ibb_params.h"

namespace {

constexpr std::int32_t kDb = 58055;  // level units per dB, rounded

TEST(IbbPointFrequency, PointsSpreadTheSpanInThreeHundredStepsRoundedToHertz) {
  IBB_SetStartFreq(1000000000);
  IBB_SetStopFreq(1000001000);
  EXPECT_EQ(IBB_GetPointFrequency(0), 1000000000u);
  EXPECT_EQ(IBB_GetPointFrequency(1), 1000000003u);    // 3.33 Hz
  EXPECT_EQ(IBB_GetPointFrequency(2), 1000000007u);    // 6.67 Hz
  EXPECT_EQ(IBB_GetPointFrequency(300), 1000001000u);
  EXPECT_EQ(IBB_GetPointFrequency(301), 1000001003u);  // asked for by the simulation
  IBB_SetStopFreq(1000000000);
  EXPECT_EQ(IBB_GetPointFrequency(150), 1000000000u);  // zero span
  IBB_SetStopFreq(100);
  EXPECT_EQ(IBB_GetPointFrequency(300), 1000000000u);  // a reversed range: zero span
}

TEST(IbbCorrection, WithoutCalibrationOnlyTheNominalStepGainsCount) {
  IBB_CorrStartup();
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(200000000);
  struct Case {
    std::int32_t attenuation;
    std::int32_t ifGain;
    std::int32_t correction;
  };
  constexpr Case kCases[] = {{0, 0, 0},       {1, 0, 580549},  {3, 0, 1741647},
                             {0, 1, -290275}, {2, 3, 1161098 - 870824}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.attenuation << "/" << c.ifGain);
    IBB_SetAttenuationIndex(c.attenuation);
    IBB_SetIfGainIndex(c.ifGain);
    EXPECT_EQ(IBB_GetLevelCorrection(), c.correction);
    std::int32_t trace[3] = {100, 200, 300};
    IBB_CorrectTrace(trace, 3, 10);
    EXPECT_EQ(trace[0], 100 + c.correction);
    EXPECT_EQ(trace[2], 300 + c.correction);
  }
  EXPECT_NEAR(IBB_GetLevelCorrection() / static_cast<double>(kDb), 20.0 - 15.0, 0.001);
  EXPECT_EQ(IBB_GetFreqRespCorrection(), 0.0f);
  EXPECT_EQ(IBB_GetTemperatureCorrection(), 0.0f);
  EXPECT_EXIT(IBB_CorrectTrace(nullptr, 1, 0), testing::ExitedWithCode(1), "in != NULL");
}

// A correction buffer with a frequency response on step 1 and a curve.
DRV_EEPROM_CORR_DATA CalibratedData() {
  DRV_EEPROM_CORR_DATA data;
  std::memset(&data, 0, sizeof(data));
  for (int i = 0; i <= 120; ++i) data.freqResp[1].point[i] = static_cast<std::int8_t>(i % 7 - 3);
  data.freqResp[1].offset = 10;
  data.ifGainCorrA = 4;
  data.ifGainCorrB = -6;
  for (int k = 0; k < 15; ++k) {
    data.temperature[k].temperature = static_cast<std::int16_t>(1000 + 200 * k);
    data.temperature[k].correction = static_cast<std::int8_t>(2 * k);
  }
  data.temperature[5].temperature = data.temperature[4].temperature;  // two equal entries
  return data;
}

TEST(IbbCorrection, TheFrequencyResponseSlopesInStepsOf8612Hz) {
  const DRV_EEPROM_CORR_DATA data = CalibratedData();
  struct Case {
    std::uint32_t f;
    std::int32_t level;
  };
  constexpr std::int32_t kStep = IBB_CORR_STEP;
  // Points 4 and 5 hold 1 and 2 (i % 7 - 3), the offset is 10.
  const Case kCases[] = {
      {100000000, (1 + 10) * kStep},                                  // on the grid
      {100000000 + 8611, (1 + 10) * kStep},                           // inside the first sub-step
      {100000000 + 8612, (1 + 10) * kStep + 1},                       // one sub-step up
      {124999999, (1 + 10) * kStep + 2902},                           // just below the next point
      {3000000000u, (120 % 7 - 3 + 10) * kStep},                      // 3 GHz: no slope
  };
  for (const Case& c : kCases) EXPECT_EQ(ibb_FreqResponse(data, 1, c.f), c.level) << c.f;
  // Another attenuation step and a step out of range use their tables.
  EXPECT_EQ(ibb_FreqResponse(data, 0, 100000000), 0);
  EXPECT_EQ(ibb_FreqResponse(data, 7, 100000000), 0);
}

TEST(IbbCorrection, TheTemperatureCurveIsInterpolatedAndExtrapolated) {
  const DRV_EEPROM_CORR_DATA data = CalibratedData();
  constexpr std::int32_t kStep = IBB_CORR_STEP;
  // Entries (1000 + 200 k, 2 k); entries 4 and 5 both at 1800.
  EXPECT_EQ(ibb_TemperatureCorrection(data, 1000), 0);
  EXPECT_EQ(ibb_TemperatureCorrection(data, 1100), 2 * kStep / 2);
  // The first k whose entry k + 1 is not below t: entries 3 and 4.
  EXPECT_EQ(ibb_TemperatureCorrection(data, 1800), 8 * kStep);
  EXPECT_EQ(ibb_TemperatureCorrection(data, 1900), 10 * kStep + kStep / 2);
  EXPECT_EQ(ibb_TemperatureCorrection(data, 900), -kStep);           // below the curve
  EXPECT_EQ(ibb_TemperatureCorrection(data, 4000), 28 * kStep + 2 * kStep);  // above: last two
  // Two equal neighbouring temperatures: the lower entry, no division.
  DRV_EEPROM_CORR_DATA flat = data;
  flat.temperature[0].correction = 3;
  flat.temperature[1].temperature = 1000;
  EXPECT_EQ(ibb_TemperatureCorrection(flat, 500), 3 * kStep);
  EXPECT_EQ(ibb_IfGainCorrection(data, 1), 4 * kStep);
  EXPECT_EQ(ibb_IfGainCorrection(data, 2), -6 * kStep);
  EXPECT_EQ(ibb_IfGainCorrection(data, 3), -2 * kStep);
  EXPECT_EQ(ibb_IfGainCorrection(data, 0), 0);
}

TEST(IbbCorrection, StepIndicesOutsideTheTablesAreRefused) {
  EXPECT_EXIT(ibb_NominalGain(4, 0), testing::ExitedWithCode(1), "attenuationIndex");
  EXPECT_EXIT(ibb_NominalGain(0, -1), testing::ExitedWithCode(1), "ifGainIndex");
}

}  // namespace
