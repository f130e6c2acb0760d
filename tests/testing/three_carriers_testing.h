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
// standing on a -99 dBm base.
struct CarrierSignal {
  double frequencyHz;
  double amplitudeDb;
  double bandwidthHz;
  double channels;
};
inline constexpr CarrierSignal kThreeCarrierSignals[2] = {{1500.25e6, 63.0, 500e3, 4.0},
                                                          {0.0, 0.0, 5000e3, 10.0}};
inline constexpr double kThreeCarrierBaseDbm = -99.0;

// Frequency of point k of a 301-point sweep, to the hertz as the chain has it.
inline double SweepPointHz(double startHz, double stopHz, int k) {
  return std::floor(startHz + k * (stopHz - startHz) / 300.0 + 0.5);
}

// The level of point k in dBm: the root mean square of the signals' 100
// sub-samples each across the point and its resolution bandwidth. The noise
// floor (20 dB and more below the carriers' tops) and the random spread of
// at most 0.1 dB are left out.
inline double ThreeCarrierLevelDbm(double startHz, double stopHz, int k, double rbwHz) {
  constexpr int kSubSamples = 100;
  const double baseDbm = kThreeCarrierBaseDbm + 10.0 * (std::log10(rbwHz) - 6.0);
  double sum = 0.0;
  for (const CarrierSignal& signal : kThreeCarrierSignals) {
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
      const double power = std::pow(10.0, (baseDbm + shapeDb * (1.0 + ripple)) / 10.0);
      sum += power * power;
    }
  }
  return 10.0 * std::log10(std::sqrt(sum / kSubSamples));
}

// The carriers' highest level at a resolution bandwidth: the model swept
// finely across them (2 MHz around 1500 MHz).
inline double ThreeCarrierTopDbm(double rbwHz) {
  double top = -300.0;
  for (int k = 0; k <= 300; ++k) top = std::max(top, ThreeCarrierLevelDbm(1499e6, 1501e6, k, rbwHz));
  return top;
}

}  // namespace kvx_testing
