// drv_sim_filter_test.cpp - what the resolution filter passes of a received
// signal, against its plain form, and the levels a sweep reads through it.
//
// The plain form integrates the signal's level density, written out from
// the shape's formula, under a Gaussian of noise bandwidth RBW, step by
// step; the firmware's tables must give the same output at every frequency
// and the largest, smallest and mean output across a point. The level
// table runs the point computation over spans and bandwidths and holds the
// carrier's peak and the noise floor against what an analyzer reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "drv_ddc.h"
#include "drv_sim.h"
#include "drv_sim_local.h"
#include "ibb_params.h"
#include "lib_level.h"

namespace {

// ---------------------------------------------------------------------------
// The plain form

constexpr double kF10 = 580549.012;

// A signal's power at frequency hz relative to its base level: the shape's
// level above the base, its ripple, the channel's fold and the clip.
double PlainDensity(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal, double hz) {
  const double h = signal.bandwidth * signal.nrOfChannels / 2.0;
  double x = (hz - signal.frequency + h) / (h / 200.0);
  if (scenario.mode == DRV_SIM_MODE_CHANNEL) {
    const double c = signal.frequency / 10000000.0;
    const double e = 320.0 * h / 10000000.0;
    if ((c < x) && (x < c + e)) {
      x = c;
    } else if (x >= c + e) {
      x -= e;
    }
  }
  x = std::fmin(std::fmax(x, 0.0), 300.0);
  const double shape = (22801.0 - (151.0 - x) * (151.0 - x)) * signal.amplitude / 151.0;
  const double ripple = std::cos(x * 2.0 * std::numbers::pi / 150.0 * signal.nrOfChannels / 2.0);
  double level = shape * scenario.shapeGain + x * scenario.positionSlope;
  if (scenario.mode != DRV_SIM_MODE_LINEAR) level += shape * ripple;
  const double power = std::pow(10.0, level / kF10);
  return (scenario.mode == DRV_SIM_MODE_LINEAR) ? power * (1.0 + ripple) : power;
}

// The filter's output at hz: the density under exp(-d^2 / 2s^2) with
// s = RBW / sqrt(2 pi), its skirt from 4 s tapered by a raised cosine to
// nothing at 6 s, normalised so that a flat density passes unchanged,
// summed in steps fine against both the filter and the shape.
double PlainFiltered(const DRV_SIM_SCENARIO& scenario, double rbw, double hz) {
  const double deviation = rbw / std::sqrt(2.0 * std::numbers::pi);
  double squares = 0.0;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
    const double q = signal.bandwidth * signal.nrOfChannels / 400.0;
    const double step = (q > 0.0) ? std::min(deviation / 8.0, q / 8.0) : deviation / 8.0;
    double sum = 0.0;
    double weights = 0.0;
    for (double d = -6.0 * deviation; d <= 6.0 * deviation; d += step) {
      const double u = std::fabs(d) / deviation;
      const double taper = (u <= 4.0) ? 1.0 : 0.5 * (1.0 + std::cos(std::numbers::pi * (u - 4.0) / 2.0));
      const double w = std::exp(-0.5 * u * u) * taper;
      sum += w * PlainDensity(scenario, signal, hz + d);
      weights += w;
    }
    squares += (sum / weights) * (sum / weights);
  }
  return std::sqrt(squares);
}

double Db(double ratio) { return 10.0 * std::log10(ratio); }

constexpr double kRbws[RBW_MAX] = {1e3, 3e3, 10e3, 30e3, 100e3, 300e3, 1e6};

DRV_SIM_SCENARIO Scenario(std::int32_t type, const DRV_SIM_SIGNAL& signal) {
  DRV_SIM_SCENARIO scenario{};
  drv_SimConvertSignal(type, &scenario, &signal);
  return scenario;
}

// Frequencies across a scenario's signals and beyond them.
std::vector<double> Probes(const DRV_SIM_SCENARIO& scenario) {
  std::vector<double> hz;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
    const double h = signal.bandwidth * signal.nrOfChannels / 2.0;
    const double from = signal.frequency - h - 0.3 * std::fabs(h);
    const double to = signal.frequency + 0.8 * std::fabs(h);
    for (int i = 0; i <= 40; ++i) hz.push_back(from + i * (to - from) / 40.0);
    hz.push_back(signal.frequency);
  }
  return hz;
}

