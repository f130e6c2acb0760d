// drv_dcon.h - the data controller driver (DRV_DCON) and the settling timer
// (DRV_STM) that runs on the controller's timer channel 0.
//
// The data controller steps the frequency list of a frequency sweep or
// clocks a time sweep, applies the video filter, detects triggers, counts
// frequencies and runs three timers. Its driver keeps the settings as
// general setups (G, two) and frequency setups (F, a hundred): a new setup
// is a copy of a constant default, setters clear `checked`, a check
// validates (and derives the register words) and sets it, an apply writes
// the registers and records the active setup. In this system the registers
// are a simulated register file and the work is done by the simulated
// hardware (drv_sim.h), which the driver commands.
//
// Setup allocation, setters, getters and checks work while the driver is
// disabled; only the operations that touch the registers assert
// "sDconEnabled".
#pragma once

#include <cstdint>

#include "drv_ddc.h"

using DCON_HANDLE = std::uint8_t;
inline constexpr DCON_HANDLE DCON_INVALID_HANDLE = 255;
inline constexpr std::uint32_t NR_DCON_GSETUPS = 2;
inline constexpr std::uint32_t NR_DCON_FSETUPS = 100;

// Sweep kinds.
inline constexpr std::uint32_t SWP_MODE_FREQ = 0;
inline constexpr std::uint32_t SWP_MODE_TIME = 1;

// Trigger settings.
inline constexpr std::uint32_t TRIG_DELAY_MAX = 3;      // modes 0..2
inline constexpr std::uint32_t TRIG_CONDITION_MAX = 3;  // 0 off, 1, 2
inline constexpr std::uint32_t TRIG_EDGE_MAX = 3;
inline constexpr std::uint32_t TRIG_LEVEL_HIGH = 1;

// List RAM: 4096 words in one bank.
inline constexpr std::uint32_t DCON_RAM_NR_BANKS = 1;
inline constexpr std::uint32_t DCON_RAM_BANK_SIZE = 4096;
inline constexpr std::uint32_t DCON_NR_TIMERS = 3;

// Status bits (sDconStatus).
inline constexpr std::uint32_t DCON_STS_MSK_TIME_SWP_RDY = 1u << 0;
inline constexpr std::uint32_t DCON_STS_MSK_TIMER0 = 1u << 2;  // channels 0..2: bits 2..4
inline constexpr std::uint32_t DCON_STS_MSK_FM_RDY = 1u << 5;  // count complete
inline constexpr std::uint32_t DCON_STS_MSK_FREQ_SWP_RDY = 1u << 23;
inline constexpr std::uint32_t DCON_STS_MSK_TRIGGERED = 1u << 26;
inline constexpr std::uint32_t DCON_STS_MSK_SAMPLE_RDY = 1u << 28;

// Interrupt enable bits (DCON_INT_ENABLE).
inline constexpr std::uint32_t DCON_INT_MSK_ON = 1u << 31;

// One timer channel.
struct DRV_DCON_TIMER_REGISTERS {
  std::uint32_t DCON_TIMER_CTRL;  // bit 0 mode, bit 1 load strobe, bit 2 halt
  std::uint32_t DCON_TIMER_LOAD;
  std::uint32_t DCON_TIMER_COUNT;  // read only; the simulation does not count
};

