// drv_sim_sweep.cpp - the simulated sweep: settings, alignment, pacing and
// the result registers.
//
// The sweep paces itself in 20 ms ticks so that it takes as long as the
// real one: either several points every tick, or one point every few
// ticks, the sweep's ticks spread evenly over its points. A hold amid a
// step's wait keeps the rest of the wait for after the resume: held time
// is no sweep time. Per point the detector values go into the data
// controller's result registers and the sweep-data interrupt is raised.
//
// "SIMTASK" is the only writer of the progress and the result registers;
// the sweep engine writes the settings while it builds or starts a sweep,
// without a lock: the kernel runs one firmware thread at a time.
#include <algorithm>
#include <cmath>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_sim_local.h"
#include "idb.h"
#include "lib_unit.h"

namespace {

constexpr double kRbwTable[RBW_MAX] = {1000, 3000, 10000, 30000, 100000, 300000, 1000000};
constexpr std::uint32_t kNoSweepMode = 2;
constexpr std::uint32_t kInitialCountValue = 7;
constexpr std::uint32_t kRemainingOffset = 4000;
constexpr float kRmsScale = 10000000.0f;
constexpr std::int32_t kDetectorRmsCount = 1;
constexpr std::int32_t kTriggerVideo = 1;

drv_SimSettings sSimSettings = {0, 0.0, 0.0, 0.0f, kRbwTable[RBW_MAX - 1], 0, 0.0f, 0, 0};
drv_SimProgress sSimProgress = {0, kNoSweepMode, 0, 1, 1, 0, 0, 0.0f, 0, 0.0, 0, kInitialCountValue};

// Clips a detector value to 23 bits; a clipped value sets the
// down-converter's overload bit.
std::int32_t sweep_Clip(std::int32_t value) {
  if ((value >= 0) && (value <= DRV_SIM_MAX_DETECTOR_VALUE)) return value;
  DRV_DdcRegisters().DDC_STATUS |= DDC_STATUS_OVERLOAD_MSK;
  return (value < 0) ? 0 : DRV_SIM_MAX_DETECTOR_VALUE;
}

// Computes the current point and hands it to the sample interrupt.
void sweep_OutputPoint() {
  const std::uint32_t k = sSimProgress.pointIndex;
  drv_SimComputePoint(k);
  const drv_SimPointValues point = drv_SimGetPointValues(k);
  const std::int32_t sample = sweep_Clip(point.sample);
  const std::int32_t maximum = sweep_Clip(point.maximum);
  const std::int32_t minimum = sweep_Clip(point.minimum);
  const std::int32_t rms = sweep_Clip(point.rms);
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  regs.DCON_SAMPLE = sample;
  regs.DCON_PEAK_MAX = maximum;
  regs.DCON_PEAK_MIN = minimum;
  regs.DCON_REMAINING = sSimProgress.samplesToCome + kRemainingOffset;
  regs.DCON_RMS_COUNT = point.count;
  regs.DCON_RMS_SCALE = kRmsScale;
  const double amplitude = LIB_LevelToAmplitude(rms);
  regs.DCON_RMS_POWER = static_cast<float>(point.count * amplitude * amplitude * std::ldexp(1.0, -46));
  --sSimProgress.samplesToCome;
  sSimProgress.pointIndex = (sSimProgress.pointIndex >= DRV_SIM_NR_OF_POINTS - 1) ? 0 : sSimProgress.pointIndex + 1;
  regs.sDconStatus |= DCON_STS_MSK_SAMPLE_RDY;
  drv_SimRaiseDataInterrupt();
}

// The part of `total` due by the end of step j of the sweep.
std::uint32_t sweep_Share(std::uint32_t total, std::uint32_t j) {
  return static_cast<std::uint32_t>(std::uint64_t{total} * j / sSimProgress.steps);
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings from the sweep engine

void DRV_SimSetLinearDetection(std::int32_t detector) { sSimSettings.detector = detector; }
void DRV_SimSetStartFrequency(double hz) { sSimSettings.startFrequency = hz; }
void DRV_SimSetStopFrequency(double hz) { sSimSettings.stopFrequency = hz; }
void DRV_SimSetSweepTime(float seconds) { sSimSettings.sweepTime = seconds; }

void DRV_SimSetRbw(std::int32_t rbwIndex) {
  IDB_ASSERT((rbwIndex >= 0) && (rbwIndex < RBW_MAX));
  sSimSettings.rbw = kRbwTable[rbwIndex];
}

void DRV_SimSetTriggerMode(std::int32_t mode) { sSimSettings.triggerMode = mode; }
void DRV_SimSetTriggerDelay(float seconds) { sSimSettings.triggerDelay = seconds; }
void DRV_SimSetTriggerLow(std::int32_t level) { sSimSettings.triggerLow = level; }
void DRV_SimSetTriggerHigh(std::int32_t level) { sSimSettings.triggerHigh = level; }

void DRV_SimInitSweep() {
  drv_SimLoadScenario();
  sSimProgress.pointIndex = 0;
  sSimProgress.tickCarry = 0.0f;
}

const drv_SimSettings& drv_SimGetSettings() { return sSimSettings; }
const drv_SimProgress& drv_SimGetProgress() { return sSimProgress; }

void drv_SimResetSweep() {
  sSimProgress = {0, kNoSweepMode, 0, 1, 1, 0, 0, 0.0f, 0, 0.0, 0, kInitialCountValue};
  DRV_DconRegisters().sDconStatus = 0;
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  regs.DCON_COUNT = 0;
  regs.DCON_SAMPLE = 0;
  regs.DCON_PEAK_MAX = 0;
  regs.DCON_PEAK_MIN = 0;
  regs.DCON_RMS_COUNT = 0;
  regs.DCON_RMS_POWER = 0.0f;
  regs.DCON_RMS_SCALE = 0.0f;
  regs.DCON_REMAINING = 0;
  drv_SimClearPoints();
}

// ---------------------------------------------------------------------------
// Alignment: at every sweep start, after the scenario was loaded

void drv_SimAlignSweep() {
  const DRV_SIM_SCENARIO& scenario = drv_SimActiveScenario();
  sSimProgress.triggered = 0;
  double triggerTime = 0.0;
  const bool zeroSpan = (sSimSettings.stopFrequency - sSimSettings.startFrequency) < 1.0;
  if (zeroSpan && (sSimSettings.triggerMode == kTriggerVideo)) {
    // Search the first period for a point above the upper trigger level.
    sSimProgress.timeOffset = 0.0;
    for (std::uint32_t i = 0;; ++i) {
      const double t = (i + 1) * static_cast<double>(sSimSettings.sweepTime) / 300.0;
      if (!((t < scenario.period) && (i < 300) && !sSimProgress.triggered)) break;
      drv_SimComputePoint(i);
      std::int32_t maximum = drv_SimGetPointValues(i).maximum;
      if (sSimSettings.detector == kDetectorRmsCount) maximum = LIB_LevelToAmplitude(maximum);
      if (maximum > sSimSettings.triggerHigh) {
        sSimProgress.triggered = 1;
        triggerTime = t;
        KRN_SetEvents(drv_SimEvents(), ~(EV_IDLE | EV_ACK), KRN_AND);
        KRN_SetEvents(drv_SimEvents(), EV_SW_TRIGGER, KRN_OR);
      }
    }
  }
  if (sSimProgress.triggered) {
    sSimProgress.timeOffset = sSimSettings.triggerDelay + triggerTime;
  } else if (scenario.period > 0.0) {
    // A random phase in whole microseconds.
    const auto periodUs = static_cast<std::uint32_t>(std::trunc(scenario.period * 1000000.0));
    const std::uint32_t r1 = DRV_SimRandom();
    const std::uint32_t r2 = DRV_SimRandom();
    sSimProgress.timeOffset = (periodUs == 0) ? 0.0 : ((r1 * r2) % periodUs) / 1000000.0;
  } else {
    sSimProgress.timeOffset = 0.0;
  }
}

// ---------------------------------------------------------------------------
// Preparation and pacing

void drv_SimPrepareSweep() {
  const DCON_HANDLE hSetup = DRV_DconGetActiveFSetup();
  const std::uint32_t samples = DRV_DconGetNrData(hSetup);
  sSimProgress.samplesToCome = samples;
  sSimProgress.sweepMode = DRV_DconGetFSweepMode(hSetup);
  float duration = 0.0f;
  if (sSimProgress.sweepMode == SWP_MODE_FREQ) {
    duration = static_cast<float>(DRV_DconGetSlowDivRat(hSetup) *
                                  (DRV_DconGetStopFreq(hSetup) - DRV_DconGetStartFreq(hSetup)) /
                                  DRV_DconGetStepFreq(hSetup) * 0.000001);
  } else if (sSimProgress.sweepMode == SWP_MODE_TIME) {
    duration = static_cast<float>(DRV_DconGetSampleTime(hSetup) * samples);
  } else {
    IDB_FATAL("FALSE");
  }
  const float ticks = duration * 50.0f + sSimProgress.tickCarry;
  sSimProgress.samples = samples;
  sSimProgress.sweepTicks = ((ticks >= 1.0f) && (samples > 0)) ? static_cast<std::uint32_t>(ticks) : 1;
  sSimProgress.tickCarry = ticks - static_cast<float>(sSimProgress.sweepTicks);
  sSimProgress.steps = std::max<std::uint32_t>(std::min(sSimProgress.sweepTicks, samples), 1);
  sSimProgress.stepsDone = 0;
  sSimProgress.waitLeft = 0;
}

bool drv_SimSweepStep() {
  const std::uint32_t k = sSimProgress.stepsDone;
  if (sSimProgress.waitLeft == 0) {
    sSimProgress.waitLeft =
        sweep_Share(sSimProgress.sweepTicks, k + 1) - sweep_Share(sSimProgress.sweepTicks, k);
  }
  const UNSIGNED before = KRN_RetrieveClock();
  const KRN_EVENT_FLAGS cut = drv_SimWait(sSimProgress.waitLeft);
  sSimProgress.waitLeft -= std::min<std::uint32_t>(KRN_RetrieveClock() - before, sSimProgress.waitLeft);
  // A hold or a stop amid the wait: the state machine takes it first; after
  // a resume the step waits out the rest.
  if (((cut & (EV_STOP_SWP | EV_HOLD_SWP)) != 0) && (sSimProgress.waitLeft > 0)) return false;
  sSimProgress.waitLeft = 0;
  sSimProgress.stepsDone = k + 1;
  const std::uint32_t n = std::min(
      sweep_Share(sSimProgress.samples, k + 1) - sweep_Share(sSimProgress.samples, k),
      sSimProgress.samplesToCome);
  for (std::uint32_t i = 0; i < n; ++i) sweep_OutputPoint();
  if (sSimProgress.samplesToCome == 0) {
    DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
    if (sSimProgress.sweepMode == SWP_MODE_FREQ) {
      regs.sDconStatus |= DCON_STS_MSK_FREQ_SWP_RDY;
      // The synthesizer's ramp has reached the setup's stop.
      regs.DCON_RAMP_AT_STOP = 1;
    } else if (sSimProgress.sweepMode == SWP_MODE_TIME) {
      regs.sDconStatus |= DCON_STS_MSK_TIME_SWP_RDY;
    } else {
      IDB_FATAL("FALSE");
    }
    drv_SimRaiseDataInterrupt();
  }
  return sSimProgress.samplesToCome == 0;
}

void drv_SimCount() {
  KRN_Sleep(5);
  sSimProgress.countValue = (~sSimProgress.countValue) & 0xFu;
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  regs.DCON_COUNT = sSimProgress.countValue;
  regs.sDconStatus |= DCON_STS_MSK_FM_RDY;
  drv_SimRaiseDataInterrupt();
}
