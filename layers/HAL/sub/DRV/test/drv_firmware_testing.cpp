// drv_firmware_testing.cpp - the minimal firmware of the simulated instrument's
// tests.
#include "drv_firmware_testing.h"

#include <gtest/gtest.h>

#include <memory>

#include "cti.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "firmware_boot.h"
#include "ibb_corr.h"
#include "ibb_params.h"
#include "idb.h"
#include "itm.h"
#include "krn_testing.h"
#include "sys_subs.h"

namespace drv_test {
namespace {

constexpr std::uint8_t kBodyLevel = 8;  // the sweep task's level
constexpr std::uint32_t kBodyStack = 8192;

std::function<void()> sBody;
bool sBodyDone = false;
std::vector<InterruptRecord> sInterrupts;

// RunUntil polls sBodyDone, so it is set only after the body has returned; a body that never
// returns runs into the time limit.
void BodyTask(std::uint32_t, std::uint32_t) {
  sBody();
  sBodyDone = true;
}

void StartBodyTask() {
  ITM_CreateNormalTask(kBodyStack, kBodyLevel, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

// Takes the whole snapshot before touching the status, so each record keeps the bits that were set
// at its raise. Only the four ready bits are cleared afterwards; the other status bits stay as
// they were.
void RecordLisr() {
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  sInterrupts.push_back({KRN_RetrieveClock(), regs.sDconStatus, regs.DCON_SAMPLE,
                         regs.DCON_PEAK_MAX, regs.DCON_PEAK_MIN, regs.DCON_RMS_COUNT,
                         regs.DCON_RMS_POWER, regs.DCON_RMS_SCALE, regs.DCON_REMAINING,
                         regs.DCON_COUNT});
  regs.sDconStatus &= ~(DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_FREQ_SWP_RDY |
                        DCON_STS_MSK_TIME_SWP_RDY | DCON_STS_MSK_FM_RDY);
}

}  // namespace

// The task entry is a plain function that takes two integers, so the body reaches it through
// sBody. If the time limit passes, the expectation fails without ending the test, and the caller's
// checks still run on whatever the body stored. The records outlive the boot and are cleared by
// the next run.
void RunInFirmware(const std::function<void()>& body, std::uint32_t maxMs) {
  sBody = body;
  sBodyDone = false;
  sInterrupts.clear();
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot(
      {BootPart::kServices, BootPart::kClock, BootPart::kBoardServices,
       BootPart::kMeasurementDrivers}, StartBodyTask);
  EXPECT_TRUE(boot.Kernel().RunUntil([] { return sBodyDone; }, maxMs));
}

void RecordInterrupts() {
  sInterrupts.clear();
  CTI_RegisterClient(RecordLisr, CTI_SRC_SWEEP_DATA, CTI_LISR);
}

const std::vector<InterruptRecord>& Interrupts() { return sInterrupts; }

void EnableMeasurementDrivers() {
  DRV_StmEnable(1);
  DRV_DdcEnable(1);
  DRV_DconEnable(1);
}

// The general setup is checked and applied before the frequency setup, and each setup passes its
// check before it is applied.
DCON_HANDLE ApplyFreqSweep(std::uint32_t nrData, double start, double stop, double step,
                           std::uint32_t slowDivRat) {
  const DCON_HANDLE hG = DRV_DconNewGSetup();
  DRV_DconCheckGSetup(hG);
  DRV_DconApplyGSetup(hG);
  const DCON_HANDLE hF = DRV_DconNewFSetup();
  DRV_DconSetStartFreq(hF, start);
  DRV_DconSetStopFreq(hF, stop);
  DRV_DconSetStepFreq(hF, step);
  DRV_DconSetSlowDivRat(hF, slowDivRat);
  DRV_DconSetNrData(hF, nrData);
  DRV_DconCheckFSetup(hF);
  DRV_DconApplyFSetup(hF);
  return hF;
}

// The time mode has to be set in both the general and the frequency setup. Start frequency is
// fixed at 100.0, and no stop or step is given.
DCON_HANDLE ApplyTimeSweep(std::uint32_t nrData, float sampleTime) {
  const DCON_HANDLE hG = DRV_DconNewGSetup();
  DRV_DconSetSweepMode(hG, SWP_MODE_TIME);
  DRV_DconCheckGSetup(hG);
  DRV_DconApplyGSetup(hG);
  const DCON_HANDLE hF = DRV_DconNewFSetup();
  DRV_DconSetFSweepMode(hF, SWP_MODE_TIME);
  DRV_DconSetStartFreq(hF, 100.0);
  DRV_DconSetNrData(hF, nrData);
  DRV_DconSetSampleTime(hF, sampleTime);
  DRV_DconCheckFSetup(hF);
  DRV_DconApplyFSetup(hF);
  return hF;
}

// The processing chain gets whole hertz, because the cast drops the fraction, while the simulator
// keeps the double: 1000.7 becomes 1000 for the one and stays 1000.7 for the other. Both
// frequencies must therefore fit 32 unsigned bits.
void SetSweep(double startHz, double stopHz, float sweepTime, std::int32_t rbwIndex,
              std::int32_t detector, std::int32_t triggerMode) {
  IBB_SetStartFreq(static_cast<std::uint32_t>(startHz));
  IBB_SetStopFreq(static_cast<std::uint32_t>(stopHz));
  DRV_SimSetLinearDetection(detector);
  DRV_SimSetStopFrequency(stopHz);
  DRV_SimSetStartFrequency(startHz);
  DRV_SimSetSweepTime(sweepTime);
  DRV_SimSetRbw(rbwIndex);
  DRV_SimSetTriggerMode(triggerMode);
}

bool WaitFor(const std::function<bool()>& condition, UNSIGNED maxTicks) {
  // The condition is tested before each sleep and once after the last, so maxTicks of 3 gives up
  // to four tests and three sleeps, and 0 tests once without sleeping.
  for (UNSIGNED i = 0; i <= maxTicks; ++i) {
    if (condition()) return true;
    KRN_Sleep(1);
  }
  return false;
}

// Needs RecordInterrupts beforehand, since completion is seen only in the recorded status. Every
// record is searched, so one left from an earlier sweep would end the wait at once; calling
// RecordInterrupts again clears them. It must run in a task because it sleeps, and it has no limit
// of its own, only that of RunInFirmware.
UNSIGNED RunFreeSweep() {
  DRV_SimInitSweep();
  DRV_DconPrepareSweep();
  DRV_DconStart();
  DRV_DconTrigger();
  bool complete = false;
  for (;;) {
    for (const InterruptRecord& record : sInterrupts) {
      if (record.status & (DCON_STS_MSK_FREQ_SWP_RDY | DCON_STS_MSK_TIME_SWP_RDY)) complete = true;
    }
    if (complete) break;
    KRN_Sleep(1);
  }
  const UNSIGNED tick = KRN_RetrieveClock();
  DRV_DconStop();
  return tick;
}

}  // namespace drv_test