// At a point of no width every detector reads the output at its frequency:
// the plain output's to 0.1 dB, or on the far skirt, more than 60 dB
// below the output's top, to a millionth of that top.
void ExpectFilteredAsPlain(const DRV_SIM_SCENARIO& scenario) {
  drv_SimResetFilter();
  for (double rbw : kRbws) {
    const std::vector<double> probes = Probes(scenario);
    std::vector<double> plains;
    for (double hz : probes) plains.push_back(PlainFiltered(scenario, rbw, hz));
    const double top = *std::max_element(plains.begin(), plains.end());
    for (std::size_t i = 0; i < probes.size(); ++i) {
      const double hz = probes[i];
      SCOPED_TRACE(testing::Message() << "RBW " << rbw << " Hz at " << hz << " Hz");
      const drv_SimSpectral out = drv_SimFilteredPoint(scenario, rbw, hz, hz, 37);
      const double plain = plains[i];
      EXPECT_NEAR(out.maximum, plain, std::max(plain * 0.0233, top * 1e-6));
      EXPECT_EQ(out.minimum, out.maximum);
      EXPECT_EQ(out.sample, out.maximum);
      EXPECT_EQ(out.mean, out.maximum);
    }
  }
}

TEST(SimFilter, EveryReceivedPresetPassesAsThePlainFilter) {
  for (std::int32_t type : {DRV_SIM_THREE_CARRIERS, DRV_SIM_WCDMA, DRV_SIM_CDMAONE, DRV_SIM_GSM}) {
    SCOPED_TRACE(type);
    ExpectFilteredAsPlain(Scenario(type, drv_SimPresetSignal(type)));
  }
}

TEST(SimFilter, TheUserSignalInEveryModeAndWithoutWidthPassesAsThePlainFilter) {
  DRV_SIM_SIGNAL signal{};
  signal.signal[0] = {1500.0, 70.0, 800.0, 3.0};
  signal.signal[1] = {1500.6, 40.0, 300.0, 5.0};
  for (std::int32_t mode : {DRV_SIM_MODE_PLAIN, DRV_SIM_MODE_LINEAR, DRV_SIM_MODE_CHANNEL}) {
    SCOPED_TRACE(mode);
    signal.mode = mode;
    ExpectFilteredAsPlain(Scenario(DRV_SIM_THREE_CARRIERS, signal));
  }
  // No channels and no bandwidth: each steps from one end's power to the
  // other's at its frequency.
  signal.signal[0].nrOfChannels = 0.0;
  signal.signal[1].channelBwKHz = 0.0;
  ExpectFilteredAsPlain(Scenario(DRV_SIM_THREE_CARRIERS, signal));
}

// Across a wide point: the largest, smallest and mean of the output.
TEST(SimFilter, APointReadsTheExtremesAndTheMeanOfTheOutputAcrossIt) {
  const DRV_SIM_SCENARIO scenario = Scenario(DRV_SIM_THREE_CARRIERS, drv_SimPresetSignal(DRV_SIM_THREE_CARRIERS));
  drv_SimResetFilter();
  struct Point {
    double fromHz;
    double toHz;
    double rbw;
  };
  // The centre carrier inside a point of a 3 GHz span, its flank at a
  // 2 MHz span, and all three carriers in one point.
  for (const Point& p : {Point{1495.0e6, 1505.0e6, 10e3}, Point{1495.0e6, 1505.0e6, 1e6},
                         Point{1499.9e6, 1499.9067e6, 1e3}, Point{1499.3e6, 1500.7e6, 30e3}}) {
    SCOPED_TRACE(testing::Message() << p.fromHz << ".." << p.toHz << " Hz, RBW " << p.rbw);
    const drv_SimSpectral out = drv_SimFilteredPoint(scenario, p.rbw, p.fromHz, p.toHz, 25);
    constexpr int kSteps = 4000;
    double largest = 0.0;
    double smallest = std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
      const double v = PlainFiltered(scenario, p.rbw, p.fromHz + i * (p.toHz - p.fromHz) / kSteps);
      largest = std::max(largest, v);
      smallest = std::min(smallest, v);
      sum += ((i == 0) || (i == kSteps)) ? v / 2.0 : v;
    }
    EXPECT_NEAR(Db(out.maximum / largest), 0.0, 0.03);
    EXPECT_NEAR(Db(out.minimum / smallest), 0.0, 0.03);
    EXPECT_NEAR(Db(out.mean / (sum / kSteps)), 0.0, 0.03);
    const double sampleHz = p.fromHz + (p.toHz - p.fromHz) * 25 / DRV_SIM_SUBSAMPLES;
    EXPECT_NEAR(Db(out.sample / PlainFiltered(scenario, p.rbw, sampleHz)), 0.0, 0.02);
  }
}

