// drv_dcon.cpp - the data controller: enable, sweep control, counter,
// timers and settling.
//
// The register operations assert "sDconEnabled"; the setup bookkeeping in
// drv_dcon_gsetup.cpp and drv_dcon_fsetup.cpp does not, so a sweep can be
// built while the controller is still switched off. The sweep itself is
// run by the simulated hardware, which the control operations command and
// whose answers they wait for.
#include <cmath>
#include <cstddef>

#include "drv_dcon.h"
#include "drv_dcon_local.h"
#include "drv_ddc_local.h"
#include "drv_misc.h"
#include "drv_sim.h"
#include "drv_setup_local.h"
#include "idb.h"

namespace {

// Runs the data controller's sweeps, frequency counter and timers by writing a register file held
// in memory and then telling the simulated hardware to act on it. Register operations need
// DRV_DconEnable first. The sweep kind in DCON_SWEEP_CTRL decides which run bit start, stop, hold
// and resume touch. A count goes through DRV_DconSetCountRbw, DRV_DconStartCount and
// DRV_DconReadCount in that order. The other controller files reach the registers, setup tables
// and active handles through the accessors defined here.
constexpr std::uint32_t kFreqCtrlAtEnable = 240;
constexpr std::uint32_t kCfgAtEnable[6] = {25, 0x10000, 1277, 0, 0, 0};
constexpr std::uint32_t kCountCtrlAtEnable = 64;
constexpr std::uint32_t kRunFreqMsk = 1u << 0;
constexpr std::uint32_t kRunTimeMsk = 1u << 1;
constexpr std::uint32_t kStartStrobe = 3;
constexpr std::uint32_t kFreqCtrlRunMsk = 1u << 0;
constexpr std::uint32_t kTrigCtrlTriggeredMsk = 1u << 0;
constexpr std::uint32_t kSweepCtrlTimeMsk = 1u << 0;
constexpr std::uint32_t kCountEnableMsk = 1u << 21;
constexpr std::uint32_t kDdcDsfMsk = 0xFFFFFF;  // drv_DCON_DDC_DSF_MSK
constexpr std::uint32_t kTimerModeMsk = 1u << 0;
constexpr std::uint32_t kTimerLoadMsk = 1u << 1;
constexpr std::uint32_t kTimerHaltMsk = 1u << 2;
constexpr std::uint32_t kTimerResolutionNs = 40;

DRV_DCON_REGISTERS sDconRegs{};

std::uint8_t sDconEnabled = 0;
std::uint8_t sDconRunning = 0;
drv_DconGSetup sDconGSetup[NR_DCON_GSETUPS]{};
drv_DconFSetup sDconFSetup[NR_DCON_FSETUPS]{};
DCON_HANDLE sDconActiveGSetup = DCON_INVALID_HANDLE;
DCON_HANDLE sDconActiveFSetup = DCON_INVALID_HANDLE;
std::int32_t sDconActiveVbw = VBW_OFF;
std::int32_t sDconActiveRbw = RBW_MAX - 1;

// The RUN bit of the sweep kind of the applied G setup.
std::uint32_t dcon_RunBit() {
  // The kind is read at the moment of the call, so stop a running sweep before applying a G setup
  // of the other kind; otherwise the stop clears the wrong run bit.
  return (sDconRegs.DCON_SWEEP_CTRL & kSweepCtrlTimeMsk) ? kRunTimeMsk : kRunFreqMsk;
}

bool dcon_IsFreqSweep() { return (sDconRegs.DCON_SWEEP_CTRL & kSweepCtrlTimeMsk) == 0; }

void dcon_PulseDataInterrupt(std::uint8_t on) {
  DRV_StrobeDataInterrupt();
  DRV_EnableDataInterrupt(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// Module state for the other data controller files

DRV_DCON_REGISTERS& DRV_DconRegisters() { return sDconRegs; }
bool drv_DconEnabled() { return sDconEnabled != 0; }
// Indexes the table without a range check, so the handle must be below NR_DCON_GSETUPS;
// DCON_INVALID_HANDLE (255) lies outside it.
drv_DconGSetup& drv_DconG(DCON_HANDLE hSetup) { return sDconGSetup[hSetup]; }
drv_DconFSetup& drv_DconF(DCON_HANDLE hSetup) { return sDconFSetup[hSetup]; }
DCON_HANDLE drv_DconActiveF() { return sDconActiveFSetup; }

// The filter pair is kept beside the handle because DRV_DconStartSettling looks up the settling
// time from it.
void drv_DconSetActiveG(DCON_HANDLE hSetup, std::int32_t vbw, std::int32_t rbw) {
  sDconActiveGSetup = hSetup;
  sDconActiveVbw = vbw;
  sDconActiveRbw = rbw;
}

void drv_DconSetActiveF(DCON_HANDLE hSetup) { sDconActiveFSetup = hSetup; }

// Returns the stored handle as it is, so the caller has to expect DCON_INVALID_HANDLE while no G
// setup is active.
DCON_HANDLE DRV_DconGetActiveGSetup() { return sDconActiveGSetup; }

DCON_HANDLE DRV_DconGetActiveFSetup() {
  return drv_ActiveSetup(sDconActiveFSetup, NR_DCON_FSETUPS, drv_DconF,
                         "sDconFSetup[sDconActiveFSetup].filled");
}

// ---------------------------------------------------------------------------
// Enable and sweep control

void DRV_DconInit() {
  sDconEnabled = 0;
  sDconRunning = 0;
  drv_DconResetGSetups();
  drv_DconResetFSetups();
  sDconActiveGSetup = DCON_INVALID_HANDLE;
  sDconActiveFSetup = DCON_INVALID_HANDLE;
  sDconActiveVbw = VBW_OFF;
  sDconActiveRbw = RBW_MAX - 1;
}

void DRV_DconEnable(std::uint8_t on) {
  // Acts only on a change of state, so a repeated enable does not reset the registers under a
  // running sweep.
  if (on && !sDconEnabled) {
    sDconEnabled = 1;
    sDconRegs.DCON_FREQ_CTRL = kFreqCtrlAtEnable;
    for (std::size_t i = 0; i < 6; ++i) sDconRegs.DCON_CFG[i] = kCfgAtEnable[i];
    sDconRegs.DCON_COUNT_CTRL = kCountCtrlAtEnable;
    sDconRegs.DCON_RUN = 0;
    sDconRegs.sDconStatus = 0;
  } else if (!on && sDconEnabled) {
    // The stop has to come before the flag is cleared, because DRV_DconStop asserts that the
    // controller is enabled.
    DRV_DconStop();
    sDconEnabled = 0;
  }
}

void DRV_DconShutdown() { DRV_DconEnable(0); }

void DRV_DconPrepareSweep() {
  IDB_ASSERT(sDconEnabled);
  sDconRegs.DCON_SAMPLE_CTRL = 0;
  // Drops a ready flag left by an earlier sweep, so that it is not taken for a sample of the next
  // one.
  sDconRegs.sDconStatus &= ~DCON_STS_MSK_SAMPLE_RDY;
}

void DRV_DconStart() {
  IDB_ASSERT(sDconEnabled);
  // Only a frequency sweep uses this bit: the enable value 240 becomes 241 here, and DRV_DconStop
  // brings it back to 240.
  if (dcon_IsFreqSweep()) sDconRegs.DCON_FREQ_CTRL |= kFreqCtrlRunMsk;
  sDconRegs.DCON_INT_ENABLE |= DCON_INT_MSK_ON;
  dcon_PulseDataInterrupt(1);
  sDconRegs.DCON_RUN |= dcon_RunBit();
  sDconRegs.DCON_START = kStartStrobe;
  sDconRegs.DCON_START = 0;
  sDconRunning = 1;
  // The simulated hardware is started last, so it finds the registers, the interrupt and the
  // running flag already set.
  DRV_SimStartSweep();
}

void DRV_DconStop() {
  IDB_ASSERT(sDconEnabled);
  // Clears the whole enable register, while DRV_DconStart only adds DCON_INT_MSK_ON; other
  // interrupt bits have to be set again before the next sweep.
  sDconRegs.DCON_INT_ENABLE = 0;
  DRV_EnableDataInterrupt(0);
  DRV_StrobeDataInterrupt();
  sDconRegs.DCON_RUN &= ~dcon_RunBit();
  sDconRegs.DCON_SWEEP_STATE = 0;
  sDconRegs.DCON_TRIG_CTRL &= ~kTrigCtrlTriggeredMsk;
  if (dcon_IsFreqSweep()) sDconRegs.DCON_FREQ_CTRL &= ~kFreqCtrlRunMsk;
  sDconRunning = 0;
  DRV_SimStopSweep();
}

void DRV_DconHold() {
  IDB_ASSERT(sDconEnabled);
  // Only the run bit drops. Unlike a stop, a hold leaves the interrupts, the trigger bit and
  // sDconRunning alone, so DRV_DconResume can carry on.
  sDconRegs.DCON_RUN &= ~dcon_RunBit();
  DRV_SimHoldSweep();
}

void DRV_DconResume() {
  IDB_ASSERT(sDconEnabled);
  // A sweep that was already triggered must not wait for its trigger delay a second time.
  if (sDconRegs.DCON_TRIG_CTRL & kTrigCtrlTriggeredMsk) sDconRegs.DCON_TRIG_DELAY = 0;
  sDconRegs.DCON_RUN |= dcon_RunBit();
  DRV_SimResumeSweep();
}

void DRV_DconTrigger() {
  IDB_ASSERT(sDconEnabled);
  sDconRegs.DCON_TRIG_DELAY = 0;
  sDconRegs.DCON_TRIG_CTRL |= kTrigCtrlTriggeredMsk;
  DRV_SimTrigger();
}

// Stays 1 from DRV_DconStart until DRV_DconStop or DRV_DconInit, also during a hold; the end of a
// sweep does not clear it by itself. It can be asked while the controller is disabled.
std::uint8_t DRV_DconIsRunning() { return sDconRunning; }

std::uint8_t DRV_DconIsTriggered() {
  IDB_ASSERT(sDconEnabled);
  // Reads the status bit, which is separate from the DCON_TRIG_CTRL bit that DRV_DconTrigger sets.
  return (sDconRegs.sDconStatus & DCON_STS_MSK_TRIGGERED) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Counter

void DRV_DconSetCountRbw(std::int32_t rbw) {
  IDB_ASSERT(sDconEnabled);
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "Rbw < RBW_MAX");
  // Replaces the whole register, including the count enable bit, so it belongs before
  // DRV_DconStartCount.
  sDconRegs.DCON_COUNT_CTRL = drv_FiltCountGate(rbw);
}

void DRV_DconStartCount() {
  IDB_ASSERT(sDconEnabled);
  sDconRegs.DCON_COUNT_CTRL |= kCountEnableMsk;
  // Assigned rather than added, so during a count only the count-complete interrupt is enabled.
  sDconRegs.DCON_INT_ENABLE = DCON_INT_MSK_ON | DCON_STS_MSK_FM_RDY;
  dcon_PulseDataInterrupt(1);
  sDconRegs.DCON_COUNT = 0;
  DRV_SimStartCount();
}

double DRV_DconReadCount() {
  IDB_ASSERT(sDconEnabled);
  // Does not wait for the count to finish; the caller has to know that it is complete.
  sDconRegs.DCON_INT_ENABLE = 0;
  DRV_EnableDataInterrupt(0);
  DRV_StrobeDataInterrupt();
  sDconRegs.DCON_COUNT_CTRL &= ~kCountEnableMsk;
  const std::uint32_t decimation = sDconRegs.DCON_DDC_CTRL & kDdcDsfMsk;
  // The count is a 28-bit two's-complement number.
  std::int32_t count = static_cast<std::int32_t>(sDconRegs.DCON_COUNT & 0x0FFFFFFFu);
  // Bit 27 is the sign: 0x0FFFFFFF is 268435455, and subtracting 268435456 gives -1.
  if (count & 0x08000000) count -= 0x10000000;
  const std::uint32_t shift = sDconRegs.DCON_COUNT_CTRL & 0x1Fu;
  const std::uint32_t gate = (sDconRegs.DCON_COUNT_CTRL >> 5) & 0x7FFFu;
  // Without a decimation or a gate (no setup applied) nothing was counted.
  if ((decimation == 0) || (gate == 0)) return 0.0;
  const double gateSquared = static_cast<double>(gate) * static_cast<double>(gate);
  // 268435456 is 2 to the power 28. With decimation 25, count 67108864, shift 2 and gate 2 this is
  // 1000000 * 67108864 * 4 / (4 * 268435456) = 250000 Hz.
  return 25000000.0 / decimation * count * std::ldexp(1.0, static_cast<int>(shift)) /
         (gateSquared * 268435456.0);
}

double DRV_DconGetStartFrequency() {
  IDB_ASSERT(sDconEnabled);
  // The range test also rejects DCON_INVALID_HANDLE, in which case the start registers are used.
  // The stop value passes through the fixed point and back, so it has the same resolution as a
  // start read from the registers.
  if (sDconRegs.DCON_RAMP_AT_STOP && (sDconActiveFSetup < NR_DCON_FSETUPS)) {
    return drv_DconFixedToDouble(drv_DconFixed(sDconFSetup[sDconActiveFSetup].stopFreq));
  }
  // The low 16 bits of DCON_START_INT become bits 32 to 47 above the 32-bit fraction. The cast
  // must come before the shift, which would otherwise be done in 32 bits.
  const std::uint64_t start = (static_cast<std::uint64_t>(sDconRegs.DCON_START_INT & 0xFFFFu) << 32) |
                              sDconRegs.DCON_START_FRAC;
  return drv_DconFixedToDouble(start);
}

// ---------------------------------------------------------------------------
// Timers (channels 0..2; other channels are ignored)

void drv_DconTimerHalt(std::uint32_t channel, bool halt) {
  if (channel >= DCON_NR_TIMERS) return;
  if (halt) {
    sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL |= kTimerHaltMsk;
  } else {
    sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL &= ~kTimerHaltMsk;
  }
}

void drv_DconTimerStrobe(std::uint32_t channel) {
  if (channel >= DCON_NR_TIMERS) return;
  // The load bit is raised and lowered again at once, leaving the mode and halt bits unchanged.
  sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL |= kTimerLoadMsk;
  sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL &= ~kTimerLoadMsk;
}

void DRV_DconTimerEnable(std::uint32_t channel, std::uint8_t on) {
  IDB_ASSERT(sDconEnabled);
  // The register bit means halt, so the sense is inverted: a nonzero `on` clears it.
  drv_DconTimerHalt(channel, !on);
}

void DRV_DconTimerSetMode(std::uint32_t channel, std::uint32_t mode) {
  IDB_ASSERT(sDconEnabled);
  if (channel >= DCON_NR_TIMERS) return;
  if (mode == 1) {
    sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL |= kTimerModeMsk;
  } else {
    sDconRegs.DCON_TIMER[channel].DCON_TIMER_CTRL &= ~kTimerModeMsk;
  }
}

void DRV_DconTimerSetValue(std::uint32_t channel, std::uint32_t value) {
  IDB_ASSERT(sDconEnabled);
  if (channel >= DCON_NR_TIMERS) return;
  // Fills only the load register; DRV_DconTimerLoad gives the strobe afterwards. With 40 ns per
  // count, 25000 stands for 1 ms.
  sDconRegs.DCON_TIMER[channel].DCON_TIMER_LOAD = value;
}

void DRV_DconTimerLoad(std::uint32_t channel) {
  IDB_ASSERT(sDconEnabled);
  drv_DconTimerStrobe(channel);
}

std::uint8_t DRV_DconTimerIsExpired(std::uint32_t channel) {
  IDB_ASSERT(sDconEnabled);
  if (channel >= DCON_NR_TIMERS) return 0;
  // The channels use consecutive status bits: channel 2 shifts bit 2 to bit 4. Reading does not
  // clear the bit.
  return (sDconRegs.sDconStatus & (DCON_STS_MSK_TIMER0 << channel)) ? 1 : 0;
}

std::uint32_t DRV_DconTimerGetCount(std::uint32_t channel) {
  IDB_ASSERT(sDconEnabled);
  if (channel >= DCON_NR_TIMERS) return 0;
  return sDconRegs.DCON_TIMER[channel].DCON_TIMER_COUNT;
}

std::uint32_t DRV_DconGetTimerResolution() { return kTimerResolutionNs; }

// ---------------------------------------------------------------------------
// Settling and self-test

void DRV_DconStartSettling() {
  IDB_ASSERT(sDconEnabled);
  // With the video filter off no settling time is added, which is also the state after
  // DRV_DconInit.
  if (sDconActiveVbw != VBW_OFF) {
    DRV_StmStart(drv_FiltVbwRow(sDconActiveVbw, sDconActiveRbw).settleTime);
  }
}

bool DRV_DconStepFits(double start, double stop, double step) {
  // Compares only the top bits, so a step smaller than the span can still fail: step 1 in a span
  // of 1.5 shares its top bit and gives false, while a span of 2 gives true.
  return drv_DconMsb(drv_DconFixed(step)) < drv_DconMsb(drv_DconFixed(stop - start));
}

std::uint8_t DRV_DconTestTrigger() {
  // Ends any sweep first, while DCON_SWEEP_CTRL still describes it; the test then applies a
  // time-sweep setup of its own. It occupies one of the two G setups until the end, and callers
  // have to apply their own again afterwards.
  DRV_DconStop();
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  DRV_DconSetSweepMode(hSetup, SWP_MODE_TIME);
  DRV_DconSetTrigDelayMode(hSetup, 2);
  DRV_DconSetTrigDelay(hSetup, 0.0f);
  DRV_DconSetExtTrigger(hSetup, 1);
  DRV_DconSetExtLevel(hSetup, TRIG_LEVEL_HIGH);
  DRV_DconCheckGSetup(hSetup);
  DRV_DconApplyGSetup(hSetup);
  // Sets the run bit and strobes directly instead of calling DRV_DconStart, so the data interrupt,
  // sDconRunning and the simulated sweep stay out of the test.
  sDconRegs.DCON_RUN |= kRunTimeMsk;
  sDconRegs.DCON_START = kStartStrobe;
  sDconRegs.DCON_START = 0;
  const std::uint32_t status = sDconRegs.sDconStatus;
  sDconRegs.DCON_RUN &= ~kRunTimeMsk;
  sDconRegs.DCON_SWEEP_STATE = 0;
  DRV_DconDeleteGSetup(hSetup);
  return (status & DCON_STS_MSK_TRIGGERED) ? 1 : 0;
}
