// sim_scenario_testing.h - the levels of the simulated hardware's preset
// scenarios, worked out here from their rows and the signal model rather
// than taken from the firmware, so that whole-firmware tests compare traces
// with an independent figure. Noise and random spread are left out.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "three_carriers_testing.h"

namespace kvx_testing {

struct ScenarioSignal {
  double frequencyHz;
  double amplitudeDb;
  double bandwidthHz;
  double channels;
};

// A preset row: two signals on a base, the ripple either on the level
// (plain) or multiplying the power (linear).
struct ScenarioRow {
  ScenarioSignal signals[2];
  double signalBaseDbm;
  bool linear;
  bool wideBandBase;  // the base counts a 1-MHz bandwidth whatever the RBW
};

inline constexpr ScenarioRow kBandpassRow{
    {{1525.4e6, 213.0, 100000e3, 2.0}, {1538e6, 223.0, 100000e3, 3.0}}, -130.0, true, true};
inline constexpr ScenarioRow kThroughRow{
    {{1501.8e6, 0.0, 100000e3, 2.0}, {0.0, 0.0, 100000e3, 2.0}}, -15.0, false, true};

// The level of point k of a 301-point sweep in dBm: the root mean square of
// both signals' 100 sub-samples across the point and its resolution
// bandwidth.
inline double ScenarioLevelDbm(const ScenarioRow& row, double startHz, double stopHz, int k,
                               double rbwHz) {
  constexpr int kSubSamples = 100;
  const double baseRbwHz = row.wideBandBase ? 1e6 : rbwHz;
  const double baseDbm = row.signalBaseDbm + 10.0 * (std::log10(baseRbwHz) - 6.0);
  double sum = 0.0;
  for (const ScenarioSignal& signal : row.signals) {
    const double halfSpan = signal.bandwidthHz * signal.channels / 2.0;
    const double step = halfSpan / 200.0;
    const double first =
        (SweepPointHz(startHz, stopHz, k) - rbwHz / 2.0 - signal.frequencyHz + halfSpan) / step;
    const double last =
        (SweepPointHz(startHz, stopHz, k + 1) + rbwHz / 2.0 - signal.frequencyHz + halfSpan) / step;
    for (int i = 0; i < kSubSamples; ++i) {
      const double x = std::clamp(first + i * (last - first) / kSubSamples, 0.0, 300.0);
      const double shapeDb =
          (151.0 * 151.0 - (151.0 - x) * (151.0 - x)) * signal.amplitudeDb / (301.0 * 151.0);
      const double ripple = std::cos(x * 2.0 * std::numbers::pi / 150.0 * signal.channels / 2.0);
      double power = std::pow(10.0, (baseDbm + shapeDb * (row.linear ? 1.0 : 1.0 + ripple)) / 10.0);
      if (row.linear) power *= 1.0 + ripple;
      sum += power * power;
    }
  }
  return 10.0 * std::log10(std::sqrt(sum / kSubSamples));
}

}  // namespace kvx_testing
