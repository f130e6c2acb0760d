// drv_sim_point_test.cpp - the point computation against its plain form.
//
// The firmware computes a point's spectral sum and envelope with few
// transcendental calls. This file keeps the model written out once, sub-
// sample by sub-sample, from its formula alone (its own point time, pulse
// envelope and random levels, none of the firmware's helpers or derived
// constants; only the scenario, the settings, the processing chain's point
// frequencies and the random stream are shared), and compares every detector value of every point
// over all simulation types, the user signal in its three modes, zero span,
// the ends of the frequency range and every resolution bandwidth: equal,
// or one unit of the level word off where the rounding of the two forms
// differs. A received signal's output of the resolution filter is taken
// from the firmware here, so that the point's assembly around it is
// compared exactly; drv_sim_filter_test.cpp holds that output against its
// own plain form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "drv_ddc.h"
#include "drv_sim.h"
#include "drv_sim_local.h"
#include "hal_upcalls.h"
#include "ibb_params.h"

namespace {

// ---------------------------------------------------------------------------
// The plain form: every sub-sample with its own cos and pow.

constexpr double kF10 = 580549.012;
constexpr double kRippleStep = 0.041887902;
constexpr double kParabolaTop = 22801.0;
constexpr double kShapeCentre = 151.0;
constexpr double kMaxPosition = 300.0;
constexpr double kChannelScale = 10000000.0;
constexpr double kWideRbw = 1000000.0;

// The point's start in time: its share of the sweep time plus the offset.
double PlainPointTime(std::uint32_t k) {
  return drv_SimGetSettings().sweepTime / 300.0 * k + drv_SimGetProgress().timeOffset;
}

// The pulse envelope at time t; a scenario without a period is never pulsed.
double PlainEnvelope(const DRV_SIM_SCENARIO& scenario, double t) {
  const double period = scenario.period;
  if (!(period > 0.0)) return 1.0;
  const double duty = scenario.dutyCycle;
  const double e = duty * scenario.slope;
  const double u = (t - std::floor(t / period) * period) / period;
  if (u < e && e != 0.0) return u / e;
  if (u < duty) return 1.0;
  if (u < duty + e && e != 0.0) return (duty + e - u) / e;
  return 0.0;
}

// A random spread of up to `a` level units: two 15-bit draws.
std::int32_t PlainRandomLevel(std::int32_t a) {
  if (a == 0) return 0;
  const std::uint32_t r1 = DRV_SimRandom();
  const std::uint32_t r2 = DRV_SimRandom();
  return static_cast<std::int32_t>((r1 * r2) % static_cast<std::uint32_t>(a));
}

std::int32_t PlainLevel(double x) {
  return (x > 0.0) ? static_cast<std::int32_t>(std::trunc(std::log10(x) * kF10)) : 0;
}

double PlainSignalSum(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                      double baseLevel, double rbw, std::uint32_t k) {
  const double f = signal.frequency;
  const double n = signal.nrOfChannels;
  const double h = signal.bandwidth * n / 2.0;
  const double q = h / 200.0;
  double p = (IBB_GetPointFrequency(k) - rbw / 2.0 - f + h) / q;
  const double u = ((IBB_GetPointFrequency(k + 1) + rbw / 2.0 - f + h) / q - p) / DRV_SIM_SUBSAMPLES;
  const double c = f / kChannelScale;
  const double e = 320.0 * h / kChannelScale;
  double sum = 0.0;
  for (std::uint32_t i = 0; i < DRV_SIM_SUBSAMPLES; ++i) {
    double x = p;
    if (scenario.mode == DRV_SIM_MODE_CHANNEL) {
      if ((c < x) && (x < c + e)) {
        x = c;
      } else if (x >= c + e) {
        x = x - e;
      }
    }
    x = std::fmin(std::fmax(x, 0.0), kMaxPosition);
    const double shape = (kParabolaTop - (kShapeCentre - x) * (kShapeCentre - x)) * signal.amplitude /
                         kShapeCentre;
    const double ripple = std::cos(x * kRippleStep * n / 2.0);
    double level = baseLevel + shape * scenario.shapeGain + x * scenario.positionSlope;
    if (scenario.mode != DRV_SIM_MODE_LINEAR) level += shape * ripple;
    double power = std::pow(10.0, level / kF10);
    if (scenario.mode == DRV_SIM_MODE_LINEAR) power *= 1.0 + ripple;
    sum += power * power;
    p += u;
  }
  return sum;
}

// The detector values of point k, drawing the same random numbers in the
// same order as the firmware.
drv_SimPointValues PlainPoint(std::uint32_t k) {
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  const drv_SimSettings& settings = drv_SimGetSettings();
  const double t0 = PlainPointTime(k);
  const double dt = settings.sweepTime / (static_cast<double>(DRV_SIM_SUBSAMPLES) * 300.0);
  const bool wide = drv_SimIsGeneratorFed(scenario.simType);
  const double signalRbw = wide ? kWideRbw : settings.rbw;
  const std::int32_t correction = IBB_GetLevelCorrection();
  const double baseLevel = scenario.signalBase - correction + (std::log10(signalRbw) - 6.0) * kF10;
  const std::uint32_t sampleIndex = DRV_SimRandom() % DRV_SIM_SUBSAMPLES;
  drv_SimSpectral spectral{};
  if (wide) {
    double sum = 0.0;
    for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
      sum += PlainSignalSum(scenario, signal, baseLevel, settings.rbw, k);
    }
    const double value = std::sqrt(sum / DRV_SIM_SUBSAMPLES);
    spectral = {value, value, value, value};
  } else {
    const double base = std::pow(10.0, baseLevel / kF10);
    spectral = drv_SimFilteredPoint(scenario, settings.rbw, IBB_GetPointFrequency(k),
                                    IBB_GetPointFrequency(k + 1), sampleIndex);
    spectral = {spectral.maximum * base, spectral.minimum * base, spectral.sample * base, spectral.mean * base};
  }
  double squares = 0.0;
  double maximum = 0.0;
  double minimum = 0.0;
  double sample = 0.0;
  for (std::uint32_t j = 0; j < DRV_SIM_SUBSAMPLES; ++j) {
    const double v = PlainEnvelope(scenario, t0 + j * dt);
    squares += v * v * spectral.mean * spectral.mean;
    if ((j == 0) || (v * spectral.maximum > maximum)) maximum = v * spectral.maximum;
    if ((j == 0) || (v * spectral.minimum < minimum)) minimum = v * spectral.minimum;
    if (j == sampleIndex) sample = v * spectral.sample;
  }
  const double rms = std::sqrt(squares / DRV_SIM_SUBSAMPLES);
  const double noiseLevel = scenario.noiseBase - correction + (std::log10(settings.rbw) - 6.0) * kF10 +
                            PlainRandomLevel(scenario.noiseAmplitude);
  const double noise = std::pow(10.0, noiseLevel / kF10);
  drv_SimPointValues values{};
  values.rms = PlainLevel(noise + rms) + PlainRandomLevel(scenario.signalNoise);
  values.maximum = PlainLevel(noise + maximum) + PlainRandomLevel(scenario.signalNoise);
  values.minimum = PlainLevel(noise + minimum) + PlainRandomLevel(scenario.signalNoise);
  if (values.minimum > values.maximum) std::swap(values.minimum, values.maximum);
  values.sample = PlainLevel(noise + sample) + PlainRandomLevel(scenario.signalNoise);
  values.count = static_cast<std::int32_t>(DRV_SIM_SUBSAMPLES);
  return values;
}