// Points slid over a signal and out past both ends of its shape, where the
// output settles on each end's constant power (a slope on the positions
// makes the two ends differ): a point never reads above its largest or
// below its smallest output, those at its ends included, and its sample is
// the output at the sample position to the bit, whichever way the point is
// told apart from the ends.
TEST(SimFilter, APointPastTheShapesEndsReadsTheOutputAtItsEndsAndSample) {
  DRV_SIM_SCENARIO scenario = Scenario(DRV_SIM_THREE_CARRIERS, drv_SimPresetSignal(DRV_SIM_THREE_CARRIERS));
  scenario.positionSlope = 40.0;
  drv_SimResetFilter();
  constexpr std::uint32_t kSample = 25;
  for (double rbw : {1e3, 1e5, 1e6}) {
    for (double width : {0.0, 900.0, 2.1e5, 4e6}) {
      for (double hz = 1490.0e6; hz <= 1511.0e6; hz += 6151.0) {
        SCOPED_TRACE(testing::Message() << "RBW " << rbw << " Hz, " << hz << " Hz + " << width << " Hz");
        const drv_SimSpectral out = drv_SimFilteredPoint(scenario, rbw, hz, hz + width, kSample);
        const double atFrom = drv_SimFilteredPoint(scenario, rbw, hz, hz, kSample).maximum;
        const double atTo = drv_SimFilteredPoint(scenario, rbw, hz + width, hz + width, kSample).maximum;
        const double sampleHz = hz + width * kSample / DRV_SIM_SUBSAMPLES;
        ASSERT_GE(out.maximum, std::max(atFrom, atTo));
        ASSERT_LE(out.minimum, std::min(atFrom, atTo));
        ASSERT_EQ(out.sample, drv_SimFilteredPoint(scenario, rbw, sampleHz, sampleHz, kSample).maximum);
      }
    }
  }
  // Far below and far above the shape a point reads its end's power, the
  // same across it, and the two ends differ.
  const drv_SimSpectral below = drv_SimFilteredPoint(scenario, 1e3, 1000.0e6, 1001.0e6, kSample);
  const drv_SimSpectral above = drv_SimFilteredPoint(scenario, 1e3, 2000.0e6, 2001.0e6, kSample);
  for (const drv_SimSpectral& out : {below, above}) {
    EXPECT_EQ(out.minimum, out.maximum);
    EXPECT_EQ(out.sample, out.maximum);
    EXPECT_EQ(out.mean, out.maximum);
  }
  EXPECT_NE(below.maximum, above.maximum);
}

// The points of the active scenario keep its tables while it stays as it
// is, and read what any other point reads of it once it changed: between
// two of its points another scenario, another RBW.
TEST(SimFilter, APointOfTheActiveScenarioFollowsItsChanges) {
  DRV_SimInit();
  drv_SimResetFilter();
  struct Step {
    std::int32_t type;
    double rbw;
  };
  constexpr std::uint32_t kSample = 60;
  const double fromHz = 1499.95e6;
  const double toHz = 1500.05e6;
  for (const Step& step : {Step{DRV_SIM_THREE_CARRIERS, 3e3}, Step{DRV_SIM_WCDMA, 3e3}, Step{DRV_SIM_WCDMA, 3e4},
                           Step{DRV_SIM_GSM, 3e4}, Step{DRV_SIM_THREE_CARRIERS, 3e4}}) {
    SCOPED_TRACE(testing::Message() << "type " << step.type << ", RBW " << step.rbw);
    DRV_SimSelectType(step.type);
    drv_SimLoadScenario();
    const drv_SimSpectral active = drv_SimFilteredActivePoint(step.rbw, fromHz, toHz, kSample);
    const drv_SimSpectral again = drv_SimFilteredActivePoint(step.rbw, fromHz, toHz, kSample);
    const drv_SimSpectral any = drv_SimFilteredPoint(drv_SimActiveScenario(), step.rbw, fromHz, toHz, kSample);
    for (const drv_SimSpectral& out : {active, again}) {
      EXPECT_EQ(out.maximum, any.maximum);
      EXPECT_EQ(out.minimum, any.minimum);
      EXPECT_EQ(out.sample, any.sample);
      EXPECT_EQ(out.mean, any.mean);
    }
    // Leaves the tables the active scenario's for the next step's first
    // point, which must see the change.
    drv_SimFilteredActivePoint(step.rbw, fromHz, toHz, kSample);
  }
}

