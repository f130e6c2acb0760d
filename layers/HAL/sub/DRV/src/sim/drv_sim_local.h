// drv_sim_local.h - shared inside the simulated hardware (DRV_SIM) only.
#pragma once

#include <cstdint>

#include "drv_sim.h"
#include "krn.h"

// ---------------------------------------------------------------------------
// Events of "SimEvents"

// Commands, set by the callers.
inline constexpr KRN_EVENT_FLAGS EV_START_SWP = 1;
inline constexpr KRN_EVENT_FLAGS EV_STOP_SWP = 2;
inline constexpr KRN_EVENT_FLAGS EV_HOLD_SWP = 4;
inline constexpr KRN_EVENT_FLAGS EV_RESUME_SWP = 8;
inline constexpr KRN_EVENT_FLAGS EV_START_COUNT = 16;
inline constexpr KRN_EVENT_FLAGS EV_SW_TRIGGER = 32;
inline constexpr KRN_EVENT_FLAGS EV_START_POW = 64;
inline constexpr KRN_EVENT_FLAGS EV_STOP_POW = 128;
inline constexpr KRN_EVENT_FLAGS ALL_EXT_EVENTS = 0xFF;
// Answers, set by the task.
inline constexpr KRN_EVENT_FLAGS EV_IDLE = 256;  // in the idle state, about to wait
inline constexpr KRN_EVENT_FLAGS EV_HELD = 512;  // entered a hold state
inline constexpr KRN_EVENT_FLAGS EV_ACK = 1024;  // after every wait or poll for commands

// States of "SIMTASK".
enum drv_SimState : std::uint32_t {
  SIM_STATE_IDLE = 0,
  SIM_STATE_WAIT_TRIGGER = 1,
  SIM_STATE_HOLD_TRIGGER = 2,
  SIM_STATE_SWEEP = 3,
  SIM_STATE_HOLD_SWEEP = 4,
  SIM_STATE_POW_CONNECT = 5,
  SIM_STATE_POW_ACTIVE = 6,
};

// Points of a sweep, sub-samples per point.
inline constexpr std::uint32_t DRV_SIM_NR_OF_POINTS = 301;
inline constexpr std::uint32_t DRV_SIM_SUBSAMPLES = 100;
// Detector values are clipped to 23 bits.
inline constexpr std::int32_t DRV_SIM_MAX_DETECTOR_VALUE = 8388607;
// The board's input status bit of the connected power sensor.
inline constexpr std::uint16_t DRV_SIM_POW_CONNECTED_MSK = 1u << 10;

// The sweep's settings as the sweep engine handed them over.
struct drv_SimSettings {
  std::int32_t detector;
  double startFrequency;  // Hz
  double stopFrequency;   // Hz
  float sweepTime;        // s
  double rbw;             // Hz
  std::int32_t triggerMode;
  float triggerDelay;  // s
  std::int32_t triggerLow;
  std::int32_t triggerHigh;
};

// Sweep progress.
struct drv_SimProgress {
  std::uint32_t samplesToCome;
  std::uint32_t sweepMode;  // SWP_MODE_FREQ, SWP_MODE_TIME, 2 none
  // The sweep's ticks spread evenly over its steps (one point every few
  // ticks, or several points every tick): step k ends at tick
  // trunc((k + 1) x sweepTicks / steps) of the sweep with the points up to
  // trunc((k + 1) x samples / steps), so the sweep lasts sweepTicks.
  std::uint32_t samples;
  std::uint32_t sweepTicks;
  std::uint32_t steps;       // the smaller of sweepTicks and samples, at least 1
  std::uint32_t stepsDone;
  std::uint32_t waitLeft;    // ticks of the step under way still to wait; 0 before it
  // The trace is swept piece by piece, each piece a sweep of its own here:
  // the fraction of a tick the pieces so far left over goes on to the next,
  // so that their whole ticks add up to the trace's sweep time. Cleared at
  // every sweep start.
  float tickCarry;
  std::uint32_t pointIndex;  // 0..300
  double timeOffset;         // s, time of the sweep's first point
  std::uint8_t triggered;
  std::uint32_t countValue;  // 4 bits
};

// The detector values of one point.
struct drv_SimPointValues {
  std::int32_t minimum;
  std::int32_t count;
  std::int32_t sample;
  std::int32_t maximum;
  std::int32_t rms;
};

// Scenarios (drv_sim_signal.cpp, drv_sim_tables.cpp).
const DRV_SIM_SIGNAL& drv_SimPresetSignal(std::int32_t simType);
const char* drv_SimInfoText(std::int32_t simType);
// A scenario the tracking generator feeds: seen with the full 1 MHz.
bool drv_SimIsGeneratorFed(std::int32_t simType);
void drv_SimConvertSignal(std::int32_t simType, DRV_SIM_SCENARIO* pScenario,
                          const DRV_SIM_SIGNAL* pSignal);
void drv_SimConvertScenario(const DRV_SIM_SCENARIO* pScenario, DRV_SIM_SIGNAL* pSignal);
// Selects scenario 0 and makes it the active one; the custom signal is
// cleared and the presets are automatic again.
void drv_SimResetScenarios();
// Copies the preset or the custom scenario into the active one and aligns
// the sweep.
void drv_SimLoadScenario();
const DRV_SIM_SCENARIO& drv_SimActiveScenario();

