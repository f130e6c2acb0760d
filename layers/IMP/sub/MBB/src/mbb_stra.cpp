// mbb_stra.cpp - the sense-trace block (STRA): acquisition and instrument
// mode, detector, trace method, sweep time and frequency range; it builds
// the core of the sweep and publishes the trace object's settings.
#include <algorithm>
#include <limits>

#include "idb.h"
#include "idh.h"
#include "ibb_params.h"
#include "imm.h"
#include "lib_time.h"
#include "lib_unit.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "mbb_local.h"
#include "mbb_tables.h"
#include "mmm.h"
#include "mmm_sac.h"

namespace {

struct mbb_STRA {
  std::int32_t acqMode;
  std::int32_t instrumentMode;
  std::int32_t submode;  // front-end submode, from the instrument mode
  std::int32_t detector;
  std::int32_t method;
  float sweepTime;  // s
  double stopFreq;  // Hz
  double startFreq;
  MBB_SWEEP_END_CALLBACK pSweepEndCallback;
};

constexpr mbb_STRA kStraDefault = {
    MBB_ACQ_SINGLE, MBB_MODE_ANALYSER, 0, MBB_DETECTOR_PEAKMINMAX, MBB_METHOD_CLEARWRITE,
    100.0f,         0.0,               3000000000.0, nullptr};

mbb_STRA sStra = kStraDefault;

constexpr std::uint16_t kNrOfPoints = 301;

// The sweep modes of the engine: frequency sweep and time sweep (zero span).
constexpr std::int32_t kSweepModeFreq = 0;
constexpr std::int32_t kSweepModeTime = 1;

bool mbb_IsDtfMode(std::int32_t instrumentMode) {
  switch (instrumentMode) {
    case MBB_MODE_DTF:
    case MBB_MODE_DTF_NO_REFERENCE:
    case MBB_MODE_CAL_SHORTVSWR_DTF:
    case MBB_MODE_CAL_SHORTCPLR_DTF:
    case MBB_MODE_CAL_LOAD_DTF:
      return true;
    default:
      return false;
  }
}

// A frequency of the block as whole Hz of the shared parameters; values
// outside the unsigned range are clamped rather than converted undefined.
std::uint32_t mbb_WholeHz(double hz) {
  if (!(hz > 0.0)) return 0;
  if (hz >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(hz);
}

}  // namespace

void mbb_straInit() { sStra = kStraDefault; }

// ---------------------------------------------------------------------------
// Setters and getters

void MBB_straSetAcqMode(std::int32_t acqMode) {
  const bool single = sStra.acqMode == MBB_ACQ_SINGLE || sStra.acqMode == MBB_ACQ_SINGLE_CONTINUE;
  if (single && sStra.method != MBB_METHOD_CLEARWRITE && acqMode == MBB_ACQ_SINGLE) {
    sStra.acqMode = MBB_ACQ_SINGLE_CONTINUE;
  } else {
    sStra.acqMode = acqMode;
  }
  MMM_NotifyChange(MMM_ITEM_STRA_ACQ_MODE);
}

void MBB_straSetInstrumentMode(std::int32_t instrumentMode) {
  sStra.instrumentMode = instrumentMode;
  switch (instrumentMode) {
    case MBB_MODE_DTF:
    case MBB_MODE_DTF_NO_REFERENCE:
    case MBB_MODE_CAL_SHORTCPLR_DTF:
    case MBB_MODE_CAL_LOAD_DTF:
      sStra.submode = 1;
      break;
    default:
      sStra.submode = 0;
      break;
  }
  MMM_NotifyChange(MMM_ITEM_STRA_INSTRUMENT_MODE);
}

void MBB_straSetDetector(std::int32_t detector) {
  sStra.detector = detector;
  MMM_NotifyChange(MMM_ITEM_STRA_DETECTOR);
}

void MBB_straSetMethod(std::int32_t method) {
  sStra.method = method;
  MMM_NotifyChange(MMM_ITEM_STRA_METHOD);
}

void MBB_straSetSweepTime(float sweepTime) {
  sStra.sweepTime = sweepTime;
  MMM_NotifyChange(MMM_ITEM_STRA_SWEEP_TIME);
}

void MBB_straSetStartFreq(double startFreq) {
  sStra.startFreq = startFreq;
  MMM_NotifyChange(MMM_ITEM_STRA_START_FREQ);
}

void MBB_straSetStopFreq(double stopFreq) {
  sStra.stopFreq = stopFreq;
  MMM_NotifyChange(MMM_ITEM_STRA_STOP_FREQ);
}

void MBB_straSetSweepEndCallback(MBB_SWEEP_END_CALLBACK pCallback) {
  sStra.pSweepEndCallback = pCallback;
  MMM_NotifyChange(MMM_ITEM_STRA_SWEEP_END_CALLBACK);
}

std::int32_t MBB_straGetAcqMode() { return sStra.acqMode; }
std::int32_t MBB_straGetInstrumentMode() { return sStra.instrumentMode; }
std::int32_t MBB_straGetFrontendSubmode() { return sStra.submode; }
std::int32_t MBB_straGetDetector() { return sStra.detector; }
std::int32_t MBB_straGetMethod() { return sStra.method; }
float MBB_straGetSweepTime() { return sStra.sweepTime; }
double MBB_straGetStartFreq() { return sStra.startFreq; }
double MBB_straGetStopFreq() { return sStra.stopFreq; }

void MBB_straEndSingleContinue() {
  if (sStra.acqMode == MBB_ACQ_SINGLE_CONTINUE) sStra.acqMode = MBB_ACQ_SINGLE;
}

std::uint16_t MBB_straBurstSize(float sweepTime) {
  for (std::size_t i = 0; i + 1 < mbb_BURST_SIZE.size(); ++i) {
    if (mbb_BURST_SIZE[i].maxSweepTime >= sweepTime) return mbb_BURST_SIZE[i].burstSize;
  }
  return mbb_BURST_SIZE.back().burstSize;
}

// Points without a value (INT32_MAX, not yet measured after a reset) are
// left out, so a partly measured trace still has its maximum; a trace
// without any value gives the no-value result 1e33.
double MBB_straGetTraceMax() {
  const DOB_HANDLE hTrace = MMM_GetTraceDob();
  IDB_ASSERT(hTrace != NULL);
  IDH_ConsumerLockDataObject(hTrace);
  LIB_LEVEL max = std::numeric_limits<LIB_LEVEL>::max();
  bool found = false;
  for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    const LIB_LEVEL value = DOB_TrcQueryMaxValue(hTrace, i);
    if (value == std::numeric_limits<LIB_LEVEL>::max()) continue;
    max = found ? std::max(max, value) : value;
    found = true;
  }
  const double result =
      LIB_LevelToDouble(max, DOB_TrcQueryUnitOffset(hTrace),
                        static_cast<LIB_LEVEL_UNIT>(DOB_TrcQueryUnit(hTrace)));
  IDH_ConsumerUnlockDataObject(hTrace);
  return result;
}

