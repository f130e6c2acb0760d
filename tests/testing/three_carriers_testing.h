// three_carriers_testing.h - the levels of the simulated hardware's
// three-carrier scenario, worked out here from its signal model rather than
// taken from the firmware, so that the measurement chain's tests compare the
// trace, the markers and the LCD with an independent figure.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvx_testing {

// The scenario: a four-channel signal at 1500.25 MHz with a 63-dB shape and
// 500-kHz channels, so that its ripple puts carriers at 1499.625, 1500.000
// and 1500.375 MHz, and a flat signal far below any span around them, both
// standing on a -105.7 dBm base: the base that makes the centre carrier's
// power -55 dBm and the side carriers' -70 dBm.
struct CarrierSignal {
  double frequencyHz;
  double amplitudeDb;
  double bandwidthHz;
  double channels;
};
inline constexpr CarrierSignal kThreeCarrierSignals[2] = {{1500.25e6, 63.0, 500e3, 4.0},
                                                          {0.0, 0.0, 5000e3, 10.0}};
inline constexpr double kThreeCarrierBaseDbm = -105.7;

// Frequency of point k of a 301-point sweep, to the hertz as the chain has it.
inline double SweepPointHz(double startHz, double stopHz, int k) {
  return std::floor(startHz + k * (stopHz - startHz) / 300.0 + 0.5);
}

// The level density of the signals at frequency hz in dBm per MHz: the
// shape's level on the base, rippled by its channels.
inline double ThreeCarrierDensityDbm(double hz) {
  double squares = 0.0;
  for (const CarrierSignal& signal : kThreeCarrierSignals) {
    const double halfSpan = signal.bandwidthHz * signal.channels / 2.0;
    const double x = std::clamp((hz - signal.frequencyHz + halfSpan) / (halfSpan / 200.0), 0.0, 300.0);
    const double shapeDb = (151.0 * 151.0 - (151.0 - x) * (151.0 - x)) * signal.amplitudeDb / (301.0 * 151.0);
    const double ripple = std::cos(x * 2.0 * std::numbers::pi / 150.0 * signal.channels / 2.0);
    const double power = std::pow(10.0, (kThreeCarrierBaseDbm + shapeDb * (1.0 + ripple)) / 10.0);
    squares += power * power;
  }
  return 10.0 * std::log10(std::sqrt(squares));
}

// What a Gaussian resolution filter of noise bandwidth rbwHz centred at hz
// passes of the density, in dBm (its skirt beyond 4 deviations, 35 dB
// down, is left out).
inline double ThreeCarrierFilteredDbm(double hz, double rbwHz) {
  const double deviation = rbwHz / std::sqrt(2.0 * std::numbers::pi);
  const double step = std::min(deviation / 8.0, 1000.0);
  double sum = 0.0;
  double weights = 0.0;
  for (double d = -4.0 * deviation; d <= 4.0 * deviation; d += step) {
    const double w = std::exp(-0.5 * (d / deviation) * (d / deviation));
    sum += w * std::pow(10.0, ThreeCarrierDensityDbm(hz + d) / 10.0);
    weights += w;
  }
  return 10.0 * std::log10(sum / weights) + 10.0 * (std::log10(rbwHz) - 6.0);
}

// The level of point k in dBm as the peak detector reads it: the largest
// the filter passes while it sweeps from the point's frequency to the next
// point's. The noise floor (20 dB and more below the carriers' tops) and
// the random spread of at most 0.1 dB are left out.
inline double ThreeCarrierLevelDbm(double startHz, double stopHz, int k, double rbwHz) {
  const double fromHz = SweepPointHz(startHz, stopHz, k);
  const double toHz = SweepPointHz(startHz, stopHz, k + 1);
  // Beyond the shape and the filter's reach the level is the base's.
  const double shapeFromHz = 1499.25e6 - 4.0 * rbwHz;
  const double shapeToHz = 1500.75e6 + 4.0 * rbwHz;
  // The passed level is smooth over the filter's deviation or the
  // carrier's width, whichever is wider.
  const double step = std::max(rbwHz / std::sqrt(2.0 * std::numbers::pi), 20e3) / 16.0;
  double best = std::max(ThreeCarrierFilteredDbm(fromHz, rbwHz), ThreeCarrierFilteredDbm(toHz, rbwHz));
  for (double hz = std::max(fromHz, shapeFromHz); hz < std::min(toHz, shapeToHz); hz += step) {
    best = std::max(best, ThreeCarrierFilteredDbm(hz, rbwHz));
  }
  return best;
}

}  // namespace kvx_testing
