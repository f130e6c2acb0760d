// drv_sim_signal_test.cpp - the signal scenarios: presets, info texts, the
// conversions of the custom signal record, and the levels the point
// computation produces for a few scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drv_sim.h"
#include "drv_sim_local.h"
#include "ibb_params.h"
#include "lib_level.h"

namespace {

constexpr double kFactorDb = FACTOR_DB;
constexpr double kLevelTolerance = 0.00002;  // dB lost to the truncations

double Dbm(std::int32_t raw) { return (raw - LIB_LEVEL_0DBM) / kFactorDb; }

void ExpectSignalsNear(const DRV_SIM_SIGNAL& actual, const DRV_SIM_SIGNAL& expected) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual.signal[i].frequencyMHz, expected.signal[i].frequencyMHz, 1e-9);
    EXPECT_NEAR(actual.signal[i].amplitudeDb, expected.signal[i].amplitudeDb, 1e-9);
    EXPECT_NEAR(actual.signal[i].channelBwKHz, expected.signal[i].channelBwKHz, 1e-9);
    EXPECT_EQ(actual.signal[i].nrOfChannels, std::trunc(expected.signal[i].nrOfChannels));
  }
  EXPECT_NEAR(actual.signalBaseDbm, expected.signalBaseDbm, kLevelTolerance);
  EXPECT_NEAR(actual.noiseBaseDbm, expected.noiseBaseDbm, kLevelTolerance);
  EXPECT_NEAR(actual.noiseAmplitudeDb, expected.noiseAmplitudeDb, kLevelTolerance);
  EXPECT_NEAR(actual.signalNoiseDb, expected.signalNoiseDb, kLevelTolerance);
  EXPECT_NEAR(actual.periodMs, expected.periodMs, 1e-12);
  EXPECT_NEAR(actual.dutyCyclePercent, expected.dutyCyclePercent, 1e-12);
  EXPECT_NEAR(actual.slopePercent, expected.slopePercent, 1e-12);
  EXPECT_EQ(actual.mode, expected.mode);
}

DRV_SIM_SIGNAL ActiveSignal(std::int32_t* pType = nullptr) {
  std::int32_t type = -1;
  DRV_SIM_SIGNAL signal{};
  DRV_SimGetSignal(&type, &signal);
  if (pType != nullptr) *pType = type;
  return signal;
}

// ---------------------------------------------------------------------------
// Presets, selection and conversions

TEST(SimSignal, TheScenarioIsLoadedAtInitialisationSoTheFirstReadSeesScenarioZero) {
  DRV_SimInit();
  std::int32_t type = -1;
  const DRV_SIM_SIGNAL signal = ActiveSignal(&type);
  EXPECT_EQ(type, DRV_SIM_THREE_CARRIERS);
  EXPECT_NEAR(signal.signal[0].frequencyMHz, 1500.25, 1e-9);
  EXPECT_NEAR(signal.signal[0].amplitudeDb, 63.0, 1e-9);
  EXPECT_NEAR(signal.signalBaseDbm, -105.7, kLevelTolerance);
}

TEST(SimSignal, EveryPresetSurvivesTheRoundTripThroughTheHardwareUnits) {
  DRV_SimInit();
  for (std::int32_t type = 0; type < DRV_SIM_NR_OF_TYPES; ++type) {
    SCOPED_TRACE(type);
    DRV_SimSelectType(type);
    DRV_SimInitSweep();
    std::int32_t activeType = -1;
    const DRV_SIM_SIGNAL signal = ActiveSignal(&activeType);
    EXPECT_EQ(activeType, type);
    ExpectSignalsNear(signal, drv_SimPresetSignal(type));
  }
}

TEST(SimSignal, SelectingTheDtfLoadPresetReportsItWithTheNextSweep) {
  DRV_SimInit();
  DRV_SimSelectType(DRV_SIM_DTF_LOAD);
  std::int32_t type = -1;
  ActiveSignal(&type);
  EXPECT_EQ(type, DRV_SIM_THREE_CARRIERS);
  DRV_SimInitSweep();
  const DRV_SIM_SIGNAL signal = ActiveSignal(&type);
  EXPECT_EQ(type, DRV_SIM_DTF_LOAD);
  EXPECT_DOUBLE_EQ(signal.signal[0].frequencyMHz, 1501.8);
  EXPECT_DOUBLE_EQ(signal.signal[1].frequencyMHz, 1500.0);
  EXPECT_NEAR(signal.noiseBaseDbm, -60.0, kLevelTolerance);
  EXPECT_NEAR(signal.noiseAmplitudeDb, 10.0, kLevelTolerance);
}

