// sac_trace.cpp - trace pieces: running a FREQ_TRACE or TIME_TRACE subsweep
// on the data controller, the sample interrupt that stores every point, and
// the reports that hand the points in blocks to the trace-result callback.
//
// sTraceResults is written by the low-level sample routine (CurrentSample,
// the result arrays) and by "SACTASK" (the rest); the task reads
// CurrentSample without a lock because the kernel runs one thread at a
// time. Events of "SacEvents" are the only hand-over.
#include <array>

#include "cti.h"
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "idb.h"
#include "sac_local.h"

namespace {

constexpr std::uint32_t kPieceStatusBits =
    DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_FREQ_SWP_RDY | DCON_STS_MSK_TIME_SWP_RDY;

struct sac_TraceResults {
  std::int32_t detector;
  std::uint16_t CurrentSample;  // points stored so far
  std::uint16_t firstUnreported;
  std::uint16_t nextReportIndex;
  std::uint16_t burstSize;
  std::uint16_t TotalData;
  std::uint8_t events;
};

sac_TraceResults sTraceResults = {SAC_DETECTOR_NONE, 0, 0, 0, 0, 0, 0};
std::array<std::int32_t, MAX_TRACE_LENGTH> sSample{};
std::array<std::int32_t, MAX_TRACE_LENGTH> sPeakMax{};
std::array<std::int32_t, MAX_TRACE_LENGTH> sPeakMin{};
std::array<std::int32_t, MAX_TRACE_LENGTH> sRmsCount{};
std::array<float, MAX_TRACE_LENGTH> sRmsPower{};
// sDconStatus as the last sample interrupt saw it.
std::uint32_t sStatusCopy = 0;

// External trace data (remote control).
struct sac_ExternalData {
  const std::int32_t* pSample;
  const std::int32_t* pPeakMax;
  const std::int32_t* pPeakMin;
  const std::int32_t* pRmsCount;
  const float* pRmsPower;
};
sac_ExternalData sExternal = {nullptr, nullptr, nullptr, nullptr, nullptr};
std::uint8_t sExternalEnabled = 0;

// The sweep the reports go to.
SAC_HANDLE sReportSweep = SAC_ILLEGAL_SWEEP_HANDLE;
// A piece has its sample routines installed and may have the data
// controller running.
bool sPieceActive = false;

bool sac_BurstDue() { return sTraceResults.nextReportIndex < sTraceResults.CurrentSample; }

void sac_SampleLisr() {
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  sStatusCopy = regs.sDconStatus;
  if (sStatusCopy & DCON_STS_MSK_SAMPLE_RDY) {
    IDB_ASSERT_MSG(sTraceResults.CurrentSample < sTraceResults.TotalData,
                   "sTraceResults.CurrentSample < sTraceResults.TotalData");
    const std::uint16_t i = sTraceResults.CurrentSample;
    switch (sTraceResults.detector) {
      case SAC_DETECTOR_RMSCOUNT:
        sRmsCount[i] = regs.DCON_RMS_COUNT;
        sRmsPower[i] = regs.DCON_RMS_POWER;
        break;
      case SAC_DETECTOR_SAMPLE:
        sSample[i] = regs.DCON_SAMPLE;
        break;
      case SAC_DETECTOR_PEAKMINMAX:
      case SAC_DETECTOR_PEAKMAX:
        sPeakMax[i] = regs.DCON_PEAK_MAX;
        sPeakMin[i] = regs.DCON_PEAK_MIN;
        break;
      default:
        IDB_FATAL("FALSE");
    }
    ++sTraceResults.CurrentSample;
  }
  regs.sDconStatus &= ~(sStatusCopy & kPieceStatusBits);
}

void sac_SampleHisr() {
  const bool due = sac_BurstDue();
  KRN_EVENT_FLAGS events = 0;
  if (sStatusCopy & (DCON_STS_MSK_TIME_SWP_RDY | DCON_STS_MSK_FREQ_SWP_RDY)) {
    events = SAC_EV_SWEEP_DONE | (due ? SWP_RES_AVAIL : 0);
  } else if (due) {
    events = SWP_RES_AVAIL;
  }
  if (events != 0) sac_PostEvents(events);
}

void sac_MergeOverload() {
  sTraceResults.events |= DRV_DdcIsOverload() ? SAC_RESULT_EV_OVERLOAD : 0;
  DRV_DdcClearOverload();
}

// One block: up to the next burst boundary, or with `flush` every stored
// point; returns the number of points it reported.
std::uint32_t sac_ReportTraceResults(bool flush) {
  sac_TraceResults& r = sTraceResults;
  const std::uint32_t stored = r.CurrentSample - r.firstUnreported;
  const std::uint32_t toBoundary =
      static_cast<std::uint32_t>(r.nextReportIndex) - r.firstUnreported + 1;
  const std::uint32_t n = (flush || (stored < toBoundary)) ? stored : toBoundary;
  if (n == 0) return 0;

  const std::int32_t* pSample = sSample.data();
  const std::int32_t* pPeakMax = sPeakMax.data();
  const std::int32_t* pPeakMin = sPeakMin.data();
  const std::int32_t* pRmsCount = sRmsCount.data();
  const float* pRmsPower = sRmsPower.data();
  if (sExternalEnabled) {
    pSample = sExternal.pSample;
    pPeakMax = sExternal.pPeakMax;
    pPeakMin = sExternal.pPeakMin;
    pRmsCount = sExternal.pRmsCount;
    pRmsPower = sExternal.pRmsPower;
  }

  SAC_TRACE_RESULT block{};
  block.events = r.events;
  r.events = 0;
  block.firstSample = r.firstUnreported;
  block.nrOfSamples = static_cast<std::uint16_t>(n);
  block.detector = r.detector;
  const std::uint16_t first = r.firstUnreported;
  switch (r.detector) {
    case SAC_DETECTOR_RMSCOUNT:
      block.pRmsCount = pRmsCount + first;
      block.pRmsPower = pRmsPower + first;
      break;
    case SAC_DETECTOR_SAMPLE:
      block.pSample = pSample + first;
      break;
    case SAC_DETECTOR_PEAKMINMAX:
    case SAC_DETECTOR_PEAKMAX:
      block.pPeakMax = pPeakMax + first;
      block.pPeakMin = pPeakMin + first;
      break;
    default:
      IDB_FATAL("FALSE");
  }

  r.firstUnreported = static_cast<std::uint16_t>(r.firstUnreported + n);
  // The boundary moves on past the first unreported point (a flush may
  // have passed several).
  while ((r.burstSize != 0) && (r.firstUnreported > r.nextReportIndex)) {
    r.nextReportIndex = static_cast<std::uint16_t>(r.nextReportIndex + r.burstSize);
  }
  const SAC_TRACE_RESULT_CALLBACK pCallback = sac_QuerySamTraceCallback(sReportSweep);
  // A missing callback would be a jump to nowhere: stop with its name.
  IDB_ASSERT(pCallback != nullptr);
  pCallback(&block, r.firstUnreported >= r.TotalData ? 1 : 0);
  return n;
}

// The bookkeeping of a sweep's start.
void sac_StartBookkeeping() {
  sTraceResults.CurrentSample = 0;
  sTraceResults.firstUnreported = 0;
  sTraceResults.nextReportIndex = static_cast<std::uint16_t>(sTraceResults.burstSize - 1);
  sTraceResults.events = 0;
}

void sac_ApplySharedGSetups() {
  SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
  DDC_HANDLE ddc = DDC_INVALID_HANDLE;
  DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  sac_QueryGSetups(&sync, &ddc, &dcon);
  DRV_SyncApplyGSetup(sync);
  DRV_DdcApplyGSetup(ddc);
  DRV_DconApplyGSetup(dcon);
}

void sac_StartPiece(SAC_SUBSWEEP hSub) {
  SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
  DDC_HANDLE ddc = DDC_INVALID_HANDLE;
  DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  sac_QueryFSetups(hSub, &sync, &ddc, &dcon);
  DRV_SyncApplyFSetup(sync);
  DRV_DdcApplyFSetup(ddc);
  DRV_DconApplyFSetup(dcon);
  DRV_DdcStartSettling();
  DRV_DconStartSettling();
  DRV_DconRegisters().sDconStatus &= ~kPieceStatusBits;
  int status = CTI_RegisterClient(sac_SampleLisr, CTI_SRC_SWEEP_DATA, CTI_LISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  status = CTI_RegisterClient(sac_SampleHisr, CTI_SRC_SWEEP_DATA, CTI_HISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  sPieceActive = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bookkeeping and reports

void sac_InitTraceResults() {
  sTraceResults = {SAC_DETECTOR_NONE, 0, 0, 0, 0, 0, 0};
  sSample.fill(0);
  sPeakMax.fill(0);
  sPeakMin.fill(0);
  sRmsCount.fill(0);
  sRmsPower.fill(0.0f);
  sStatusCopy = 0;
  sExternal = {nullptr, nullptr, nullptr, nullptr, nullptr};
  sExternalEnabled = 0;
  sReportSweep = SAC_ILLEGAL_SWEEP_HANDLE;
  sPieceActive = false;
}

void sac_ResetTraceResults(SAC_HANDLE hSweep) {
  sReportSweep = hSweep;
  sTraceResults.detector = sac_QuerySamTraceDetector(hSweep);
  sTraceResults.burstSize = sac_QuerySamTraceBurstSize(hSweep);
  sTraceResults.TotalData = sac_QuerySamTraceNrData(hSweep);
  sac_StartBookkeeping();
}

// One callback for whatever is there: when the reports have fallen behind
// (the callback takes longer than a burst takes to arrive), a hold or the
// sweep's end then costs one callback, not one per burst.
void sac_ReportAllTraceResults() { sac_ReportTraceResults(true); }

bool sac_AllTracePointsStored() { return sTraceResults.CurrentSample == sTraceResults.TotalData; }

void SAC_SetExternalTraceData(const std::int32_t* pSample, const std::int32_t* pPeakMax,
                              const std::int32_t* pPeakMin, const std::int32_t* pRmsCount,
                              const float* pRmsPower) {
  sExternal = {pSample, pPeakMax, pPeakMin, pRmsCount, pRmsPower};
}

void SAC_EnableExternalTraceData(std::uint8_t enable) {
  const bool complete = (sExternal.pSample != nullptr) && (sExternal.pPeakMax != nullptr) &&
                        (sExternal.pPeakMin != nullptr) && (sExternal.pRmsCount != nullptr) &&
                        (sExternal.pRmsPower != nullptr);
  sExternalEnabled = (enable && complete) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Trace pieces

void sac_EndTraceSubsweep() {
  if (!sPieceActive) return;
  DRV_DconStop();
  int status = CTI_UnregisterClient(sac_SampleLisr, CTI_SRC_SWEEP_DATA, CTI_LISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  status = CTI_UnregisterClient(sac_SampleHisr, CTI_SRC_SWEEP_DATA, CTI_HISR);
  IDB_ASSERT_MSG(status == OK, "status==OK");
  sac_ClearEvents(SAC_EV_SWEEP_DONE | SWP_RES_AVAIL);
  sPieceActive = false;
}

sac_RunResult sac_RunTraceSubsweep(SAC_SUBSWEEP hSub, bool newStart) {
  const bool restartOnContinue = sac_QueryRestartOnContinue(hSub) != 0;
  const bool start = newStart || restartOnContinue;
  if (!newStart && restartOnContinue) {
    // The piece was ended at the hold and starts afresh: so does its
    // trace, or the points of the restart would overrun the arrays.
    sac_StartBookkeeping();
    DRV_SimInitSweep();
  }

  sac_ApplySharedGSetups();
  if (start) sac_StartPiece(hSub);

  KRN_EVENT_FLAGS events = 0;
  STATUS status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD, DRV_StmGetSettlingTicks(), &events);
  sac_AssertWaitStatus(status);
  if (events & SAC_EV_STOP) {
    sac_EndTraceSubsweep();
    return RUN_STOPPED;
  }
  // Nothing was started yet: the continue starts the data controller.
  if (events & SAC_EV_HOLD) return RUN_HELD;

  DRV_DdcClearOverload();
  if (DRV_DconIsRunning()) {
    DRV_DconResume();
  } else {
    DRV_DconStart();
    if (sac_QueryFreeRun(hSub)) DRV_DconTrigger();
  }

  for (;;) {
    status = sac_TakeEvents(SAC_EV_STOP | SAC_EV_HOLD | SAC_EV_SWEEP_DONE | SWP_RES_AVAIL,
                            KRN_SUSPEND, &events);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
    sac_RunResult result = RUN_COMPLETED;
    if (events & SAC_EV_STOP) {
      sac_EndTraceSubsweep();
      return RUN_STOPPED;
    }
    if (events & SAC_EV_HOLD) {
      const KRN_EVENT_FLAGS rest = events & ~SAC_EV_HOLD;
      IDB_ASSERT_MSG(!(rest & sac_USER_EVENTS), "!((events) & sac_USER_EVENTS)");
      if (restartOnContinue) {
        // Ended completely: what it had pending belongs to no piece.
        sac_EndTraceSubsweep();
      } else {
        DRV_DconHold();
        sac_MergeOverload();
        if (rest != 0) sac_PostEvents(rest);
      }
      return RUN_HELD;
    }
    bool done = false;
    if (events & SAC_EV_SWEEP_DONE) {
      sac_MergeOverload();
      sac_EndTraceSubsweep();
      done = true;
    } else {
      IDB_ASSERT_MSG(events & SWP_RES_AVAIL, "events & SWP_RES_AVAIL");
    }
    // Burst by burst while no stop or hold waits: a slow callback lets the
    // bursts pile up, and the command must not wait for all of them.
    if ((events & SWP_RES_AVAIL) && sac_BurstDue()) {
      sac_MergeOverload();
      while (sac_BurstDue() && (sac_ReportTraceResults(false) != 0)) {
        if (sac_CommandPending(SAC_EV_STOP | SAC_EV_HOLD)) break;
      }
    }
    if (done) return result;
  }
}