// ---------------------------------------------------------------------------
// Levels of a sweep

double Dbm(std::int32_t raw) { return (raw - LIB_LEVEL_0DBM) / static_cast<double>(FACTOR_DB); }

struct Trace {
  std::vector<double> maximum;
  std::vector<double> rms;
};

Trace Sweep(double startHz, double stopHz, std::int32_t rbwIndex) {
  IBB_SetStartFreq(static_cast<std::uint32_t>(startHz));
  IBB_SetStopFreq(static_cast<std::uint32_t>(stopHz));
  DRV_SimSetStartFrequency(startHz);
  DRV_SimSetStopFrequency(stopHz);
  DRV_SimSetSweepTime(0.1f);
  DRV_SimSetRbw(rbwIndex);
  DRV_SimInitSweep();
  Trace trace;
  for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
    drv_SimComputePoint(k);
    trace.maximum.push_back(Dbm(drv_SimGetPointValues(k).maximum));
    trace.rms.push_back(Dbm(drv_SimGetPointValues(k).rms));
  }
  return trace;
}

double Peak(const Trace& trace) { return *std::max_element(trace.maximum.begin(), trace.maximum.end()); }

// The three carriers' power in dBm from their level density (dBm per MHz
// on the base), between two frequencies.
double PowerDbm(double fromHz, double toHz) {
  const DRV_SIM_SIGNAL& preset = drv_SimPresetSignal(DRV_SIM_THREE_CARRIERS);
  const DRV_SIM_SCENARIO scenario = Scenario(DRV_SIM_THREE_CARRIERS, preset);
  constexpr double kStepHz = 50.0;
  double sum = 0.0;
  for (double hz = fromHz; hz < toHz; hz += kStepHz) {
    sum += PlainDensity(scenario, scenario.signal[0], hz) * kStepHz / 1e6;
  }
  return preset.signalBaseDbm + Db(sum);
}

struct Span {
  double startHz;
  double stopHz;
};
constexpr Span kSpans[] = {{1499e6, 1501e6}, {1495e6, 1505e6}, {1450e6, 1550e6}, {1000e6, 2000e6}, {0.0, 3000e6}};

class SimLevelTable : public testing::Test {
 protected:
  void SetUp() override {
    // The IF gain and the other level parameters as a start has them: a test
    // of the EEPROM before this one may have left others.
    IBB_InitParams();
    DRV_SimInit();
    DRV_SimSeedRandom(21);
  }
};