// ---------------------------------------------------------------------------
// Handlers

// Slot 1: the trace object's scaling, detector and lines, and the shared
// unit and unit offset.
void mbb_straPublish() {
  std::int32_t pixelFactor = 0;
  LIB_LEVEL offset = 0;
  LIB_LEVEL unitOffset = 0;
  std::int32_t linLog = 0;
  std::int32_t unit = 0;
  MBB_condGetScaling(&pixelFactor, &offset, &unitOffset, &linLog, &unit);
  const DOB_HANDLE hTrace = MMM_GetTraceDob();
  if (hTrace != NULL) {
    IDH_WaitDataObject(hTrace);
    IDH_ProducerLockDataObject(hTrace);
    DOB_TrcSetDetector(hTrace, sStra.detector);
    DOB_TrcSetOffset(hTrace, offset);
    DOB_TrcSetPixelFactor(hTrace, pixelFactor);
    DOB_TrcSetLinLog(hTrace, linLog);
    DOB_TrcSetUnit(hTrace, unit);
    DOB_TrcSetUnitOffset(hTrace, unitOffset);
    DOB_TrcSetVideoTrigActive(hTrace, MBB_trigGetSource() == MBB_TRIG_VIDEO ? 1 : 0);
    DOB_TrcSetVideoTrigLevel(hTrace, static_cast<std::uint16_t>(MBB_trigGetLevel()));
    if (MBB_IsCreated(BB_DTF)) {
      DOB_TrcSetLineActive(hTrace, MBB_dtfGetThresholdEnable());
      DOB_TrcSetLineLevel(hTrace, MBB_dtfGetThresholdLevel());
    } else {
      DOB_TrcSetLineActive(hTrace, 0);
      DOB_TrcSetLineLevel(hTrace, 0);
    }
    LIB_TIME now;
    LIB_GetSystemTime(&now);
    DOB_SetTimeStamp(hTrace, &now);
    IDH_ProducerUnlockDataObject(hTrace);
    IDH_DispatchDataObject(hTrace);
  }
  IBB_SetUnitOffset(unitOffset);
  IBB_SetUnit(unit);
}

// Slot 3: the core of the sweep: range, detector, times, points, bursts,
// and what result handling needs to know of them.
void mbb_straBuild() {
  const std::uint8_t hSweep = MMM_GetSweep();
  IBB_SetStartFreq(mbb_WholeHz(sStra.startFreq));
  IBB_SetStopFreq(mbb_WholeHz(sStra.stopFreq));
  IMM_SetDetector(sStra.detector);
  IMM_SetMethod(sStra.method);
  MMM_Sac().SetNonRmsDetect(hSweep, sStra.detector != MBB_DETECTOR_RMSCOUNT ? 1 : 0);
  MMM_Sac().SetTraceSamplerEnable(hSweep, 1);
  MMM_Sac().SetDetector(hSweep, sStra.detector);
  MMM_Sac().SetSweepTime(hSweep, sStra.sweepTime);
  IBB_SetSweepTime(sStra.sweepTime);
  MMM_Sac().SetStartFrequency(hSweep, sStra.startFreq);
  MMM_Sac().SetStopFrequency(hSweep, sStra.stopFreq);
  // A span below 1 Hz, and a reversed range, is a time sweep at the start
  // frequency.
  MMM_Sac().SetSweepMode(hSweep, sStra.stopFreq - sStra.startFreq < 1.0 ? kSweepModeTime
                                                                        : kSweepModeFreq);
  const bool single = sStra.acqMode == MBB_ACQ_SINGLE || sStra.acqMode == MBB_ACQ_SINGLE_CONTINUE;
  MMM_Sac().SetNrOfSweeps(single ? 1 : 0);
  IMM_SetInstrumentMode(sStra.instrumentMode);
  MMM_Sac().SetNrData(hSweep, kNrOfPoints);
  MMM_Sac().SetFrontendSubmode(hSweep, sStra.submode);
  MMM_Sac().SetDataBurstSize(hSweep, mbb_IsDtfMode(sStra.instrumentMode)
                                         ? kNrOfPoints
                                         : MBB_straBurstSize(sStra.sweepTime));
  IMM_SetSweepEndCallback(sStra.pSweepEndCallback);
}