TEST(SimSignal, TheChangeCountMovesWhenASweepLoadsAnotherScenarioOnly) {
  DRV_SimInit();
  DRV_SimInitSweep();
  const std::uint32_t start = DRV_SimGetSignalChangeCount();
  DRV_SimInitSweep();  // the same scenario again
  EXPECT_EQ(DRV_SimGetSignalChangeCount(), start);
  DRV_SimSelectType(DRV_SIM_GSM);
  EXPECT_EQ(DRV_SimGetSignalChangeCount(), start);  // reported from the next sweep on
  DRV_SimInitSweep();
  EXPECT_EQ(DRV_SimGetSignalChangeCount(), start + 1);
  DRV_SimInitSweep();
  EXPECT_EQ(DRV_SimGetSignalChangeCount(), start + 1);
}

TEST(SimSignal, ACustomSignalReplacesThePresetsUntilAutomaticIsSetAgain) {
  DRV_SimInit();
  DRV_SIM_SIGNAL custom = drv_SimPresetSignal(DRV_SIM_GSM);
  custom.signal[0].nrOfChannels = 2.5;
  custom.signalBaseDbm = -99.0;
  custom.noiseAmplitudeDb = 7.25;
  DRV_SimSetUserSignal(DRV_SIM_GSM, &custom, 0);
  DRV_SimSelectType(DRV_SIM_BANDPASS);
  DRV_SimInitSweep();
  std::int32_t type = -1;
  DRV_SIM_SIGNAL signal = ActiveSignal(&type);
  EXPECT_EQ(type, DRV_SIM_GSM);
  ExpectSignalsNear(signal, custom);
  EXPECT_EQ(signal.signal[0].nrOfChannels, 2.0);

  DRV_SimSetUserSignal(0, &custom, 1);
  DRV_SimInitSweep();
  signal = ActiveSignal(&type);
  EXPECT_EQ(type, DRV_SIM_BANDPASS);
  ExpectSignalsNear(signal, drv_SimPresetSignal(DRV_SIM_BANDPASS));
}

TEST(SimSignal, TheConversionToHardwareUnitsFollowsTheRawLevelScale) {
  DRV_SIM_SIGNAL signal{};
  signal.signal[0] = {1499.4, 83.0, 4700.0, 2.9};
  signal.signal[1] = {0.0, 0.0, 5000.0, 6.0};
  signal.signalBaseDbm = -99.0;
  signal.noiseBaseDbm = -60.0;
  signal.noiseAmplitudeDb = 20.0;
  signal.periodMs = 1.0;
  signal.dutyCyclePercent = 58.0;
  signal.slopePercent = 10.0;
  signal.signalNoiseDb = 0.1;
  signal.mode = DRV_SIM_MODE_CHANNEL;
  DRV_SIM_SCENARIO scenario{};
  drv_SimConvertSignal(DRV_SIM_GSM, &scenario, &signal);
  EXPECT_EQ(scenario.simType, DRV_SIM_GSM);
  EXPECT_DOUBLE_EQ(scenario.signal[0].frequency, 1499400000.0);
  EXPECT_DOUBLE_EQ(scenario.signal[0].amplitude, 83.0 * kFactorDb / 301.0);
  EXPECT_DOUBLE_EQ(scenario.signal[0].bandwidth, 4700000.0);
  EXPECT_EQ(scenario.signal[0].nrOfChannels, 2.0);
  EXPECT_EQ(scenario.signalBase, 2408697);  // trunc(-99 x 58054.9012 + 8156133)
  EXPECT_EQ(scenario.noiseBase, 4672838.0);  // trunc(-60 x 58054.9012 + 8156133)
  EXPECT_EQ(scenario.noiseAmplitude, 1161098);
  EXPECT_EQ(scenario.signalNoise, 5805);
  EXPECT_DOUBLE_EQ(scenario.period, 0.001);
  EXPECT_DOUBLE_EQ(scenario.dutyCycle, 0.58);
  EXPECT_DOUBLE_EQ(scenario.slope, 0.1);
  EXPECT_EQ(scenario.positionSlope, 0.0);
  EXPECT_EQ(scenario.shapeGain, 1.0);
  EXPECT_EQ(scenario.mode, DRV_SIM_MODE_CHANNEL);
}