// The simulated register file of the data controller. The result registers
// are written by the simulated hardware and read by the sweep engine's
// sample interrupt, which also clears the status bits it has seen.
struct DRV_DCON_REGISTERS {
  // Results and status.
  std::uint32_t sDconStatus;
  std::uint32_t DCON_COUNT;  // 28-bit two's complement
  std::int32_t DCON_SAMPLE;
  std::int32_t DCON_PEAK_MAX;
  std::int32_t DCON_PEAK_MIN;
  std::int32_t DCON_RMS_COUNT;
  float DCON_RMS_POWER;
  float DCON_RMS_SCALE;
  std::uint32_t DCON_REMAINING;
  // Control.
  std::uint32_t DCON_RUN;  // bit 0 frequency sweep runs, bit 1 time sweep runs
  std::uint32_t DCON_START;
  std::uint32_t DCON_FREQ_CTRL;
  std::uint32_t DCON_SWEEP_STATE;
  std::uint32_t DCON_INT_ENABLE;
  std::uint32_t DCON_SAMPLE_CTRL;
  std::uint32_t DCON_COUNT_CTRL;  // bits 0-4 gate shift, 5-19 gate length, 21 enabled
  std::uint32_t DCON_MODE;        // bit 0 time sweep, bit 23 frequency sweep
  std::uint32_t DCON_GSETUP_VALID;
  std::uint32_t DCON_CFG[6];
  // G-setup words.
  std::uint32_t DCON_CTRL;
  std::uint32_t DCON_GAIN;
  std::uint32_t DCON_DDC_CTRL;
  std::uint32_t DCON_DETECT_CTRL;
  std::uint32_t DCON_TIME;
  std::uint32_t DCON_TRIG_DELAY;
  std::uint32_t DCON_TRIG_ENABLE;
  std::uint32_t DCON_TRIG_LEVEL_HIGH;
  std::uint32_t DCON_TRIG_LEVEL_LOW;
  std::uint32_t DCON_TRIG_CTRL;
  std::uint32_t DCON_SWEEP_CTRL;
  std::uint32_t DCON_TRIG_FLAGS;
  std::uint32_t DCON_VIDEO_FILTER[2];
  // F-setup words.
  std::uint32_t DCON_STOP_WORD;
  std::uint32_t DCON_FIRST_WORD;
  std::uint32_t DCON_LSB_POS;
  std::uint32_t DCON_BANK;
  std::uint32_t DCON_SLOW_DIV_RAT;
  std::uint32_t DCON_STEP_INT;
  std::uint32_t DCON_STEP_FRAC;
  std::uint32_t DCON_START_INT;
  std::uint32_t DCON_START_FRAC;
  std::uint32_t DCON_LIST_ADDR;
  std::uint32_t DCON_SAMPLE_TIME;
  std::uint32_t DCON_DATA_COUNT;
  // The simulated synthesizer ramp ran to the stop word of the applied
  // setup (set by the simulated hardware, cleared by an F-setup apply).
  std::uint32_t DCON_RAMP_AT_STOP;
  DRV_DCON_TIMER_REGISTERS DCON_TIMER[DCON_NR_TIMERS];
  std::uint32_t DCON_LIST_RAM[DCON_RAM_NR_BANKS * DCON_RAM_BANK_SIZE];
};

DRV_DCON_REGISTERS& DRV_DconRegisters();

// ---------------------------------------------------------------------------
// Enable and sweep control

void DRV_DconInit();
void DRV_DconEnable(std::uint8_t on);
void DRV_DconShutdown();
void DRV_DconPrepareSweep();
void DRV_DconStart();
void DRV_DconStop();
void DRV_DconHold();
void DRV_DconResume();
void DRV_DconTrigger();
std::uint8_t DRV_DconIsRunning();
std::uint8_t DRV_DconIsTriggered();

// ---------------------------------------------------------------------------
// G setups

DCON_HANDLE DRV_DconNewGSetup();
void DRV_DconCheckGSetup(DCON_HANDLE hSetup);
void DRV_DconApplyGSetup(DCON_HANDLE hSetup);
DCON_HANDLE DRV_DconGetActiveGSetup();
void DRV_DconDeleteGSetup(DCON_HANDLE hSetup);

void DRV_DconSetDdcDsf(DCON_HANDLE hSetup, std::uint32_t ddcDsf);
void DRV_DconSetGain(DCON_HANDLE hSetup, float gain);
void DRV_DconSetGainEnable(DCON_HANDLE hSetup, std::uint8_t on);
void DRV_DconSetNonRmsDetect(DCON_HANDLE hSetup, std::uint8_t on);
void DRV_DconSetFilter(DCON_HANDLE hSetup, std::int32_t vbw, std::int32_t rbw);
void DRV_DconSetTime(DCON_HANDLE hSetup, float seconds);
void DRV_DconSetTrigDelayMode(DCON_HANDLE hSetup, std::uint32_t mode);
void DRV_DconSetTrigDelay(DCON_HANDLE hSetup, float seconds);
void DRV_DconSetVideoTrigger(DCON_HANDLE hSetup, std::uint32_t condition);
void DRV_DconSetTrigLevels(DCON_HANDLE hSetup, std::int32_t low, std::int32_t high);
void DRV_DconSetVideoLevel(DCON_HANDLE hSetup, std::uint32_t level);
void DRV_DconSetVideoEdge(DCON_HANDLE hSetup, std::uint32_t edge);
void DRV_DconSetExtTrigger(DCON_HANDLE hSetup, std::uint32_t condition);
void DRV_DconSetExtLevel(DCON_HANDLE hSetup, std::uint32_t level);
void DRV_DconSetExtEdge(DCON_HANDLE hSetup, std::uint32_t edge);
void DRV_DconSetSweepMode(DCON_HANDLE hSetup, std::uint32_t mode);

