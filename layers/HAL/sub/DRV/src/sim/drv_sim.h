// drv_sim.h - the simulated measurement hardware (DRV_SIM).
//
// The simulated hardware stands where the instrument's RF front end,
// synthesizer and data controller would be. It measures a signal model, a
// scenario of up to two signals with a shape, a noise floor, a pulse envelope
// and random spreads, and runs as task "SIMTASK", which plays the data
// controller: it starts, holds, resumes and stops sweeps, waits for
// triggers, computes the detector values of every point into the data
// controller's result registers and raises the sweep-data interrupt (source
// 31) per point. The data controller and board services drivers command it
// through the event group "SimEvents"; the sweep engine hands it the sweep's
// settings directly.
#pragma once

#include <cstdint>

#include "kvx_types.h"

// ---------------------------------------------------------------------------
// Signal scenarios

// The simulation type: which built-in scenario is selected.
enum DRV_SIM_TYPE : std::int32_t {
  DRV_SIM_THREE_CARRIERS = 0,
  DRV_SIM_WCDMA = 1,
  DRV_SIM_CDMAONE = 2,
  DRV_SIM_GSM = 3,
  DRV_SIM_DTF_SHORT = 4,
  DRV_SIM_DTF_LOAD = 5,
  DRV_SIM_DTF_CABLE = 6,
  DRV_SIM_BANDPASS = 7,
  DRV_SIM_THROUGH = 8,
  DRV_SIM_THREE_CARRIERS_ZS = 9,
  DRV_SIM_POWER_SENSOR = 10,
  DRV_SIM_INVALID = 11,
};
inline constexpr std::int32_t DRV_SIM_NR_OF_TYPES = 12;

// How a signal's shape becomes a level.
enum DRV_SIM_MODE : std::int32_t {
  DRV_SIM_MODE_PLAIN = 0,
  DRV_SIM_MODE_LINEAR = 1,   // the channel ripple multiplies the power
  DRV_SIM_MODE_CHANNEL = 2,  // the shape is flattened into a flat-topped channel
};

// One signal of DRV_SIM_SIGNAL, in the front end's units.
struct DRV_SIM_SIGNAL_CARRIER {
  double frequencyMHz;  // centre frequency
  double amplitudeDb;   // height of the shape
  double channelBwKHz;  // channel bandwidth
  double nrOfChannels;  // a whole number held in a double
};

// The simulated signal as the signal-generator dialog fills it.
struct DRV_SIM_SIGNAL {
  DRV_SIM_SIGNAL_CARRIER signal[2];
  double signalBaseDbm;     // level on which both signals stand
  double noiseBaseDbm;      // noise floor at 1 MHz resolution bandwidth
  double noiseAmplitudeDb;  // range of the random noise above the floor
  double periodMs;          // pulse period
  double dutyCyclePercent;  // part of the period the signal is on
  double slopePercent;      // length of each pulse edge, share of the duty cycle
  double signalNoiseDb;     // range of the random spread on every detector value
  std::int32_t mode;        // DRV_SIM_MODE
};

// One signal of DRV_SIM_SCENARIO, in the hardware's units.
struct DRV_SIM_SCENARIO_CARRIER {
  double frequency;     // Hz
  double amplitude;     // raw level units per shape unit (dB x FACTOR_DB / 301)
  double bandwidth;     // Hz
  double nrOfChannels;  // a whole number
};

// The same content as DRV_SIM_SIGNAL in the units the point computation
// reads. Raw levels hold L dBm as L x FACTOR_DB + LIB_LEVEL_0DBM.
struct DRV_SIM_SCENARIO {
  std::int32_t simType;  // DRV_SIM_TYPE
  DRV_SIM_SCENARIO_CARRIER signal[2];
  double positionSlope;         // level units per shape position; always 0.0
  double shapeGain;             // factor of the shape term; always 1.0
  std::int32_t signalBase;      // raw level
  std::int32_t noiseAmplitude;  // level units
  std::int32_t signalNoise;     // level units
  double noiseBase;             // a whole raw level
  double period;                // s
  double dutyCycle;             // fraction 0..1
  double slope;                 // fraction 0..1 of the duty cycle
  std::int32_t mode;            // DRV_SIM_MODE
};

// Selects preset `simType` (0..11) as the automatic scenario; it is used
// from the next sweep on while the automatic flag is set.
void DRV_SimSelectType(std::int32_t simType);
// Selects preset `simType` as the automatic scenario seen in reflection,
// as at the reflection bridge: it returns of the level preset
// `referenceType` returns (an open or a short, everything) what its
// transmission does not pass. DRV_SimSelectType returns to transmission.
void DRV_SimSelectReflection(std::int32_t simType, std::int32_t referenceType);
// Stores `automatic`; when its low byte is 0, converts `*pSignal` with
// `simType` into the custom scenario, which the next sweep then uses.
void DRV_SimSetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL* pSignal,
                          std::uint32_t automatic);
// The type and signal (in the front end's units) of the scenario of the
// sweep that last started.
void DRV_SimGetSignal(std::int32_t* pSimType, DRV_SIM_SIGNAL* pSignal);
// Counts every change of what DRV_SimGetSignal reports; any thread may read
// it, without the kernel's processor.
std::uint32_t DRV_SimGetSignalChangeCount();
// The info text of a simulation type ("\n" separates lines).
const char* DRV_SimGetInfoText(std::int32_t simType);

// ---------------------------------------------------------------------------
// Random numbers: one 15-bit generator feeds every random draw of the
// simulation, so a test can fix the sequence with a seed.

void DRV_SimSeedRandom(std::uint32_t seed);
// A uniform number 0..32767.
std::uint32_t DRV_SimRandom();

// ---------------------------------------------------------------------------
// Set-up

// Driver initialisation: resets the sweep state and the result registers,
// selects scenario 0 and makes it the active one.
void DRV_SimInit();
// Hardware layer start-up: creates "SimEvents" and task "SIMTASK".
void DRV_SimStartup();

// ---------------------------------------------------------------------------
// Commands (run in the caller's task; each waits for the task's answer)

void DRV_SimStartSweep();
void DRV_SimStopSweep();
void DRV_SimHoldSweep();
void DRV_SimResumeSweep();
void DRV_SimStartCount();
void DRV_SimTrigger();
void DRV_SimStartPowerSensor();
void DRV_SimStopPowerSensor();

// ---------------------------------------------------------------------------
// Sweep settings, handed over by the sweep engine before a sweep

// Detector kind of the trace sampler (SAC_DETECTOR; 1 RMSCOUNT makes the
// trigger test compare linear amplitudes).
void DRV_SimSetLinearDetection(std::int32_t detector);
void DRV_SimSetStartFrequency(double hz);
void DRV_SimSetStopFrequency(double hz);
void DRV_SimSetSweepTime(float seconds);
// Resolution bandwidth by index 0..6 (1 kHz .. 1 MHz).
void DRV_SimSetRbw(std::int32_t rbwIndex);
// 0 free run, 1 video trigger, 2 external trigger.
void DRV_SimSetTriggerMode(std::int32_t mode);
void DRV_SimSetTriggerDelay(float seconds);
// Trigger levels, compared directly with raw detector values.
void DRV_SimSetTriggerLow(std::int32_t level);
void DRV_SimSetTriggerHigh(std::int32_t level);
// At the start of every sweep: loads the scenario and aligns the sweep.
void DRV_SimInitSweep();