TEST(SimSignal, InfoTextsFollowTheSimulationType) {
  EXPECT_STREQ(DRV_SimGetInfoText(DRV_SIM_GSM), "Typical GSM signal at 1.5 GHz\ntimeslot 1 ms");
  EXPECT_STREQ(DRV_SimGetInfoText(DRV_SIM_THREE_CARRIERS_ZS),
               DRV_SimGetInfoText(DRV_SIM_THREE_CARRIERS));
  EXPECT_STREQ(DRV_SimGetInfoText(DRV_SIM_INVALID), "Invalid ");
  EXPECT_EXIT(DRV_SimGetInfoText(DRV_SIM_NR_OF_TYPES), testing::ExitedWithCode(1),
              "simType < DRV_SIM_NR_OF_TYPES");
}

TEST(SimSignal, ReadingTheSignalNeedsBothPointers) {
  DRV_SIM_SIGNAL signal{};
  std::int32_t type = 0;
  EXPECT_EXIT(DRV_SimGetSignal(nullptr, &signal), testing::ExitedWithCode(1), "simType != NULL");
  EXPECT_EXIT(DRV_SimGetSignal(&type, nullptr), testing::ExitedWithCode(1), "p != NULL");
}

// ---------------------------------------------------------------------------
// Random numbers, pulse envelope

TEST(SimRandom, TheGeneratorIsFifteenBitsAndRepeatsForTheSameSeed) {
  DRV_SimSeedRandom(99);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(DRV_SimRandom());
  EXPECT_LE(*std::max_element(first.begin(), first.end()), 32767u);
  EXPECT_GT(*std::max_element(first.begin(), first.end()), 30000u);
  EXPECT_LT(*std::min_element(first.begin(), first.end()), 2000u);
  DRV_SimSeedRandom(99);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(DRV_SimRandom(), first[i]);
  EXPECT_EQ(drv_SimRandomLevel(0), 0);
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t level = drv_SimRandomLevel(5805);
    EXPECT_GE(level, 0);
    EXPECT_LT(level, 5805);
  }
}

TEST(SimEnvelope, PulsesRiseHoldFallAndStayOffWithinThePeriod) {
  DRV_SimInit();
  DRV_SIM_SIGNAL signal = drv_SimPresetSignal(DRV_SIM_GSM);
  signal.slopePercent = 10.0;  // edges of 0.058 ms
  DRV_SimSetUserSignal(DRV_SIM_GSM, &signal, 0);
  DRV_SimInitSweep();
  struct Case {
    double t;
    double envelope;
  };
  constexpr Case kCases[] = {
      {0.0, 0.0},       {0.000029, 0.5},  {0.000058, 1.0}, {0.0004, 1.0},
      {0.000609, 0.5},  {0.00064, 0.0},   {0.0009, 0.0},   {0.001029, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(drv_SimPulseEnvelope(c.t), c.envelope, 1e-6);
  }
  DRV_SimSelectType(DRV_SIM_THREE_CARRIERS);
  DRV_SimSetUserSignal(0, nullptr, 1);
  DRV_SimInitSweep();
  for (double t = 0.0; t < 0.002; t += 0.0001) EXPECT_EQ(drv_SimPulseEnvelope(t), 1.0);
}

// ---------------------------------------------------------------------------
// Levels of the point computation

// Sweep settings for the point computation alone.
void SetSpan(double startHz, double stopHz, float sweepTime, std::int32_t rbwIndex) {
  IBB_SetStartFreq(static_cast<std::uint32_t>(startHz));
  IBB_SetStopFreq(static_cast<std::uint32_t>(stopHz));
  DRV_SimSetStartFrequency(startHz);
  DRV_SimSetStopFrequency(stopHz);
  DRV_SimSetSweepTime(sweepTime);
  DRV_SimSetRbw(rbwIndex);
}

// The simulation and the measurement's parameters as at the program's
// start (an earlier test may have changed the IF gain), the random numbers
// seeded.
void StartLevels(std::uint32_t seed) {
  DRV_SimInit();
  IBB_InitParams();
  DRV_SimSeedRandom(seed);
}

std::vector<double> RmsLevels() {
  std::vector<double> levels;
  for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
    drv_SimComputePoint(k);
    levels.push_back(Dbm(drv_SimGetPointValues(k).rms));
  }
  return levels;
}

