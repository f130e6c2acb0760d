// drv_sim_point.cpp - the detector values of one sweep point.
//
// A received signal is seen through the resolution filter across the
// point's frequency range (drv_sim_filter.cpp): the largest output feeds
// the maximum, the smallest the minimum, the output at the sample position
// the sample and the mean output the RMS value. What the tracking
// generator feeds is 200 spectral sub-samples (100 per signal) across the
// point's range and its RBW (drv_sim_spectrum.cpp), one value for all.
// 100 time sub-samples across the point's share of the sweep time apply
// the pulse envelope. Levels are raw levels (L dBm held as
// L x FACTOR_DB + LIB_LEVEL_0DBM); 10^(level / F10) turns a level into the
// linear value the sums work with, L() turns a sum back into a level.
#include <algorithm>
#include <array>
#include <cmath>

#include "drv_sim_local.h"
#include "hal_upcalls.h"

namespace {

constexpr double kF10 = 580549.012;  // raw level units per 10 dB
constexpr double kWideRbw = 1000000.0;
constexpr double kLn10 = 2.302585092994045684;
constexpr double kQuickMargin = 1e-6;
constexpr double kQuickLimit = 2147483647.0;
// Below the smallest normal number the sum loses its relative precision.
constexpr double kQuickSmallest = 1e-300;

std::int32_t sSimMinimum[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimCount[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimSample[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimMaximum[DRV_SIM_NR_OF_POINTS]{};
std::int32_t sSimRms[DRV_SIM_NR_OF_POINTS]{};

// The level of a linear value: 0 for nothing.
std::int32_t point_Level(double x) {
  return (x > 0.0) ? static_cast<std::int32_t>(std::trunc(std::log10(x) * kF10)) : 0;
}

// log10 of a resolution bandwidth, kept for the next point: a sweep asks
// for the same value at every point.
struct point_LogMemo {
  double rbw;
  double log;
};
point_LogMemo sSignalRbwLog{1.0, 0.0};
point_LogMemo sNoiseRbwLog{1.0, 0.0};

double point_Log10(point_LogMemo* pMemo, double rbw) {
  if (rbw != pMemo->rbw) *pMemo = {rbw, std::log10(rbw)};
  return pMemo->log;
}

// The linear value of the signals' base level, kept for the next point as
// well: it changes with the settings and the scenario, not from point to
// point.
struct point_PowerMemo {
  double level;
  double power;
};
point_PowerMemo sBasePower{0.0, 1.0};

double point_BasePower(double level) {
  if (level != sBasePower.level) sBasePower = {level, std::pow(10.0, level / kF10)};
  return sBasePower.power;
}

// The pulse envelope over the point's time sub-samples t0 + j x dt: its
// sum of squares, extremes and the value at the sample index.
struct point_Envelope {
  double squares;
  double maximum;
  double minimum;
  double sample;
};

void point_Extremes(point_Envelope* pEnv, std::uint32_t j, double v, std::uint32_t sampleIndex) {
  if ((j == 0) || (v > pEnv->maximum)) pEnv->maximum = v;
  if ((j == 0) || (v < pEnv->minimum)) pEnv->minimum = v;
  if (j == sampleIndex) pEnv->sample = v;
}

// Every sub-sample is evaluated exactly, as the envelope is defined.
point_Envelope point_EnvelopeExact(double t0, double dt, std::uint32_t sampleIndex) {
  point_Envelope env{0.0, 0.0, 0.0, 0.0};
  for (std::uint32_t j = 0; j < DRV_SIM_SUBSAMPLES; ++j) {
    const double v = drv_SimPulseEnvelope(t0 + j * dt);
    env.squares += v * v;
    point_Extremes(&env, j, v, sampleIndex);
  }
  return env;
}

// Boundaries a point may cross for the look at its ends alone; beyond, a
// count over every sub-sample is cheaper.
constexpr double kMostBoundaries = 8.0;

// The phase estimate of sub-sample j, its whole periods, and whether it
// lies in the stretch (from, to) of its period. Every path below decides a
// sub-sample with these, so all decide it alike.
double point_Phase(double t0, double dt, double inverse, std::uint32_t j) { return (t0 + j * dt) * inverse; }
double point_Whole(double phase) { return static_cast<double>(static_cast<std::int64_t>(phase)); }
bool point_In(double phase, double from, double to) {
  const double u = phase - point_Whole(phase);
  return (u > from) && (u < to);
}

// Whether every sub-sample is in the certain "on" stretch of its period.
// The phase never decreases along the point, so each sub-sample lies
// between the first and the last of its period: when those are on, all
// are. They are the point's ends and the two sub-samples around each
// boundary the point crosses.
bool point_AllOn(double t0, double dt, double inverse, double onFrom, double onTo) {
  constexpr std::uint32_t kLast = DRV_SIM_SUBSAMPLES - 1;
  const double first = point_Phase(t0, dt, inverse, 0);
  const double last = point_Phase(t0, dt, inverse, kLast);
  if (!point_In(first, onFrom, onTo) || !point_In(last, onFrom, onTo)) return false;
  for (double boundary = point_Whole(first) + 1.0; boundary <= point_Whole(last); boundary += 1.0) {
    // The first sub-sample at or past the boundary: estimated, then moved
    // until the estimate of the phase itself agrees.
    const double estimate = std::ceil((boundary / inverse - t0) / dt);
    auto j = (estimate >= 1.0) ? static_cast<std::uint32_t>(std::min(estimate, static_cast<double>(kLast))) : 1u;
    while ((j < kLast) && (point_Phase(t0, dt, inverse, j) < boundary)) ++j;
    while ((j > 1) && (point_Phase(t0, dt, inverse, j - 1) >= boundary)) --j;
    if (!point_In(point_Phase(t0, dt, inverse, j), onFrom, onTo) ||
        !point_In(point_Phase(t0, dt, inverse, j - 1), onFrom, onTo)) {
      return false;
    }
  }
  return true;
}

// The envelope is 1 on [e, duty) and 0 on [duty + e, 1) of each period,
// and those stretches hold nearly all sub-samples. A phase estimated by one
// multiplication decides them; sub-samples whose estimate lies on an edge
// or within kPhaseMargin of a boundary (where the exact phase may round to
// either side) are evaluated exactly.
point_Envelope point_EnvelopeFast(double t0, double dt, std::uint32_t sampleIndex) {
  // The estimate is good to about 1e-15 per period of phase, far inside the
  // margin while the phase stays below kMaxPhase.
  constexpr double kPhaseMargin = 1e-7;
  constexpr double kMaxPhase = 1e7;
  constexpr double kSubsamples = DRV_SIM_SUBSAMPLES;
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  const double period = scenario.period;
  if (!(period > 0.0)) return {kSubsamples, 1.0, 1.0, 1.0};
  const double duty = scenario.dutyCycle;
  const double e = duty * scenario.slope;
  const double inverse = 1.0 / period;
  const double firstPhase = t0 * inverse;
  const double lastPhase = (t0 + (DRV_SIM_SUBSAMPLES - 1) * dt) * inverse;
  if (!((firstPhase >= 0.0) && (lastPhase < kMaxPhase) && (dt >= 0.0))) {
    return point_EnvelopeExact(t0, dt, sampleIndex);
  }
  // Phase stretches of certain value.
  const double onFrom = e + kPhaseMargin;
  const double onTo = duty - kPhaseMargin;
  const double offFrom = duty + e + kPhaseMargin;
  const double offTo = 1.0 - kPhaseMargin;
  const double periods = point_Whole(lastPhase) - point_Whole(firstPhase);
  if ((periods <= kMostBoundaries) && point_AllOn(t0, dt, inverse, onFrom, onTo)) {
    return {kSubsamples, 1.0, 1.0, 1.0};
  }
  // Within one period the ends in the "off" stretch hold every sub-sample.
  if ((periods == 0.0) && point_In(firstPhase, offFrom, offTo) && point_In(lastPhase, offFrom, offTo)) {
    return {0.0, 0.0, 0.0, 0.0};
  }
  // A point that spans several periods nearly always has every sub-sample
  // in a stretch of one value (a full duty cycle: all of them on). A first
  // pass without branches counts them; it decides each sub-sample exactly
  // as the loop below does, so the result is the loop's to the last bit.
  std::uint32_t onCount = 0;
  std::uint32_t offCount = 0;
  for (std::uint32_t j = 0; j < DRV_SIM_SUBSAMPLES; ++j) {
    const double phase = point_Phase(t0, dt, inverse, j);
    const double u = phase - point_Whole(phase);
    onCount += static_cast<std::uint32_t>((u > onFrom) & (u < onTo));
    offCount += static_cast<std::uint32_t>((u > offFrom) & (u < offTo));
  }
  if (onCount == DRV_SIM_SUBSAMPLES) return {kSubsamples, 1.0, 1.0, 1.0};
  if (offCount == DRV_SIM_SUBSAMPLES) return {0.0, 0.0, 0.0, 0.0};
  point_Envelope env{0.0, 0.0, 0.0, 0.0};
  std::uint32_t ones = 0;
  for (std::uint32_t j = 0; j < DRV_SIM_SUBSAMPLES; ++j) {
    const double t = t0 + j * dt;
    const double phase = t * inverse;
    const double u = phase - point_Whole(phase);
    double v = 0.0;
    if ((u > onFrom) && (u < onTo)) {
      v = 1.0;
      ++ones;
    } else if ((u > offFrom) && (u < offTo)) {
      v = 0.0;
    } else {
      v = drv_SimPulseEnvelope(t);
      env.squares += v * v;
    }
    point_Extremes(&env, j, v, sampleIndex);
  }
  env.squares += ones;
  return env;
}

// What the tracking generator feeds follows the receiver's frequency: the
// root mean square of the shape's powers across the point and its RBW,
// one value for every detector.
double point_ShapeValue(const DRV_SIM_SCENARIO& scenario, double baseLevel, double rbw, double pointHz,
                        double nextPointHz) {
  double sum = 0.0;
  for (const DRV_SIM_SCENARIO_CARRIER& signal : scenario.signal) {
    sum += drv_SimSignalSum(scenario, signal, baseLevel, rbw, pointHz, nextPointHz);
  }
  return std::sqrt(sum / DRV_SIM_SUBSAMPLES);
}

// In reflection the device returns of the reference's level what it does
// not pass; both stand on their own base with the same correction.
drv_SimSpectral point_GeneratorFed(const DRV_SIM_SCENARIO& scenario, double baseLevel, double rbw,
                                   double pointHz, double nextPointHz) {
  double value = point_ShapeValue(scenario, baseLevel, rbw, pointHz, nextPointHz);
  if (drv_SimIsReflected()) {
    const DRV_SIM_SCENARIO& reference = drv_SimReflectionReference();
    const double referenceBase = baseLevel - scenario.signalBase + reference.signalBase;
    value = drv_SimReflected(value, point_ShapeValue(reference, referenceBase, rbw, pointHz, nextPointHz));
  }
  return {value, value, value, value};
}

// A received signal of the active scenario through the resolution filter,
// on its base level.
drv_SimSpectral point_Filtered(double baseLevel, double rbw, double pointHz, double nextPointHz,
                               std::uint32_t sampleIndex) {
  const double base = point_BasePower(baseLevel);
  const drv_SimSpectral relative = drv_SimFilteredActivePoint(rbw, pointHz, nextPointHz, sampleIndex);
  return {relative.maximum * base, relative.minimum * base, relative.sample * base, relative.mean * base};
}

}  // namespace

// The noise's linear value and the levels over it, taken the quick way:
// exp and log instead of pow and log10, which cost several times as much.
// The quick level differs from the defined one (point_Level of the sum with
// pow(10, level / kF10)) by far less than kQuickMargin level units, so
// wherever the two ends of that margin truncate alike the quick level is the
// defined one; where they do not (a level a hair from a whole unit), or the
// quick value is no finite number, the defined values are worked out.
drv_SimNoise drv_SimNoiseOf(double noiseLevel) {
  return {noiseLevel, std::exp(noiseLevel * (kLn10 / kF10)), 0.0, false};
}

namespace {

// The exponents of the drawn part of a noise level, worked out once: a
// draw d below 2^22 has exp(d x c) = kLowDraws[d mod 2^11] x
// kHighDraws[d / 2^11] (c = ln 10 / F10). A product of three exponentials,
// each good to an ulp, with the base's, is good to some 1e-14 of the
// value: some 1e-8 level units at the largest level, far inside the quick
// margin, as exp of the level itself is.
constexpr std::uint32_t kDrawBits = 11;
constexpr std::uint32_t kDrawCells = std::uint32_t{1} << kDrawBits;
struct point_DrawExponents {
  bool ready;
  std::array<double, kDrawCells> low;
  std::array<double, kDrawCells> high;
};
point_DrawExponents sDrawExponents{};

// exp(base x c) for the last base: it changes with the settings and the
// scenario, not from point to point.
point_PowerMemo sNoiseBaseExponent{0.0, 1.0};

const point_DrawExponents& point_Exponents() {
  if (!sDrawExponents.ready) {
    for (std::uint32_t i = 0; i < kDrawCells; ++i) {
      sDrawExponents.low[i] = std::exp(static_cast<double>(i) * (kLn10 / kF10));
      sDrawExponents.high[i] = std::exp(static_cast<double>(i * kDrawCells) * (kLn10 / kF10));
    }
    sDrawExponents.ready = true;
  }
  return sDrawExponents;
}

}  // namespace

drv_SimNoise drv_SimNoiseDrawn(double base, std::int32_t drawn) {
  const double level = base + drawn;
  if ((drawn < 0) || (static_cast<std::uint32_t>(drawn) >= kDrawCells * kDrawCells)) return drv_SimNoiseOf(level);
  if (base != sNoiseBaseExponent.level) sNoiseBaseExponent = {base, std::exp(base * (kLn10 / kF10))};
  const point_DrawExponents& exponents = point_Exponents();
  const auto d = static_cast<std::uint32_t>(drawn);
  const double quick = sNoiseBaseExponent.power * exponents.high[d >> kDrawBits] * exponents.low[d & (kDrawCells - 1)];
  return {level, quick, 0.0, false};
}

std::int32_t drv_SimLevelOver(drv_SimNoise* pNoise, double value) {
  const double quick = pNoise->quick + value;
  // A negative value may cancel the noise, and the quick sum's error with it.
  if ((value >= 0.0) && (quick > kQuickSmallest)) {
    const double y = std::log(quick) * (kF10 / kLn10);
    if ((y > -kQuickLimit) && (y < kQuickLimit)) {
      // The conversions truncate toward zero, as std::trunc does.
      const auto low = static_cast<std::int32_t>(y - kQuickMargin);
      if (low == static_cast<std::int32_t>(y + kQuickMargin)) return low;
    }
  }
  if (!pNoise->exactKnown) {
    pNoise->exact = std::pow(10.0, pNoise->level / kF10);
    pNoise->exactKnown = true;
  }
  return point_Level(pNoise->exact + value);
}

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

void drv_SimComputePoint(std::uint32_t k) {
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  const drv_SimSettings& settings = drv_SimGetSettings();
  const double t0 = drv_SimPointTime(k);
  const double dt = settings.sweepTime / (static_cast<double>(DRV_SIM_SUBSAMPLES) * 300.0);
  // What the tracking generator feeds is seen with the full 1 MHz.
  const bool wide = drv_SimIsGeneratorFed(scenario.simType);
  const double signalRbw = wide ? kWideRbw : settings.rbw;
  const std::int32_t correction = IBB_GetLevelCorrection();
  const double baseLevel = scenario.signalBase - correction + (point_Log10(&sSignalRbwLog, signalRbw) - 6.0) * kF10;
  const std::uint32_t sampleIndex = DRV_SimRandom() % DRV_SIM_SUBSAMPLES;

  // The point's frequency from the processing chain, so the simulated trace
  // lies on the points it shows (the handed-over span only marks zero span).
  const double pointHz = IBB_GetPointFrequency(k);
  const double nextPointHz = IBB_GetPointFrequency(k + 1);
  const drv_SimSpectral spectral = wide ? point_GeneratorFed(scenario, baseLevel, settings.rbw, pointHz, nextPointHz)
                                        : point_Filtered(baseLevel, settings.rbw, pointHz, nextPointHz, sampleIndex);

  // The envelope scales the spectral values; a product with a value keeps
  // the order of its factors, so the extremes carry over exactly.
  const point_Envelope env = point_EnvelopeFast(t0, dt, sampleIndex);
  const double rms = std::sqrt(env.squares * spectral.mean * spectral.mean / DRV_SIM_SUBSAMPLES);
  const double maximum = env.maximum * spectral.maximum;
  const double minimum = env.minimum * spectral.minimum;
  const double sample = env.sample * spectral.sample;

  const double noiseBase =
      scenario.noiseBase - correction + (point_Log10(&sNoiseRbwLog, settings.rbw) - 6.0) * kF10;
  drv_SimNoise noise = drv_SimNoiseDrawn(noiseBase, drv_SimRandomLevel(scenario.noiseAmplitude));

  // The extremes and the sample are often one value: one logarithm for all.
  const std::int32_t maximumLevel = drv_SimLevelOver(&noise, maximum);
  const std::int32_t minimumLevel = (minimum == maximum) ? maximumLevel : drv_SimLevelOver(&noise, minimum);
  const std::int32_t sampleLevel = (sample == maximum)   ? maximumLevel
                                   : (sample == minimum) ? minimumLevel
                                                         : drv_SimLevelOver(&noise, sample);
  // A flat envelope's RMS value is often the maximum itself.
  const std::int32_t rmsLevel = (rms == maximum) ? maximumLevel : drv_SimLevelOver(&noise, rms);
  sSimRms[k] = rmsLevel + drv_SimRandomLevel(scenario.signalNoise);
  const std::int32_t maximumDrawn = maximumLevel + drv_SimRandomLevel(scenario.signalNoise);
  const std::int32_t minimumDrawn = minimumLevel + drv_SimRandomLevel(scenario.signalNoise);
  // The extremes draw their noise apart; where the draws cross them over a
  // flat envelope they are put back in order, as no detector reports a
  // minimum above its maximum.
  sSimMaximum[k] = std::max(maximumDrawn, minimumDrawn);
  sSimMinimum[k] = std::min(maximumDrawn, minimumDrawn);
  sSimSample[k] = sampleLevel + drv_SimRandomLevel(scenario.signalNoise);
  sSimCount[k] = static_cast<std::int32_t>(DRV_SIM_SUBSAMPLES);
}

drv_SimPointValues drv_SimGetPointValues(std::uint32_t k) {
  return {sSimMinimum[k], sSimCount[k], sSimSample[k], sSimMaximum[k], sSimRms[k]};
}

void drv_SimClearPoints() {
  drv_SimResetFilter();
  for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
    sSimMinimum[k] = 0;
    sSimCount[k] = 0;
    sSimSample[k] = 0;
    sSimMaximum[k] = 0;
    sSimRms[k] = 0;
  }
}
