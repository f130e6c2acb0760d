// ibb_dtf.cpp - distance-to-fault processing: calibration tables, the
// reference spectrum of the load and the per-sweep transform.
//
// The transform buffer holds the library's inverse-transform layout: element
// 0 the marker INT32_MAX while it holds complex points, complex point p at
// elements 2p + 1 (real) and 2p + 2 (imaginary). The coupler between the
// instrument and the cable delays every reflection by dtfBinOffset bins, so
// the distance trace starts at complex point dtfBinOffset: output point q is
// complex point dtfBinOffset + q.
//
// All buffers are module statics used by the sweep task (transform, stores)
// and by the build handler while the sweep is stopped; only one firmware
// thread runs at a time, so they need no lock.
#include "ibb_dtf.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "ibb_corr.h"
#include "ibb_params.h"
#include "ibb_trg.h"
#include "idb.h"
#include "imm.h"
#include "lib_fft.h"

namespace {

constexpr int kTracePoints = 301;
// Complex points of the reference spectrum: output points 0..300 and the
// ones after them that the subtraction reaches (602 elements).
constexpr int kReferenceElements = 2 * kTracePoints;
// Highest bin offset whose reference window still lies inside the buffer.
constexpr std::int32_t kMaxBinOffset =
    (static_cast<std::int32_t>(LIB_IFFT_BUFFER_SIZE) - 1 - kReferenceElements) / 2;

// Instrument modes of result handling that reach this stage.
constexpr std::int32_t kModeDtf = 2;
constexpr std::int32_t kModeDtfPlain = 3;
constexpr std::int32_t kModeCalShortVswr = 6;
constexpr std::int32_t kModeCalShortCoupler = 7;
constexpr std::int32_t kModeCalLoad = 8;

// Coupler calibration: the search range (elements that hold levels after
// the magnitude step, past the direct leakage at the first bins) and the
// level a short at the coupler is to show.
constexpr int kCouplerSearchFirst = 10;
constexpr int kCouplerSearchLast = kTracePoints - 1;
constexpr std::int32_t kCouplerShortLevel = 6994900;

std::array<std::int32_t, LIB_IFFT_BUFFER_SIZE> sTransform{};
std::array<std::int32_t, kReferenceElements> sReferenceSpectrum{};
std::array<LIB_LEVEL, kTracePoints> sLoadReference{};
std::array<LIB_LEVEL, IBB_DTF_CAL_POINTS> sShortTable{};
std::array<LIB_LEVEL, IBB_DTF_CAL_POINTS> sLoadTable{};

std::int32_t ibb_Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// First element of the distance window: the real part of complex point
// dtfBinOffset, held inside the buffer for any offset.
int ibb_WindowStart() {
  const std::int32_t offset = std::clamp(IBB_GetDtfBinOffset(), 0, kMaxBinOffset);
  return 2 * offset + 1;
}

// The row's linear amplitudes, transformed.
void ibb_TransformRow(const LIB_LEVEL* row) {
  LIB_PrepareIfftInput(row, sTransform.data());
  LIB_InverseFft1024(sTransform.data());
}

// Moves the distance window to the start of the buffer and subtracts the
// load's spectrum point by point. Whole complex points are taken, so that
// real parts stay real parts; the source never trails the destination.
void ibb_SubtractReference(std::int32_t* in, const std::int32_t* normal) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  IDB_ASSERT_MSG(normal != nullptr, "normal != NULL");
  const int start = ibb_WindowStart();
  for (int k = 0; k < kReferenceElements; ++k) {
    in[1 + k] = ibb_Saturate(static_cast<std::int64_t>(in[start + k]) - normal[k]);
  }
}

// Calibrates bin position and level from the transform of a short at the
// coupler: its peak becomes distance zero and shows kCouplerShortLevel.
void ibb_CouplerCalibration(const std::int32_t* in) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  int peakIndex = kCouplerSearchFirst;
  for (int i = kCouplerSearchFirst + 1; i <= kCouplerSearchLast; ++i) {
    if (in[i] > in[peakIndex]) peakIndex = i;
  }
  const double span = static_cast<double>(IBB_GetStopFreq()) - IBB_GetStartFreq();
  // A zero span has no bin scale; the calibration keeps its last values.
  if (span <= 0.0) return;
  const double binScale = peakIndex * 301.0 / (span * 1024.0);
  IBB_SetDtfBinScale(binScale);
  IBB_SetDtfBinOffset(static_cast<std::int32_t>(binScale * 1024.0 * span / 301.0 + 0.5));
  IBB_SetDtfLevelOffset(kCouplerShortLevel - in[peakIndex]);
}

