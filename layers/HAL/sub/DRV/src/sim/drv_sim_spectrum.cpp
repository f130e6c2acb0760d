// drv_sim_spectrum.cpp - the spectral sum of one sweep point of a scenario
// the tracking generator feeds, and the shape's power the filter reads.
//
// Each signal is swept across its shape by 100 sub-samples whose positions
// p, p + u, p + 2u, ... cover the point's frequency range plus the
// resolution bandwidth. A sub-sample at shape position x contributes the
// squared power of its level:
//
//   level(x) = B + O(x) x gain + x x slope (+ O(x) x cos(w x) unless linear)
//   power    = 10^(level / F10)          (x (1 + cos(w x)) in linear mode)
//
// with the parabola O(x) = (22801 - (151 - x)^2) x A / 151 and
// w = 2 pi / 150 x n / 2. The position is clipped to 0..300 and, in channel
// mode, folded onto the channel first. This file computes the same sum with
// few transcendental calls, for it runs 60,200 sub-samples a sweep:
//   - power^2 = 10^(2 level / F10) is one exp;
//   - where every sub-sample of a point lands on the same position (the
//     clipped ends, the flat channel) the sum is one term times 100;
//   - along a stretch of evenly spaced positions cos(w x) advances by a
//     rotation through w u, taken afresh from cos and sin at the stretch's
//     start and every kRippleAnchor sub-samples, which keeps its error
//     near the rounding of one cos.
// The result differs from the sub-sample-by-sub-sample sum only in the
// last bits of a double, far below one unit of the level word.
#include <cmath>

#include "drv_sim_local.h"

namespace {

constexpr double kF10 = 580549.012;  // raw level units per 10 dB
constexpr double kRippleStep = 0.041887902;  // 2 pi / 150
constexpr double kParabolaTop = 22801.0;     // 151 x 151
constexpr double kShapeCentre = 151.0;
constexpr double kMaxPosition = 300.0;
constexpr double kChannelScale = 10000000.0;
// 10^(level / F10) squared is exp(level x kSquaredPowerPerLevel).
constexpr double kSquaredPowerPerLevel = 2.0 * 2.302585092994045684 / kF10;
constexpr std::uint32_t kRippleAnchor = 32;

// What one signal's sub-samples share.
struct spectrum_Signal {
  const DRV_SIM_SCENARIO* pScenario;
  double amplitude;
  double n;      // channels: ripples across the shape
  double omega;  // radians of the ripple per position
  double baseLevel;
  double c;  // channel mode: start of the flat channel
  double e;  // channel mode: width of the flat channel
  bool channel;
  bool linear;
};

// The position a sub-sample at sweep position p is seen at.
double spectrum_Position(const spectrum_Signal& s, double p) {
  double x = p;
  if (s.channel) {
    // Positions inside the channel collapse onto its start; the rest
    // moves down by the channel's width.
    if ((s.c < x) && (x < s.c + s.e)) {
      x = s.c;
    } else if (x >= s.c + s.e) {
      x = x - s.e;
    }
  }
  return std::fmin(std::fmax(x, 0.0), kMaxPosition);
}

double spectrum_Shape(const spectrum_Signal& s, double x) {
  return (kParabolaTop - (kShapeCentre - x) * (kShapeCentre - x)) * s.amplitude / kShapeCentre;
}

// The squared power at position x with the ripple cos(w x) given.
double spectrum_Term(const spectrum_Signal& s, double x, double ripple) {
  const DRV_SIM_SCENARIO& scenario = *s.pScenario;
  const double shape = spectrum_Shape(s, x);
  double level = s.baseLevel + shape * scenario.shapeGain + x * scenario.positionSlope;
  if (!s.linear) level += shape * ripple;
  const double squared = std::exp(level * kSquaredPowerPerLevel);
  if (!s.linear) return squared;
  return squared * (1.0 + ripple) * (1.0 + ripple);
}

// The ripple's angle at position x, rounded as the model writes it.
double spectrum_Angle(const spectrum_Signal& s, double x) { return x * kRippleStep * s.n / 2.0; }

double spectrum_TermAt(const spectrum_Signal& s, double x) {
  return spectrum_Term(s, x, std::cos(spectrum_Angle(s, x)));
}

// The sum over the sub-samples one by one, positions advancing by u; the
// ripple follows by rotation between anchors.
double spectrum_Walk(const spectrum_Signal& s, double p, double u) {
  double sum = 0.0;
  double lastX = 0.0;
  double lastTerm = 0.0;
  bool haveLast = false;
  // Ripple state: cos and sin of w x at position rippleX.
  double cosX = 1.0;
  double sinX = 0.0;
  double rippleX = 0.0;
  std::uint32_t sinceAnchor = kRippleAnchor;
  const double cosStep = std::cos(s.omega * u);
  const double sinStep = std::sin(s.omega * u);
  // A step counts as one of u when it differs by no more than the rounding
  // of the running position, a few units in the last place of a position
  // below 300 + e while it is not clipped; a fold or a clip makes a larger
  // jump and takes a fresh anchor. The bound keeps the rotated angle within
  // w x tolerance per step of the exact one.
  const double tolerance =
      4.0 * 2.220446049250313e-16 * (kMaxPosition + std::fabs(s.e) + std::fabs(u));
  for (std::uint32_t i = 0; i < DRV_SIM_SUBSAMPLES; ++i) {
    const double x = spectrum_Position(s, p);
    p += u;
    if (haveLast && (x == lastX)) {
      sum += lastTerm;
      continue;
    }
    if (haveLast && (sinceAnchor < kRippleAnchor) && (std::fabs(x - rippleX - u) <= tolerance)) {
      const double c = cosX * cosStep - sinX * sinStep;
      sinX = sinX * cosStep + cosX * sinStep;
      cosX = c;
      ++sinceAnchor;
    } else {
      const double angle = spectrum_Angle(s, x);
      cosX = std::cos(angle);
      sinX = std::sin(angle);
      sinceAnchor = 0;
    }
    rippleX = x;
    lastTerm = spectrum_Term(s, x, cosX);
    lastX = x;
    haveLast = true;
    sum += lastTerm;
  }
  return sum;
}

spectrum_Signal spectrum_Make(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                              double baseLevel) {
  const double n = signal.nrOfChannels;
  spectrum_Signal s{};
  s.pScenario = &scenario;
  s.amplitude = signal.amplitude;
  s.n = n;
  s.omega = kRippleStep * n / 2.0;
  s.baseLevel = baseLevel;
  s.c = signal.frequency / kChannelScale;
  s.e = 320.0 * drv_SimHalfSpan(signal) / kChannelScale;
  s.channel = scenario.mode == DRV_SIM_MODE_CHANNEL;
  s.linear = scenario.mode == DRV_SIM_MODE_LINEAR;
  return s;
}

}  // namespace