// ---------------------------------------------------------------------------
// Comparison

struct Sweep {
  double startHz;
  double stopHz;
  float sweepTime;
};

constexpr Sweep kAroundTheCarriers{1495.0e6, 1505.0e6, 0.1f};
constexpr Sweep kNarrow{1499.99e6, 1500.01e6, 1.0f};
constexpr Sweep kWide{0.0, 3000.0e6, 0.5f};
constexpr Sweep kZeroSpan{1500.0e6, 1500.0e6, 0.003f};
constexpr Sweep kZeroSpanLong{1500.25e6, 1500.25e6, 20.0f};
constexpr Sweep kBottom{0.0, 2.0e6, 0.1f};
constexpr Sweep kTop{2998.0e6, 3000.0e6, 0.1f};
constexpr Sweep kSweeps[] = {kAroundTheCarriers, kNarrow, kWide, kZeroSpan, kZeroSpanLong, kBottom, kTop};

// The largest difference of a level word seen by any comparison.
std::int32_t sLargestDifference = 0;

void SetSweep(const Sweep& sweep, std::int32_t rbwIndex) {
  IBB_SetStartFreq(static_cast<std::uint32_t>(sweep.startHz));
  IBB_SetStopFreq(static_cast<std::uint32_t>(sweep.stopHz));
  DRV_SimSetStartFrequency(sweep.startHz);
  DRV_SimSetStopFrequency(sweep.stopHz);
  DRV_SimSetSweepTime(sweep.sweepTime);
  DRV_SimSetRbw(rbwIndex);
}

void ExpectNear(std::int32_t fast, std::int32_t plain, const char* what, std::uint32_t k) {
  const std::int32_t difference = std::abs(fast - plain);
  sLargestDifference = std::max(sLargestDifference, difference);
  EXPECT_LE(difference, 1) << what << " of point " << k << ": " << fast << " against " << plain;
}