std::size_t PeakIndex(const std::vector<double>& levels, std::size_t from, std::size_t to) {
  return static_cast<std::size_t>(std::max_element(levels.begin() + from, levels.begin() + to) - levels.begin());
}

// A filter wider than a carrier holds its power, the level the info text
// gives: -55 dBm at 1.5 GHz, -70 dBm beside it. The side carriers, 375 kHz
// from the centre, stand apart up to 100 kHz; from 300 kHz on the centre
// carrier's skirt covers them. A narrower filter reads the carriers'
// density at their tops: at 10 kHz the centre carrier, about 50 kHz wide,
// reads 7.6 dB below its power.
TEST(SimLevels, TheThreeCarriersStandWhereAndAsHighAsTheirInfoTextSays) {
  struct Carrier {
    std::int32_t rbwIndex;
    std::size_t point;  // about 1499.625, 1500.0 and 1500.375 MHz
    double dbm;
    double tolerance;
  };
  constexpr Carrier kCarriers[] = {
      {6, 150, -55.0, 1.0},                                               // 1 MHz
      {5, 150, -55.0, 1.0},                                               // 300 kHz
      // 100 kHz: the centre carrier's skirt draws the side tops 11 kHz in.
      {4, 77, -70.0, 1.5}, {4, 150, -55.0, 1.0}, {4, 223, -70.0, 1.5},
      {2, 75, -78.5, 1.0}, {2, 150, -62.6, 1.0}, {2, 225, -77.7, 1.0},    // 10 kHz
  };
  for (const Carrier& carrier : kCarriers) {
    SCOPED_TRACE(testing::Message() << "RBW index " << carrier.rbwIndex << ", point " << carrier.point);
    StartLevels(7);
    // 1499.25 to 1500.75 MHz puts shape position k at point k.
    SetSpan(1499.25e6, 1500.75e6, 0.1f, carrier.rbwIndex);
    DRV_SimInitSweep();
    const std::vector<double> levels = RmsLevels();
    const std::size_t peak = PeakIndex(levels, carrier.point - 20, carrier.point + 20);
    EXPECT_NEAR(static_cast<double>(peak), static_cast<double>(carrier.point), 3.0);
    EXPECT_NEAR(levels[peak], carrier.dbm, carrier.tolerance);
  }
  // Between the carriers at 10 kHz only the noise floor (-119 dBm at 10 kHz,
  // up to 20 dB of random noise on top) remains.
  StartLevels(7);
  SetSpan(1499.25e6, 1500.75e6, 0.1f, 2);
  DRV_SimInitSweep();
  const std::vector<double> levels = RmsLevels();
  for (std::size_t valley : {112u, 188u}) {
    EXPECT_LT(levels[valley], -95.0);
    EXPECT_GT(levels[valley], -120.0);
  }
}

TEST(SimLevels, TheGsmBurstIsOnForItsDutyCycleAtAFlatChannelLevel) {
  StartLevels(11);
  // Zero span at the channel, 3 ms: three periods of 1 ms.
  SetSpan(1499.4e6, 1499.4e6, 0.003f, 6);
  DRV_SimSelectType(DRV_SIM_GSM);
  DRV_SimInitSweep();
  std::size_t on = 0;
  for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
    drv_SimComputePoint(k);
    const drv_SimPointValues point = drv_SimGetPointValues(k);
    if (Dbm(point.rms) > -40.0) ++on;
    if (Dbm(point.minimum) > -40.0) {
      // On for the whole point: the flattened channel plus at most 1 dB of
      // spread per value.
      EXPECT_NEAR(Dbm(point.rms), -15.0, 1.2);
    } else if (Dbm(point.maximum) < -40.0) {
      // Off for the whole point: the noise floor with its random noise.
      EXPECT_GT(Dbm(point.rms), -100.0);
      EXPECT_LT(Dbm(point.rms), -78.0);
    }
  }
  EXPECT_NEAR(static_cast<double>(on) / DRV_SIM_NR_OF_POINTS, 0.58, 0.03);
}