// Reflection (drv_sim_reflection.cpp): DRV_SimSelectType clears the
// preset's reflection, a scenario load takes it along with the preset.
void drv_SimClearReflection();
void drv_SimResetReflection();
void drv_SimLoadReflection(bool automatic);
bool drv_SimIsReflected();
// What returns everything the generator sends, in the hardware's units.
const DRV_SIM_SCENARIO& drv_SimReflectionReference();
// The level the device returns at a point where it passes `transmitted`
// and the reference returns `full`.
double drv_SimReflected(double transmitted, double full);

// Sweep (drv_sim_sweep.cpp).
void drv_SimResetSweep();
// The random generator back to its first draw (the sub's INIT).
void drv_SimResetRandom();
const drv_SimSettings& drv_SimGetSettings();
const drv_SimProgress& drv_SimGetProgress();
void drv_SimAlignSweep();
void drv_SimPrepareSweep();
// One pacing step of a running sweep; true when the trace is complete.
bool drv_SimSweepStep();
void drv_SimCount();

// Point computation (drv_sim_point.cpp, drv_sim_spectrum.cpp).
// The sum of the squared powers of one signal's 100 sub-samples across the
// point at `pointHz` (the next point at `nextPointHz`), with base level
// `baseLevel` and resolution bandwidth `rbw`.
double drv_SimSignalSum(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                        double baseLevel, double rbw, double pointHz, double nextPointHz);
// A signal's half span: its shape's positions 0..200 cover f - h .. f + h.
double drv_SimHalfSpan(const DRV_SIM_SCENARIO_CARRIER& signal);
// How far the channel mode's flat channel stretches the shape, in
// positions: 0 outside the channel mode.
double drv_SimChannelWidth(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal);
// The power of one signal at sweep position p (before the fold of the
// channel mode and the clip to 0..300), relative to its base level.
double drv_SimShapePower(const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                         double p);

// What the resolution filter passes of the signals across one point
// (drv_sim_filter.cpp), relative to the base level: the largest and the
// smallest value, the value at sub-sample `sampleIndex` and the mean.
struct drv_SimSpectral {
  double maximum;
  double minimum;
  double sample;
  double mean;
};
drv_SimSpectral drv_SimFilteredPoint(const DRV_SIM_SCENARIO& scenario, double rbw, double pointHz,
                                     double nextPointHz, std::uint32_t sampleIndex);
// The same for the active scenario: its change count tells whether the
// tables the last such point checked are still its own.
drv_SimSpectral drv_SimFilteredActivePoint(double rbw, double pointHz, double nextPointHz,
                                           std::uint32_t sampleIndex);
// Forgets the filtered shapes, so the next point works them out afresh.
void drv_SimResetFilter();

// The noise of a point at raw level `level` and the level of a linear value
// on top of it: trunc(log10(pow(10, level / F10) + value) x F10), 0 where
// the sum is not above 0 (F10 = 580549.012, the raw units of 10 dB).
struct drv_SimNoise {
  double level;
  double quick;    // the noise's linear value by exp
  double exact;    // by pow, once a level needed it
  bool exactKnown;
};
drv_SimNoise drv_SimNoiseOf(double level);
// The noise at level base + drawn (a draw of the noise's spread), its
// linear value from exponents worked out beforehand.
drv_SimNoise drv_SimNoiseDrawn(double base, std::int32_t drawn);
std::int32_t drv_SimLevelOver(drv_SimNoise* pNoise, double value);

void drv_SimComputePoint(std::uint32_t k);
drv_SimPointValues drv_SimGetPointValues(std::uint32_t k);
void drv_SimClearPoints();
double drv_SimPointTime(std::uint32_t k);
double drv_SimPulseEnvelope(double t);
// A random level in 0..amplitude - 1 from two draws (drv_sim_random.cpp).
std::int32_t drv_SimRandomLevel(std::int32_t amplitude);

// Task (drv_sim_task.cpp).
KRN_EVENT_GROUP* drv_SimEvents();
// Waits up to `ticks` ticks; a pending stop or hold ends the wait early
// and stays pending for the state machine. Returns the stop, hold and
// power-sensor stop events pending at its end (0 when it timed out).
KRN_EVENT_FLAGS drv_SimWait(UNSIGNED ticks);
// Raises the sweep-data interrupt (source 31 on "HISR P2") and pulses the
// board's data-interrupt strobe.
void drv_SimRaiseDataInterrupt();

// Simulated power sensor (drv_sim_psensor.cpp).
struct drv_SimPowerSensorState {
  float frequency;      // Hz
  float spreadDivisor;  // 0 until the averaging is set
  float levelOffset;    // dB
};
drv_SimPowerSensorState drv_SimGetPowerSensorState();
void drv_SimPowerSensorReset();
void drv_SimPowerSensorClear();
// Every state of the sensor as at the program's start (INIT); a reset of
// the sensor keeps its answer count.
void drv_SimPowerSensorInit();
void drv_SimReadCommand(bool* pCmdRcvd, UNSIGNED waitTicks);
// The command line assembled by the last drv_SimReadCommand that completed one.
const char* drv_SimCommandLine();
void drv_SimDispatchCommand(const char* cmdStr);
void drv_SimSendIdleFrame();
// Sends one answer: every 101st is preceded by the frames "U", "V" and "W".
// "R" and "T" carry the request tags, "Z" and "z" the state, "E" the value
// (W) and "T" the text in blocks of ten characters.
void drv_SimSendAnswer(char tag, std::uint8_t requestTag1, std::uint8_t requestTag2,
                       std::uint8_t status, std::uint8_t state, float value, const char* pText);
