// sac_marker.cpp - the FREQ subsweep: the frequency counter at the marker.
//
// The count runs where the hardware was left tuned: by the trace piece that
// ended at the marker, or, at the head of the list, by the frequency setups
// the subsweep borrowed from the first trace piece. The count interrupt
// turns the tuned synthesizer value back into the signal frequency and adds
// the deviation the counter measured.
#include "cti.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "idb.h"
#include "sac_local.h"

namespace {

constexpr UNSIGNED kCountTimeout = 500;  // ticks
constexpr double kRefFrequency = 100000000.0;
constexpr double kNcoBase = 25000000.0;
constexpr double kIfBase = 6250000.0;

double sCountedFrequency = 0.0;
std::uint8_t sCountOverload = 0;

void sac_CountLisr() {
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  const std::uint32_t status = regs.sDconStatus;
  IDB_ASSERT_MSG(static_cast<bool>(status & DCON_STS_MSK_FM_RDY),
                 "(BOOLEAN)(sDconStatus & DCON_STS_MSK_FM_RDY)");
  regs.sDconStatus &= ~DCON_STS_MSK_FM_RDY;
}

void sac_CountHisr() {
  sCountOverload = DRV_DdcIsOverload();
  const SYNC_HANDLE hSync = DRV_SyncGetActiveFSetup();
  const double prescaler = DRV_SyncGetPrescaler(hSync);
  const double refDivider = DRV_SyncGetRefDivider(hSync);
  const double n = DRV_DconGetStartFrequency();
  // The local oscillator the hardware is tuned to, less first IF and IF
  // offset: the tuned signal frequency.
  const double lo = prescaler * kRefFrequency * n / (2.0 * refDivider);
  const double ncoDivisor = DRV_DdcGetNco(DRV_DdcGetActiveFSetup());
  double f = lo - (kNcoBase / ncoDivisor - kIfBase + sac_FIRST_IF);
  f += DRV_DconReadCount();
  sCountedFrequency = (f > 0.0) ? f : 0.0;
  sac_PostEvents(SAC_EV_COUNT_READY);
}

}  // namespace

void sac_InitCounter() {
  sCountedFrequency = 0.0;
  sCountOverload = 0;
}

double sac_CountedFrequency() { return sCountedFrequency; }

sac_RunResult sac_RunFreqSubsweep(SAC_SUBSWEEP hSub) {
  SYNC_HANDLE gSync = SYNC_INVALID_HANDLE;
  DDC_HANDLE gDdc = DDC_INVALID_HANDLE;
  DCON_HANDLE gDcon = DCON_INVALID_HANDLE;
  sac_QueryGSetups(&gSync, &gDdc, &gDcon);
  DRV_SyncApplyGSetup(gSync);
  DRV_DdcApplyGSetup(gDdc);
  DRV_DconApplyGSetup(gDcon);

  SYNC_HANDLE fSync = SYNC_INVALID_HANDLE;
  DDC_HANDLE fDdc = DDC_INVALID_HANDLE;
  DCON_HANDLE fDcon = DCON_INVALID_HANDLE;
  sac_QueryFSetups(hSub, &fSync, &fDdc, &fDcon);
  if (fSync != SYNC_INVALID_HANDLE) DRV_SyncApplyFSetup(fSync);
  if (fDdc != DDC_INVALID_HANDLE) DRV_DdcApplyFSetup(fDdc);
  if (fDcon != DCON_INVALID_HANDLE) DRV_DconApplyFSetup(fDcon);
  if ((fSync != SYNC_INVALID_HANDLE) || (fDdc != DDC_INVALID_HANDLE)) DRV_DdcStartSettling();
  if ((fSync != SYNC_INVALID_HANDLE) || (fDdc != DDC_INVALID_HANDLE) ||
      (fDcon != DCON_INVALID_HANDLE)) {
    DRV_DconStartSettling();
  }
  DRV_DconSetCountRbw(DRV_DdcGetRbw(gDdc));
  sac_SetAudioSampler(1, 2);
  DRV_DconRegisters().sDconStatus &= ~DCON_STS_MSK_FM_RDY;
  int status = CTI_RegisterClient(sac_CountLisr, CTI_SRC_SWEEP_DATA, CTI_LISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  status = CTI_RegisterClient(sac_CountHisr, CTI_SRC_SWEEP_DATA, CTI_HISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");

  sCountedFrequency = -1.0;
  KRN_EVENT_FLAGS events = 0;
  const STATUS waitStatus =
      sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD, DRV_StmGetSettlingTicks(), &events);
  sac_AssertWaitStatus(waitStatus);
  sac_RunResult result = RUN_COMPLETED;
  if (events & SAC_EV_STOP) {
    result = RUN_STOPPED;
  } else if (events & SAC_EV_HOLD) {
    // A continue counts afresh.
    result = RUN_HELD;
  } else {
    DRV_DdcClearOverload();
    DRV_DconStartCount();
    KRN_EVENT_FLAGS ready = 0;
    const STATUS countStatus = sac_TakeEvents(SAC_EV_COUNT_READY, kCountTimeout, &ready);
    IDB_ASSERT_MSG(countStatus == KRN_SUCCESS, "status == KRN_SUCCESS");
    const SAC_FREQ_COUNT_CALLBACK pCallback = sac_QuerySamFreqCallback(sac_CurrentSweep());
    IDB_ASSERT(pCallback != nullptr);
    pCallback(sCountedFrequency, sCountOverload);
  }

  status = CTI_UnregisterClient(sac_CountLisr, CTI_SRC_SWEEP_DATA, CTI_LISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  status = CTI_UnregisterClient(sac_CountHisr, CTI_SRC_SWEEP_DATA, CTI_HISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  sac_SetAudioOwnerUser();
  return result;
}
