// imm_trace.cpp - the processing chain of a burst of trace results, and the
// writing of the trace object.
//
// Order of the chain: level correction, detector conversion, normalisation,
// trace method, calibration store, distance-to-fault transform, trace and
// marker objects, channel power. The block's own arrays belong to the sweep
// engine; the chain works on copies in its static buffers, so nothing is
// allocated per burst.
#include <cstddef>

#include "ibb_chpw.h"
#include "ibb_corr.h"
#include "ibb_dtf.h"
#include "ibb_params.h"
#include "ibb_proc.h"
#include "ibb_smrk.h"
#include "ibb_trg.h"
#include "idb.h"
#include "idh.h"
#include "imm_local.h"
#include "lib_time.h"
#include "sac.h"

namespace {

// Detector output of the current block (from index 0), and the
// distance-to-fault output.
IMM_ROW sWork{};
// The lower source of a min/max block, and the RMS count levels.
IMM_ROW sWork2{};
// The accumulated trace, kept between sweeps.
IMM_ROW sUpperRow{};
IMM_ROW sLowerRow{};
// The stored tracking-generator references of the upper and lower row.
IMM_ROW sNormTable1{};
IMM_ROW sNormTable2{};

void trace_Accumulate(std::int32_t method, const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst) {
  switch (method) {
    case IBB_METHOD_CLEARWRITE:
      IBB_ClearWrite(src, n, dst);
      break;
    case IBB_METHOD_AVERAGE:
      IBB_Average(src, n, dst);
      break;
    case IBB_METHOD_MAXHOLD:
      IBB_MaxHold(src, n, dst);
      break;
    default:
      IDB_FATAL("FALSE");
  }
}

// One production of the trace object: n points of both rows from first on,
// the sweep position and the status flag. `psfWritten` (or null) is called
// once the points are in and before the consumers hear of them: whoever
// waits for the sweep (a PC's QW) finds what the callback brings about.
void trace_Write(const LIB_LEVEL* upper, const LIB_LEVEL* lower, std::uint32_t n,
                 std::uint32_t first, std::uint8_t events, bool isLast, IMM_PROC psfWritten) {
  IMM_STATE& state = imm_State();
  const DOB_HANDLE hTrace = state.hTraceDob;
  IDH_WaitDataObject(hTrace);
  IDH_ProducerLockDataObject(hTrace);
  const auto index = static_cast<std::int16_t>(first);
  IBB_CopyLevels(upper, n, DOB_TrcGetMaxValues(hTrace, index));
  IBB_CopyLevels(lower, n, DOB_TrcGetMinValues(hTrace, index));
  DOB_TrcSetSweepPosition(hTrace, static_cast<std::uint16_t>(first + n));
  // A block without events leaves the kept flag as it is; a block whose
  // events are dropped clears it.
  if (events != 0) state.flagged = (IBB_FilterEventFlags(events) != 0) ? 1 : 0;
  const bool marked = (state.flagged != 0) || (state.uncalibrated != 0);
  if (marked) {
    DOB_SetStatusFlag(hTrace, 1);
    state.flagged = 1;
  }
  if (isLast) {
    if (!marked) DOB_SetStatusFlag(hTrace, 0);
    state.flagged = 0;
  }
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hTrace, &now);
  IDH_ProducerUnlockDataObject(hTrace);
  if (psfWritten != NULL) psfWritten();
  IDH_DispatchDataObject(hTrace);
}

const std::int32_t* trace_Samples(const std::int32_t* pArray) {
  IDB_ASSERT(pArray != NULL);
  return pArray;
}

}  // namespace

void imm_ClearBuffers() {
  sWork.fill(0);
  sWork2.fill(0);
  sUpperRow.fill(0);
  sLowerRow.fill(0);
  sNormTable1.fill(0);
  sNormTable2.fill(0);
}

LIB_LEVEL* IMM_GetNormalizationTable(std::uint32_t index) {
  IDB_ASSERT(index <= 1);
  return (index == 0) ? sNormTable1.data() : sNormTable2.data();
}