// Every point of the active scenario over every sweep and bandwidth. Each
// point starts both forms from one seed; both must draw alike.
void ExpectEveryPointAsPlain(std::uint32_t seed) {
  for (const Sweep& sweep : kSweeps) {
    for (std::int32_t rbw = 0; rbw < RBW_MAX; ++rbw) {
      SCOPED_TRACE(testing::Message() << sweep.startHz << ".." << sweep.stopHz << " Hz, "
                                      << sweep.sweepTime << " s, RBW index " << rbw);
      SetSweep(sweep, rbw);
      DRV_SimSeedRandom(seed++);
      DRV_SimInitSweep();
      for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
        const std::uint32_t pointSeed = seed * 7919u + k;
        DRV_SimSeedRandom(pointSeed);
        drv_SimComputePoint(k);
        const drv_SimPointValues fast = drv_SimGetPointValues(k);
        const std::uint32_t fastNext = DRV_SimRandom();
        DRV_SimSeedRandom(pointSeed);
        const drv_SimPointValues plain = PlainPoint(k);
        ASSERT_EQ(fastNext, DRV_SimRandom()) << "point " << k << " drew a different count";
        ExpectNear(fast.rms, plain.rms, "RMS", k);
        ExpectNear(fast.maximum, plain.maximum, "maximum", k);
        ExpectNear(fast.minimum, plain.minimum, "minimum", k);
        ExpectNear(fast.sample, plain.sample, "sample", k);
        EXPECT_LE(fast.minimum, fast.maximum) << "point " << k;
        EXPECT_EQ(fast.count, plain.count);
      }
    }
  }
}

void UseSignal(std::int32_t simType, const DRV_SIM_SIGNAL& signal) {
  DRV_SimSetUserSignal(simType, &signal, 0);
}

// The same signal far above its noise, so the signal alone sets the level
// words and the comparison sees its sum unmasked.
DRV_SIM_SIGNAL Quiet(DRV_SIM_SIGNAL signal) {
  signal.noiseBaseDbm = -250.0;
  signal.noiseAmplitudeDb = 0.0;
  signal.signalNoiseDb = 0.0;
  return signal;
}

class SimPointForms : public testing::Test {
 protected:
  void SetUp() override { DRV_SimInit(); }
  static void TearDownTestSuite() {
    std::cout << "largest difference of a level word: " << sLargestDifference << "\n";
  }
};

// One simulation type per test, each as preset and without its noise.
class SimPointPresets : public SimPointForms, public testing::WithParamInterface<std::int32_t> {};

TEST_P(SimPointPresets, GiveThePlainLevels) {
  const std::int32_t type = GetParam();
  const auto offset = static_cast<std::uint32_t>(type) * 97u;
  DRV_SimSetUserSignal(0, nullptr, 1);
  DRV_SimSelectType(type);
  ExpectEveryPointAsPlain(100u + offset);
  UseSignal(type, Quiet(drv_SimPresetSignal(type)));
  ExpectEveryPointAsPlain(5000u + offset);
}

INSTANTIATE_TEST_SUITE_P(EveryType, SimPointPresets, testing::Range(0, DRV_SIM_NR_OF_TYPES));

TEST_F(SimPointForms, TheUserSignalInEveryModeGivesThePlainLevels) {
  // A user signal off the presets: two signals overlapping the carriers,
  // a pulse with edges, and a whole number of channels the ripple repeats.
  DRV_SIM_SIGNAL signal{};
  signal.signal[0] = {1500.0, 70.0, 800.0, 3.0};
  signal.signal[1] = {1500.6, 40.0, 300.0, 5.0};
  signal.signalBaseDbm = -90.0;
  signal.noiseBaseDbm = -110.0;
  signal.noiseAmplitudeDb = 5.0;
  signal.periodMs = 0.7;
  signal.dutyCyclePercent = 40.0;
  signal.slopePercent = 25.0;
  signal.signalNoiseDb = 0.2;
  for (std::int32_t mode : {DRV_SIM_MODE_PLAIN, DRV_SIM_MODE_LINEAR, DRV_SIM_MODE_CHANNEL}) {
    SCOPED_TRACE(mode);
    signal.mode = mode;
    UseSignal(DRV_SIM_GSM, signal);
    ExpectEveryPointAsPlain(9000u + static_cast<std::uint32_t>(mode));
    UseSignal(DRV_SIM_GSM, Quiet(signal));
    ExpectEveryPointAsPlain(9100u + static_cast<std::uint32_t>(mode));
  }
}

// Presets whose shapes differ most, in the modes they do not come with.
class SimPointModes : public SimPointForms, public testing::WithParamInterface<std::int32_t> {};

