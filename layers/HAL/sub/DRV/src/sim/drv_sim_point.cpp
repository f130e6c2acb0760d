// drv_sim_point.cpp - the detector values of one sweep point.
//
// A point is 200 spectral sub-samples (100 per signal) that sweep the
// point's frequency range across the scenario's shape, and 100 time
// sub-samples across the point's share of the sweep time that apply the
// pulse envelope. Levels are raw levels (L dBm held as L x FACTOR_DB +
// LIB_LEVEL_0DBM); 10^(level / F10) turns a level into the linear value the
// sums work with, L() turns a sum back into a level.
#include <cmath>

#include "drv_sim_local.h"
#include "hal_upcalls.h"

namespace {

constexpr double kF10 = 580549.012;  // raw level units per 10 dB
constexpr double kRippleStep = 0.041887902;  // 2 pi / 150
constexpr double kParabolaTop = 22801.0;     // 151 x 151
constexpr double kShapeCentre = 151.0;
constexpr double kMaxPosition = 300.0;
constexpr double kChannelScale = 10000000.0;
constexpr double kWideRbw = 1000000.0;

std::int32_t sSimMinimum[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimCount[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimSample[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimMaximum[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimRms[DRV_SIM_NR_OF_POINTS]{};

// The level of a linear value: 0 for nothing.
std::int32_t point_Level(double x) {
  return (x > 0.0) ? static_cast<std::int32_t>(std::trunc(std::log10(x) * kF10)) : 0;
}

// The sum of the squared powers of one signal's sub-samples.
double point_SignalSum(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                       double baseLevel, double rbw, std::uint32_t k) {
  const double f = signal.frequency;
  const double n = signal.nrOfChannels;
  const double h = signal.bandwidth * n / 2.0;
  const double q = h / 200.0;
  // The point's frequency from the processing chain, so the simulated trace
  // lies on the points it shows (the handed-over span only marks zero span).
  double p = (IBB_GetPointFrequency(k) - rbw / 2.0 - f + h) / q;
  const double u = ((IBB_GetPointFrequency(k + 1) + rbw / 2.0 - f + h) / q - p) / DRV_SIM_SUBSAMPLES;
  const double c = f / kChannelScale;
  const double e = 320.0 * h / kChannelScale;
  double sum = 0.0;
  for (std::uint32_t i = 0; i < DRV_SIM_SUBSAMPLES; ++i) {
    double x = p;
    if (scenario.mode == DRV_SIM_MODE_CHANNEL) {
      // Positions inside the channel collapse onto its start; the rest
      // moves down by the channel's width.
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

}  // namespace

double drv_SimPointTime(std::uint32_t k) {
  const drv_SimSettings& settings = drv_SimGetSettings();
  return settings.sweepTime / 300.0 * k + drv_SimGetProgress().timeOffset;
}

double drv_SimPulseEnvelope(double t) {
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  const double period = scenario.period;
  const double duty = scenario.dutyCycle;
  const double e = duty * scenario.slope;
  // A scenario without a period is never pulsed.
  if (!(period > 0.0)) return 1.0;
  const double u = (t - std::floor(t / period) * period) / period;
  if ((u < e) && (e != 0.0)) return u / e;
  if (u < duty) return 1.0;
  if ((u < duty + e) && (e != 0.0)) return (duty + e - u) / e;
  return 0.0;
}

std::int32_t drv_SimRandomLevel(std::int32_t amplitude) {
  if (amplitude == 0) return 0;
  const std::uint32_t r1 = DRV_SimRandom();
  const std::uint32_t r2 = DRV_SimRandom();
  return static_cast<std::int32_t>((r1 * r2) % static_cast<std::uint32_t>(amplitude));
}

void drv_SimComputePoint(std::uint32_t k) {
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  const drv_SimSettings& settings = drv_SimGetSettings();
  const double t0 = drv_SimPointTime(k);
  const double dt = settings.sweepTime / (static_cast<double>(DRV_SIM_SUBSAMPLES) * 300.0);
  // The band-pass and the fed-through signal are seen with the full 1 MHz.
  const bool wide = (scenario.simType == DRV_SIM_BANDPASS) || (scenario.simType == DRV_SIM_THROUGH);
  const double signalRbw = wide ? kWideRbw : settings.rbw;
  const std::int32_t correction = IBB_GetLevelCorrection();
  const double baseLevel = scenario.signalBase - correction + (std::log10(signalRbw) - 6.0) * kF10;
  const std::uint32_t sampleIndex = DRV_SimRandom() % DRV_SIM_SUBSAMPLES;

  double spectral = 0.0;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
    spectral += point_SignalSum(scenario, signal, baseLevel, settings.rbw, k);
  }
  const double value = std::sqrt(spectral / DRV_SIM_SUBSAMPLES);

  double squares = 0.0;
  double maximum = 0.0;
  double minimum = 0.0;
  double sample = 0.0;
  for (std::uint32_t j = 0; j < DRV_SIM_SUBSAMPLES; ++j) {
    const double v = drv_SimPulseEnvelope(t0 + j * dt) * value;
    squares += v * v;
    if ((j == 0) || (v > maximum)) maximum = v;
    if ((j == 0) || (v < minimum)) minimum = v;
    if (j == sampleIndex) sample = v;
  }
  const double rms = std::sqrt(squares / DRV_SIM_SUBSAMPLES);

  const double noiseLevel = scenario.noiseBase - correction +
                            (std::log10(settings.rbw) - 6.0) * kF10 +
                            drv_SimRandomLevel(scenario.noiseAmplitude);
  const double noise = std::pow(10.0, noiseLevel / kF10);

  sSimRms[k] = point_Level(noise + rms) + drv_SimRandomLevel(scenario.signalNoise);
  sSimMaximum[k] = point_Level(noise + maximum) + drv_SimRandomLevel(scenario.signalNoise);
  sSimMinimum[k] = point_Level(noise + minimum) + drv_SimRandomLevel(scenario.signalNoise);
  sSimSample[k] = point_Level(noise + sample) + drv_SimRandomLevel(scenario.signalNoise);
  sSimCount[k] = static_cast<std::int32_t>(DRV_SIM_SUBSAMPLES);
}

drv_SimPointValues drv_SimGetPointValues(std::uint32_t k) {
  return {sSimMinimum[k], sSimCount[k], sSimSample[k], sSimMaximum[k], sSimRms[k]};
}

void drv_SimClearPoints() {
  for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
    sSimMinimum[k] = 0;
    sSimCount[k] = 0;
    sSimSample[k] = 0;
    sSimMaximum[k] = 0;
    sSimRms[k] = 0;
  }
}
