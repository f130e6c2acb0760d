// drv_sim_reflection.cpp - a scenario the tracking generator feeds, seen
// in reflection.
//
// At the reflection bridge a device returns what it neither passes nor
// loses. The share it passes is its transmission against what the
// reference (an open or a short, which return everything) returns; a
// band-pass passes most at the top of its pass band, where it is matched
// best, and nearly nothing in its stop band, where it reflects nearly all.
// The reflected share follows the transmission's shape from the stop
// band's kStopBand down to kTopOfPassBand at the transmission's highest
// point:
//
//   reflected = kStopBand - (kStopBand - kTopOfPassBand) x T / Ttop
//
// with T the transmission at the point and Ttop its highest value over the
// device's shape. The stop band keeps the 0.3 dB the filter loses, so the
// reflection never reads above the reference; the top returns 20 dB less.
#include <algorithm>
#include <cmath>
#include <limits>

#include "drv_sim_local.h"

namespace {

constexpr double kStopBand = 0.933254300796991;  // -0.3 dB
constexpr double kTopOfPassBand = 0.01;          // -20 dB
constexpr double kScanSteps = 8192.0;
constexpr double kF10 = 580549.012;  // raw level units per 10 dB

struct reflection_State {
  bool on;
  DRV_SIM_SCENARIO reference;
  double top;  // the device's highest transmission
};

reflection_State sReflectionPreset{};
reflection_State sReflectionActive{};

// The level at frequency hz of a scenario's signals at their base, as a
// point of no width sees them.
double reflection_Level(const DRV_SIM_SCENARIO& scenario, double hz) {
  double squares = 0.0;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
    const double h = drv_SimHalfSpan(signal);
    const double v = drv_SimShapePower(scenario, signal, (hz - signal.frequency + h) / (h / 200.0));
    squares += v * v;
  }
  return std::sqrt(squares) * std::pow(10.0, scenario.signalBase / kF10);
}

// The device's highest transmission against the reference, scanned over
// the frequencies its signals' shapes cover.
double reflection_Top(const DRV_SIM_SCENARIO& device, const DRV_SIM_SCENARIO& reference) {
  double fromHz = std::numeric_limits<double>::infinity();
  double toHz = -fromHz;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : device.signal) {
    const double h = drv_SimHalfSpan(signal);
    if (!(h > 0.0) || !std::isfinite(h)) continue;
    fromHz = std::min(fromHz, signal.frequency - h);
    toHz = std::max(toHz, signal.frequency - h + (300.0 + drv_SimChannelWidth(device, signal)) * h / 200.0);
  }
  if (!(toHz > fromHz)) return reflection_Level(device, 0.0) / reflection_Level(reference, 0.0);
  double top = 0.0;
  const double step = (toHz - fromHz) / kScanSteps;
  for (double i = 0.0; i <= kScanSteps; i += 1.0) {
    const double hz = fromHz + i * step;
    top = std::max(top, reflection_Level(device, hz) / reflection_Level(reference, hz));
  }
  return top;
}

}  // namespace

void DRV_SimSelectReflection(std::int32_t simType, std::int32_t referenceType) {
  DRV_SimSelectType(simType);
  DRV_SIM_SCENARIO device{};
  drv_SimConvertSignal(simType, &device, &drv_SimPresetSignal(simType));
  drv_SimConvertSignal(referenceType, &sReflectionPreset.reference, &drv_SimPresetSignal(referenceType));
  sReflectionPreset.top = reflection_Top(device, sReflectionPreset.reference);
  sReflectionPreset.on = true;
}

void drv_SimClearReflection() { sReflectionPreset.on = false; }

void drv_SimResetReflection() {
  sReflectionPreset = reflection_State{};
  sReflectionActive = reflection_State{};
}

void drv_SimLoadReflection(bool automatic) {
  sReflectionActive = automatic ? sReflectionPreset : reflection_State{};
}

bool drv_SimIsReflected() { return sReflectionActive.on; }

const DRV_SIM_SCENARIO& drv_SimReflectionReference() { return sReflectionActive.reference; }

double drv_SimReflected(double transmitted, double full) {
  const double top = sReflectionActive.top;
  const double share = (full > 0.0) && (top > 0.0) ? std::min(transmitted / full / top, 1.0) : 0.0;
  return full * (kStopBand - (kStopBand - kTopOfPassBand) * share);
}