// The centre carrier at 1.5 GHz, read as the largest value of a trace with
// the peak detector.
TEST_F(SimLevelTable, TheCarriersPeakFollowsTheRbwUpToItsPowerAndNotTheSpan) {
  // The carrier alone, between the valleys beside it, and all three. The
  // carrier's power is the -55 dBm its info text gives.
  const double carrierDbm = PowerDbm(1499.81e6, 1500.19e6);
  const double allDbm = PowerDbm(1499.25e6, 1500.75e6);
  EXPECT_NEAR(carrierDbm, -55.0, 0.1);
  EXPECT_NEAR(allDbm, -54.7, 0.1);
  // Where the filter is narrower than the carrier it reads the density at
  // the carrier's top, as the shape's level gives it: -42.6 dBm per MHz.
  constexpr double kNarrowDbm[3] = {-72.55, -67.77, -62.62};
  std::vector<std::vector<double>> peaks;
  for (const Span& span : kSpans) {
    SCOPED_TRACE(testing::Message() << span.startHz << ".." << span.stopHz << " Hz");
    std::vector<double> byRbw;
    for (std::int32_t rbw = 0; rbw < RBW_MAX; ++rbw) {
      SCOPED_TRACE(kRbws[rbw]);
      const double peak = Peak(Sweep(span.startHz, span.stopHz, rbw));
      if (rbw < 3) {
        EXPECT_NEAR(peak, kNarrowDbm[rbw], 0.3);
      }
      // Never above the power of all that the filter can hold, plus the
      // spread of 0.1 dB the model draws.
      EXPECT_LE(peak, allDbm + 0.1);
      if (rbw >= 5) {
        EXPECT_NEAR(peak, carrierDbm, 1.0);
      }
      if (rbw > 0) {
        // At most 10 dB a decade, and never lower for a wider filter.
        EXPECT_LE(peak - byRbw.back(), Db(kRbws[rbw] / kRbws[rbw - 1]) + 0.1);
        EXPECT_GE(peak, byRbw.back() - 0.1);
      }
      byRbw.push_back(peak);
    }
    peaks.push_back(byRbw);
  }
  // From 2 MHz to 3 GHz of span the peak stays where it is.
  for (std::size_t s = 1; s < peaks.size(); ++s) {
    for (std::int32_t rbw = 0; rbw < RBW_MAX; ++rbw) {
      EXPECT_NEAR(peaks[s][rbw], peaks[0][rbw], 0.3) << "span " << s << ", RBW " << kRbws[rbw];
    }
  }
}

// The side carriers at 1499.625 and 1500.375 MHz, over spans whose points
// tell them from the centre carrier, through the 100 kHz filter that holds
// nearly all of each and little of the centre carrier's skirt: each reads
// the -70 dBm its info text gives.
TEST_F(SimLevelTable, TheSideCarriersReadTheirPowerWhereTheFilterResolvesThem) {
  constexpr std::int32_t kRbw100k = 4;
  for (const Span& span : {kSpans[0], kSpans[1]}) {
    SCOPED_TRACE(testing::Message() << span.startHz << ".." << span.stopHz << " Hz");
    const Trace trace = Sweep(span.startHz, span.stopHz, kRbw100k);
    const auto pointOf = [&span](double hz) {
      return static_cast<std::size_t>((hz - span.startHz) / (span.stopHz - span.startHz) * 300.0);
    };
    for (const double sideHz : {1499.625e6, 1500.375e6}) {
      SCOPED_TRACE(sideHz);
      // The largest value within 30 kHz of the carrier: its top.
      const auto from = trace.maximum.begin() + static_cast<std::ptrdiff_t>(pointOf(sideHz - 30e3));
      const auto to = trace.maximum.begin() + static_cast<std::ptrdiff_t>(pointOf(sideHz + 30e3)) + 1;
      EXPECT_NEAR(*std::max_element(from, to), -70.0, 1.5);
    }
  }
}

// Without the carriers the noise floor is left: -99 dBm at 1 MHz, 10 dB
// less a decade, with up to 20 dB of random noise on top.
TEST_F(SimLevelTable, TheNoiseFloorFollowsTheRbwWhateverTheSpan) {
  DRV_SIM_SIGNAL signal = drv_SimPresetSignal(DRV_SIM_THREE_CARRIERS);
  signal.signalBaseDbm = -250.0;
  DRV_SimSetUserSignal(DRV_SIM_THREE_CARRIERS, &signal, 0);
  std::vector<double> offsets;
  for (const Span& span : kSpans) {
    for (std::int32_t rbw = 0; rbw < RBW_MAX; ++rbw) {
      SCOPED_TRACE(testing::Message() << span.startHz << ".." << span.stopHz << " Hz, RBW " << kRbws[rbw]);
      const double floorDbm = -99.0 + Db(kRbws[rbw] / 1e6);
      const Trace trace = Sweep(span.startHz, span.stopHz, rbw);
      double sum = 0.0;
      for (double level : trace.rms) {
        EXPECT_GE(level, floorDbm - 0.01);
        EXPECT_LT(level, floorDbm + 20.2);
        sum += level;
      }
      offsets.push_back(sum / trace.rms.size() - floorDbm);
    }
  }
  // The random noise's mean level over a trace lies as far above the floor
  // at every RBW and span: the floor moves 10 dB a decade.
  const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
  EXPECT_LT(*highest - *lowest, 2.0);
}

}  // namespace