double drv_SimHalfSpan(const DRV_SIM_SCENARIO_CARRIER& signal) {
  return signal.bandwidth * signal.nrOfChannels / 2.0;
}

double drv_SimChannelWidth(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal) {
  return (scenario.mode == DRV_SIM_MODE_CHANNEL) ? spectrum_Make(scenario, signal, 0.0).e : 0.0;
}

double drv_SimShapePower(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                         double p) {
  const spectrum_Signal s = spectrum_Make(scenario, signal, 0.0);
  // The term is the squared power; the ripple factor of the linear mode
  // is never negative, so the root gives the power itself.
  return std::sqrt(spectrum_TermAt(s, spectrum_Position(s, p)));
}

double drv_SimSignalSum(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                        double baseLevel, double rbw, double pointHz, double nextPointHz) {
  const double f = signal.frequency;
  const double h = drv_SimHalfSpan(signal);
  const double q = h / 200.0;
  const double p = (pointHz - rbw / 2.0 - f + h) / q;
  const double u = ((nextPointHz + rbw / 2.0 - f + h) / q - p) / DRV_SIM_SUBSAMPLES;
  const spectrum_Signal s = spectrum_Make(scenario, signal, baseLevel);
  if (std::isfinite(p) && std::isfinite(u) && (s.e >= 0.0)) {
    // The seen position does not decrease along the sweep, so equal ends
    // mean every sub-sample sits on that one position.
    const double first = spectrum_Position(s, p);
    const double last = spectrum_Position(s, p + u * (DRV_SIM_SUBSAMPLES - 1));
    if (first == last) return spectrum_TermAt(s, first) * DRV_SIM_SUBSAMPLES;
  }
  return spectrum_Walk(s, p, u);
}