std::int32_t IMM_HandleTraceResult(const SAC_TRACE_RESULT* pResults, std::uint8_t isLast) {
  IDB_ASSERT(pResults != 0);
  IMM_STATE& state = imm_State();
  const std::uint32_t first = pResults->firstSample;
  const std::uint32_t n = pResults->nrOfSamples;
  IDB_ASSERT(first + n <= IMM_NR_OF_POINTS);

  // Detector stage: corrected levels of the block from index 0 on.
  LIB_LEVEL* upper = sWork.data();
  LIB_LEVEL* lower = sWork.data();
  switch (state.detector) {
    case SAC_DETECTOR_RMSCOUNT:
      IDB_ASSERT(pResults->pRmsPower != NULL);
      IBB_RmsSumToLevel(pResults->pRmsPower, n, sWork.data());
      IBB_CopyLevels(trace_Samples(pResults->pRmsCount), n, sWork2.data());
      IBB_RmsCountToLevel(sWork2.data(), n);
      IBB_RmsLevel(sWork.data(), sWork2.data(), n);
      IBB_CorrectTrace(sWork.data(), n, first);
      break;
    case SAC_DETECTOR_PEAKMINMAX:
      IBB_CopyLevels(trace_Samples(pResults->pPeakMin), n, sWork2.data());
      IBB_CopyLevels(trace_Samples(pResults->pPeakMax), n, sWork.data());
      IBB_CorrectTrace(sWork2.data(), n, first);
      IBB_CorrectTrace(sWork.data(), n, first);
      lower = sWork2.data();
      break;
    case SAC_DETECTOR_SAMPLE:
      IBB_CopyLevels(trace_Samples(pResults->pSample), n, sWork.data());
      IBB_CorrectTrace(sWork.data(), n, first);
      break;
    case SAC_DETECTOR_PEAKMAX:
      IBB_CopyLevels(trace_Samples(pResults->pPeakMax), n, sWork.data());
      IBB_CorrectTrace(sWork.data(), n, first);
      break;
    default:
      break;
  }

  if (state.instrMode == IMM_MODE_NORMALIZED) {
    IBB_Normalize(upper, n, first, sNormTable1.data());
    if (lower != upper) IBB_Normalize(lower, n, first, sNormTable2.data());
  }

  const std::int32_t method = (state.restart != 0) ? IBB_METHOD_CLEARWRITE : state.method;
  // The restart ends before its callback is taken: a callback installed
  // in between sees it ended (MBB_smrkCallWhenSwept).
  const bool restartEnds = (isLast != 0) && (state.restart != 0);
  IMM_PROC psfRestartSwept = NULL;
  if (isLast) {
    state.restart = 0;
    state.resetPending = 0;
  }
  if (restartEnds) {
    psfRestartSwept = state.psfRestartSwept;
    state.psfRestartSwept = NULL;
  }
  trace_Accumulate(method, upper, n, sUpperRow.data() + first);
  trace_Accumulate(method, lower, n, sLowerRow.data() + first);

  // The reference is taken once per sweep from the complete rows: storing
  // (or averaging) at every burst would weight the reference towards the
  // last sweep's points.
  if (isLast &&
      ((state.instrMode == IMM_MODE_CAL_OPEN) || (state.instrMode == IMM_MODE_CAL_CLOSED))) {
    IBB_StoreReference(sUpperRow.data(), state.instrMode, sNormTable1.data());
    IBB_StoreReference(sLowerRow.data(), state.instrMode, sNormTable2.data());
  }

  if (state.hTraceDob == NULL) {
    if (psfRestartSwept != NULL) psfRestartSwept();
    return 0;
  }
  if (IMM_IsDtfMode()) {
    // The transform needs the complete sweep: earlier blocks write nothing.
    if (!isLast) return 0;
    IBB_DtfTransform(sUpperRow.data(), sWork.data());
    trace_Write(sWork.data(), sWork.data(), IMM_NR_OF_POINTS, 0, pResults->events, true,
                psfRestartSwept);
    IBB_UpdateMarkers(state.hMarkerDob, state.hTraceDob, 0, IMM_NR_OF_POINTS);
  } else {
    trace_Write(sUpperRow.data() + first, sLowerRow.data() + first, n, first, pResults->events,
                isLast != 0, psfRestartSwept);
    IBB_UpdateMarkers(state.hMarkerDob, state.hTraceDob, static_cast<std::int32_t>(first),
                      static_cast<std::int32_t>(n));
  }
  if (isLast && (state.hPowerDob != NULL)) {
    IBB_UpdatePowerObject(state.hPowerDob, state.hTraceDob);
  }
  return 0;
}