TEST_P(SimPointModes, GiveThePlainLevels) {
  const std::int32_t type = GetParam();
  for (std::int32_t mode : {DRV_SIM_MODE_PLAIN, DRV_SIM_MODE_LINEAR, DRV_SIM_MODE_CHANNEL}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    DRV_SIM_SIGNAL signal = Quiet(drv_SimPresetSignal(type));
    signal.mode = mode;
    UseSignal(type, signal);
    ExpectEveryPointAsPlain(12000u + static_cast<std::uint32_t>(type * 3 + mode));
  }
}

INSTANTIATE_TEST_SUITE_P(OtherModes, SimPointModes,
                         testing::Values(DRV_SIM_THREE_CARRIERS, DRV_SIM_WCDMA, DRV_SIM_BANDPASS,
                                         DRV_SIM_DTF_CABLE));

TEST_F(SimPointForms, DegenerateSignalsGiveThePlainLevels) {
  // No channels (a zero half span), no bandwidth, and a pulse without edges
  // whose duty cycle is the whole period.
  DRV_SIM_SIGNAL signal = Quiet(drv_SimPresetSignal(DRV_SIM_THREE_CARRIERS));
  signal.signal[0].nrOfChannels = 0.0;
  signal.signal[1].channelBwKHz = 0.0;
  for (std::int32_t mode : {DRV_SIM_MODE_PLAIN, DRV_SIM_MODE_LINEAR, DRV_SIM_MODE_CHANNEL}) {
    SCOPED_TRACE(mode);
    signal.mode = mode;
    UseSignal(DRV_SIM_THREE_CARRIERS, signal);
    ExpectEveryPointAsPlain(15000u + static_cast<std::uint32_t>(mode));
  }
  // No period: never pulsed.
  signal = Quiet(drv_SimPresetSignal(DRV_SIM_GSM));
  signal.periodMs = 0.0;
  UseSignal(DRV_SIM_GSM, signal);
  ExpectEveryPointAsPlain(15100u);
}

// A level over the noise is the truncated log10 of the sum with the noise's
// pow, to the unit, whichever way the model gets there: over the noise
// levels a point meets (and beyond), with nothing on top (the level then
// sits right at a whole unit where the noise level is one), with values
// far below, at and far above the noise, and with the sums at or below 0
// that read 0.
TEST(SimLevelOverNoise, IsTheTruncatedLogOfTheSumToTheUnit) {
  const auto defined = [](double noiseLevel, double value) {
    const double sum = std::pow(10.0, noiseLevel / kF10) + value;
    return (sum > 0.0) ? static_cast<std::int32_t>(std::trunc(std::log10(sum) * kF10)) : 0;
  };
  const double overNoise[] = {0.0, 1e-17, 1e-9, 1e-3, 0.5, 1.0, 7.0, 1e3, 1e9, -1.0, -2.0};
  int mismatches = 0;
  const auto expect = [&](double noiseLevel, double value) {
    drv_SimNoise noise = drv_SimNoiseOf(noiseLevel);
    const std::int32_t level = drv_SimLevelOver(&noise, value);
    if (level != defined(noiseLevel, value) && ++mismatches <= 5) {
      ADD_FAILURE() << "noise level " << noiseLevel << ", value " << value << ": " << level
                    << ", defined " << defined(noiseLevel, value);
    }
  };
  // The same level as a base and a draw of the noise's spread on it: the
  // draws of each part of the exponents, the largest with them and beyond.
  constexpr std::int32_t kDraws[] = {0, 1, 2047, 2048, 2049, 1161097, 4194303, 4194304, 9000001};
  const auto expectDrawn = [&](double base, std::int32_t drawn, double value) {
    drv_SimNoise noise = drv_SimNoiseDrawn(base, drawn);
    const double noiseLevel = base + drawn;
    const std::int32_t level = drv_SimLevelOver(&noise, value);
    if (level != defined(noiseLevel, value) && ++mismatches <= 5) {
      ADD_FAILURE() << "noise base " << base << " + " << drawn << ", value " << value << ": " << level
                    << ", defined " << defined(noiseLevel, value);
    }
  };
  std::size_t round = 0;
  for (double noiseLevel = -3000000.0; noiseLevel < 12000000.0; noiseLevel += 7919.0) {
    for (double fraction : {0.0, 0.25, 0.999999}) {
      const double linear = std::pow(10.0, (noiseLevel + fraction) / kF10);
      for (double factor : overNoise) expect(noiseLevel + fraction, factor * linear);
      const std::int32_t drawn = kDraws[round++ % std::size(kDraws)];
      for (double factor : overNoise) expectDrawn(noiseLevel + fraction - drawn, drawn, factor * linear);
    }
  }
  // Whole noise levels with nothing on top, one after the other.
  for (double noiseLevel = 2000000.0; noiseLevel < 2020000.0; noiseLevel += 1.0) expect(noiseLevel, 0.0);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