std::uint32_t DRV_DconGetTrigDelayMode(DCON_HANDLE hSetup);
float DRV_DconGetTrigDelay(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetVideoTrigger(DCON_HANDLE hSetup);
std::int32_t DRV_DconGetTrigLevelLow(DCON_HANDLE hSetup);
std::int32_t DRV_DconGetTrigLevelHigh(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetVideoLevel(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetVideoEdge(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetExtTrigger(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetExtLevel(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetExtEdge(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetSweepMode(DCON_HANDLE hSetup);

// ---------------------------------------------------------------------------
// F setups (filled once after creation, then checked, applied and deleted)

DCON_HANDLE DRV_DconNewFSetup();
void DRV_DconCheckFSetup(DCON_HANDLE hSetup);
void DRV_DconApplyFSetup(DCON_HANDLE hSetup);
DCON_HANDLE DRV_DconGetActiveFSetup();
void DRV_DconDeleteFSetup(DCON_HANDLE hSetup);

// Frequencies in the controller's normalised unit, each below 256.
void DRV_DconSetStartFreq(DCON_HANDLE hSetup, double nStart);
void DRV_DconSetStopFreq(DCON_HANDLE hSetup, double nStop);
void DRV_DconSetStepFreq(DCON_HANDLE hSetup, double nStep);
// The frequency list: nrData normalised frequencies (the caller keeps them).
void DRV_DconSetFreqList(DCON_HANDLE hSetup, std::uint32_t nrData, const double* pFreqList);
void DRV_DconSetNrData(DCON_HANDLE hSetup, std::uint32_t nrData);
void DRV_DconSetSlowDivRat(DCON_HANDLE hSetup, std::uint32_t slowDivRat);
void DRV_DconSetSampleTime(DCON_HANDLE hSetup, float seconds);
void DRV_DconSetFSweepMode(DCON_HANDLE hSetup, std::uint32_t mode);

double DRV_DconGetStartFreq(DCON_HANDLE hSetup);
double DRV_DconGetStopFreq(DCON_HANDLE hSetup);
double DRV_DconGetStepFreq(DCON_HANDLE hSetup);
const double* DRV_DconGetFreqList(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetNrData(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetSlowDivRat(DCON_HANDLE hSetup);
double DRV_DconGetSampleTime(DCON_HANDLE hSetup);
std::uint32_t DRV_DconGetFSweepMode(DCON_HANDLE hSetup);

// ---------------------------------------------------------------------------
// Counter, timers, settling

void DRV_DconSetCountRbw(std::int32_t rbw);
void DRV_DconStartCount();
// The deviation the count measured, in Hz.
double DRV_DconReadCount();
// The normalised frequency the synthesizer sits on for a count: the applied
// start, or the applied stop once the simulated hardware has run the applied
// frequency-sweep setup to its end (a count after a trace piece measures at
// the end of that piece, which is where the marker lies).
double DRV_DconGetStartFrequency();

void DRV_DconTimerEnable(std::uint32_t channel, std::uint8_t on);
void DRV_DconTimerSetMode(std::uint32_t channel, std::uint32_t mode);
void DRV_DconTimerSetValue(std::uint32_t channel, std::uint32_t value);
void DRV_DconTimerLoad(std::uint32_t channel);
std::uint8_t DRV_DconTimerIsExpired(std::uint32_t channel);
std::uint32_t DRV_DconTimerGetCount(std::uint32_t channel);
// Nanoseconds per timer count.
std::uint32_t DRV_DconGetTimerResolution();

void DRV_DconStartSettling();
// True when the step's highest set bit lies below that of the span, in the
// controller's fixed point.
bool DRV_DconStepFits(double start, double stop, double step);
// Remote self-test of the external trigger; the bit 26 of the status read.
std::uint8_t DRV_DconTestTrigger();

// ---------------------------------------------------------------------------
// Settling timer on timer channel 0

void DRV_StmInit();
void DRV_StmEnable(std::uint8_t on);
void DRV_StmShutdown();
std::uint32_t DRV_StmGetCount();
// Adds `count` steps of 40 ns to the remaining settling time.
void DRV_StmStart(std::uint32_t count);
// Remaining settling time in 20 ms ticks.
std::uint32_t DRV_StmGetSettlingTicks();