TEST(SimLevels, TheSignalFedThroughIsFlatAndSeenWithOneMegahertz) {
  StartLevels(3);
  DRV_SimSelectType(DRV_SIM_THROUGH);
  for (std::int32_t rbw : {2, 6}) {
    SCOPED_TRACE(rbw);
    SetSpan(1400.0e6, 1600.0e6, 0.1f, rbw);
    DRV_SimInitSweep();
    // Two signals of -15 dBm each on the same level: 1.5 dB more.
    for (double level : RmsLevels()) EXPECT_NEAR(level, -13.5, 0.15);
  }
}

TEST(SimLevels, TheNoiseOfTheFedThroughSignalUsesTheRealBandwidth) {
  StartLevels(5);
  // Without a signal only the noise floor is left: -99 dBm at 1 MHz,
  // 20 dB less at 10 kHz, each with up to 20 dB of random noise.
  DRV_SIM_SIGNAL signal = drv_SimPresetSignal(DRV_SIM_THROUGH);
  signal.signalBaseDbm = -250.0;
  DRV_SimSetUserSignal(DRV_SIM_THROUGH, &signal, 0);
  struct Case {
    std::int32_t rbw;
    double floorDbm;
  };
  for (const Case& c : {Case{2, -119.0}, Case{6, -99.0}}) {
    SCOPED_TRACE(c.rbw);
    SetSpan(1400.0e6, 1600.0e6, 0.1f, c.rbw);
    DRV_SimInitSweep();
    for (double level : RmsLevels()) {
      EXPECT_GE(level, c.floorDbm - 0.01);
      EXPECT_LT(level, c.floorDbm + 20.2);
    }
  }
}

// At the reflection bridge the band-pass returns what it does not pass:
// nearly all in its stop band, least at the top of its pass band, never
// more than the full reflection of an open or a short.
TEST(SimLevels, TheBandpassInReflectionReturnsWhatItDoesNotPass) {
  DRV_SimInit();
  SetSpan(1350.0e6, 1650.0e6, 0.1f, 6);
  const auto trace = [](bool reflected, std::int32_t type) {
    if (reflected) {
      DRV_SimSelectReflection(type, DRV_SIM_THROUGH);
    } else {
      DRV_SimSelectType(type);
    }
    DRV_SimSeedRandom(9);
    DRV_SimInitSweep();
    return RmsLevels();
  };
  const std::vector<double> full = trace(false, DRV_SIM_THROUGH);
  const std::vector<double> transmission = trace(false, DRV_SIM_BANDPASS);
  const std::vector<double> reflection = trace(true, DRV_SIM_BANDPASS);
  std::size_t deepest = 0;
  for (std::size_t k = 0; k < reflection.size(); ++k) {
    SCOPED_TRACE(k);
    const double db = reflection[k] - full[k];
    // Each level draws up to 0.1 dB of spread.
    EXPECT_LE(db, 0.0);
    if (transmission[k] - full[k] < -40.0) {
      EXPECT_GE(db, -1.0);
    }
    if (reflection[k] < reflection[deepest]) deepest = k;
  }
  // The deepest dip lies at the top of the transmission, 20 dB down.
  const auto top = static_cast<std::size_t>(std::max_element(transmission.begin(), transmission.end()) -
                                            transmission.begin());
  EXPECT_NEAR(static_cast<double>(deepest), static_cast<double>(top), 3.0);
  EXPECT_NEAR(reflection[deepest] - full[deepest], -20.0, 1.0);
  // The type alone measures the transmission again.
  EXPECT_EQ(trace(false, DRV_SIM_BANDPASS), transmission);
}

}  // namespace