// Levels of the transform plus the level offset and the cable's two-way
// loss, which grows with the distance; held one unit inside the chain's
// limits. The display without calibration reads with the uncalibrated
// offset: what the coupler step found belongs to its calibration, and a
// voided one must not show through.
void ibb_Output(const std::int32_t* in, LIB_LEVEL* out, std::int32_t mode) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  IDB_ASSERT_MSG(out != nullptr, "out != NULL");
  const std::int64_t levelOffset =
      (mode == kModeDtfPlain) ? IBB_DTF_LEVEL_OFFSET_INIT : IBB_GetDtfLevelOffset();
  const std::int64_t lossPerPoint = IBB_GetDtfLossPerPoint();
  for (int i = 0; i < kTracePoints; ++i) {
    const std::int64_t value = in[i] + levelOffset + i * lossPerPoint;
    if (value <= ibb_MIN_VAL) {
      out[i] = ibb_MIN_VAL + 1;
    } else if (value >= ibb_MAX_VAL) {
      out[i] = ibb_MAX_VAL - 1;
    } else {
      out[i] = static_cast<LIB_LEVEL>(value);
    }
  }
}

}  // namespace

void IBB_DtfInit() {
  sTransform.fill(0);
  sReferenceSpectrum.fill(0);
  sLoadReference.fill(0);
  sShortTable.fill(0);
  sLoadTable.fill(0);
}

LIB_LEVEL IBB_DtfInterpolate(std::uint32_t freq, const LIB_LEVEL* table) {
  IDB_ASSERT_MSG(freq >= MBB_DTF_MIN_FREQ, "freq >= (UINT32)MBB_DTF_MIN_FREQ");
  IDB_ASSERT_MSG(freq <= MBB_DTF_MAX_FREQ, "freq <= (UINT32)MBB_DTF_MAX_FREQ");
  IDB_ASSERT_MSG(table != nullptr, "FSNormal != NULL");
  const std::uint32_t above = freq - MBB_DTF_MIN_FREQ;
  const std::uint32_t i = above / IBB_DTF_CAL_STEP;
  IDB_ASSERT_MSG(i < IBB_DTF_CAL_POINTS, "i <= MAX_TRACE_LENGTH");
  if (i == IBB_DTF_CAL_POINTS - 1) return table[i];  // the grid's last point
  const std::int64_t slope = static_cast<std::int64_t>(table[i + 1]) - table[i];
  return ibb_Saturate(table[i] + slope * (above % IBB_DTF_CAL_STEP) / IBB_DTF_CAL_STEP);
}

void IBB_DtfPrepare() {
  LIB_LEVEL* upperNormal = IMM_GetNormalizationTable(0);
  LIB_LEVEL* lowerNormal = IMM_GetNormalizationTable(1);
  for (int i = 0; i < kTracePoints; ++i) {
    const std::uint32_t freq = IBB_GetPointFrequency(static_cast<std::uint32_t>(i));
    upperNormal[i] = IBB_DtfInterpolate(freq, sShortTable.data());
    lowerNormal[i] = upperNormal[i];
    sLoadReference[i] = IBB_DtfInterpolate(freq, sLoadTable.data());
  }
  ibb_TransformRow(sLoadReference.data());
  const int start = ibb_WindowStart();
  std::copy_n(sTransform.begin() + start, kReferenceElements, sReferenceSpectrum.begin());
}

void IBB_DtfTransform(const LIB_LEVEL* row, LIB_LEVEL* out) {
  const std::int32_t mode = IMM_GetInstrumentMode();
  switch (mode) {
    case kModeDtf:
      ibb_TransformRow(row);
      ibb_SubtractReference(sTransform.data(), sReferenceSpectrum.data());
      LIB_IfftMagnitudeToLevel(sTransform.data());
      break;
    case kModeDtfPlain:
      ibb_TransformRow(row);
      LIB_IfftMagnitudeToLevel(sTransform.data());
      break;
    case kModeCalShortVswr:
      IBB_StoreReference(row, kModeCalShortVswr, sShortTable.data());
      ibb_TransformRow(row);
      LIB_IfftMagnitudeToLevel(sTransform.data());
      break;
    case kModeCalShortCoupler:
      ibb_TransformRow(row);
      LIB_IfftMagnitudeToLevel(sTransform.data());
      ibb_CouplerCalibration(sTransform.data());
      break;
    case kModeCalLoad:
      IBB_StoreReference(row, kModeCalLoad, sLoadTable.data());
      ibb_TransformRow(row);
      LIB_IfftMagnitudeToLevel(sTransform.data());
      break;
    default:
      IDB_FATAL("no valid instrMode");
  }
  ibb_Output(sTransform.data(), out, mode);
}
