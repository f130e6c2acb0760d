// mbb_dtf.cpp - the distance-to-fault block: record, setters, the cable
// queries that instrument control uses to choose span and length together,
// and the publish and build handlers.
#include "mbb_dtf.h"

#include <algorithm>
#include <cmath>

#include "dob.h"
#include "ibb_dtf.h"
#include "ibb_params.h"
#include "idb.h"
#include "idh.h"
#include "imm.h"
#include "mbb.h"
#include "mbb_dtf_local.h"
#include "mbb_results_local.h"
#include "mmm.h"

namespace {

// Span x length / velocity of a trace that shows the whole cable length:
// 301 points over the span put the end of the cable at the last point.
constexpr double kSpanPerVelocityAndLength = 44.23876953125;
// Two-way loss per trace point and per dB of one-way loss per metre:
// 2 x FACTOR_DB / 301.
constexpr double kLossPerPointFactor = 385.74685182724255;
// The span must match the length within this many Hz.
constexpr double kSpanTolerance = 10.0;
// One-way loss that limits the usable length.
constexpr double kMaxLengthLoss = 10.0;
// Minimum length when no span fits around the centre.
constexpr double kNoMinLength = 1e7;

struct MBB_DTF {
  double length;
  std::uint8_t thresholdEnable;
  double threshold;
  DTF_CABLE_SPEC cable;
};

// A cable without loss: 20 points from 0 to 3 GHz at 0 dB/m.
constexpr DTF_CABLE_SPEC kDefaultCable = [] {
  DTF_CABLE_SPEC cable{};
  cable.velocity = 200000000.0;
  cable.nrOfLossPoints = DTF_CABLE_LOSS_POINTS;
  for (std::size_t i = 0; i < DTF_CABLE_LOSS_POINTS; ++i) {
    cable.loss[i] = {static_cast<double>(i) * 3000.0 / (DTF_CABLE_LOSS_POINTS - 1), 0.0};
  }
  return cable;
}();

constexpr MBB_DTF kDefaultDtf = {100.0, 0, 50.0, kDefaultCable};

MBB_DTF sDtf = kDefaultDtf;

void mbb_CheckCenter(double center) {
  IDB_ASSERT_MSG(center >= MBB_DTF_MIN_FREQ, "center >= MBB_DTF_MIN_FREQ");
  IDB_ASSERT_MSG(center <= MBB_DTF_MAX_FREQ, "center <= MBB_DTF_MAX_FREQ");
}

}  // namespace

void MBB_dtfSetLength(double length) {
  sDtf.length = length;
  MMM_NotifyChange(MMM_ITEM_DTF_LENGTH);
}

void MBB_dtfSetThresholdEnable(std::uint8_t enable) {
  sDtf.thresholdEnable = enable;
  MMM_NotifyChange(MMM_ITEM_DTF_THRESHOLD);
}

void MBB_dtfSetThreshold(double threshold) {
  sDtf.threshold = threshold;
  MMM_NotifyChange(MMM_ITEM_DTF_THRESHOLD);
}

void MBB_dtfSetCable(const DTF_CABLE_SPEC* in) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  sDtf.cable = *in;
  MMM_NotifyChange(MMM_ITEM_DTF_CABLE);
}

std::uint8_t MBB_dtfGetThresholdEnable() { return sDtf.thresholdEnable; }

LIB_LEVEL MBB_dtfGetThresholdLevel() {
  if (MBB_condGetRange() == MBB_RANGE_LINEAR) {
    return MBB_trigPercentToLevel(static_cast<std::int8_t>(sDtf.threshold));
  }
  return MBB_condLevelToInternal(static_cast<float>(sDtf.threshold), MBB_UNIT_DB,
                                 MBB_probGetRfInput(),
                                 static_cast<LIB_LEVEL>(MBB_probGetRefOffset() * FACTOR_DB));
}

double MBB_dtfQuerySpan(double length, const DTF_CABLE_SPEC* in) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  return in->velocity * kSpanPerVelocityAndLength / length;
}

double mbb_DtfCableLoss(double center, const DTF_CABLE_SPEC* c) {
  IDB_ASSERT_MSG(c != nullptr, "c != NULL");
  IDB_ASSERT_MSG(center >= MBB_DTF_MIN_FREQ, "Center >= MBB_DTF_MIN_FREQ");
  IDB_ASSERT_MSG(center <= MBB_DTF_MAX_FREQ, "Center <= MBB_DTF_MAX_FREQ");
  // The count comes with a cable model from outside; never read past the
  // 20 points of the record.
  const std::size_t n = std::min<std::size_t>(c->nrOfLossPoints, DTF_CABLE_LOSS_POINTS);
  if (n == 0) return 0.0;
  const double mhz = center / 1e6;
  std::size_t upper = 0;
  while (upper < n && c->loss[upper].frequencyMhz < mhz) ++upper;
  if (upper == 0) return c->loss[0].lossDbPerMetre;
  if (upper == n) return c->loss[n - 1].lossDbPerMetre;
  const DTF_CABLE_LOSS_POINT& low = c->loss[upper - 1];
  const DTF_CABLE_LOSS_POINT& high = c->loss[upper];
  // A point without a loss value continues the one before it.
  if (high.lossDbPerMetre == 0.0) return low.lossDbPerMetre;
  return low.lossDbPerMetre + (high.lossDbPerMetre - low.lossDbPerMetre) *
                                  (mhz - low.frequencyMhz) / (high.frequencyMhz - low.frequencyMhz);
}

double MBB_dtfQueryMaxLength(double center, const DTF_CABLE_SPEC* in) {
  mbb_CheckCenter(center);
  return kMaxLengthLoss / mbb_DtfCableLoss(center, in);
}

double MBB_dtfQueryMinLength(double center, const DTF_CABLE_SPEC* in) {
  mbb_CheckCenter(center);
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  const double span = 2.0 * std::min(center - MBB_DTF_MIN_FREQ, MBB_DTF_MAX_FREQ - center);
  if (span > 0.0) return in->velocity * kSpanPerVelocityAndLength / span;
  return kNoMinLength;
}

void MBB_dtfGetPeakList(MBB_DTF_PEAK_LIST* out) {
  IDB_ASSERT_MSG(out != nullptr, "out != NULL");
  const DOB_HANDLE hTrace = MMM_GetTraceDob();
  if (hTrace == nullptr) {
    out->count = 0;
    out->unit = IBB_GetUnit();
    out->unitOffset = IBB_GetUnitOffset();
    return;
  }
  IDH_ConsumerLockDataObject(hTrace);
  IBB_DtfPeakList(DOB_TrcGetMaxValues(hTrace, 0), out);
  IDH_ConsumerUnlockDataObject(hTrace);
}

void mbb_dtfInit() { sDtf = kDefaultDtf; }

void mbb_dtfPublish() {
  const std::uint32_t startFreq = IBB_GetStartFreq();
  const std::uint32_t stopFreq = IBB_GetStopFreq();
  IDB_ASSERT(startFreq <= stopFreq);
  IDB_ASSERT(startFreq >= MBB_DTF_MIN_FREQ);
  IDB_ASSERT(stopFreq <= MBB_DTF_MAX_FREQ);
  LIB_LEVEL lossPerPoint = 0;
  const std::int32_t mode = MBB_straGetInstrumentMode();
  if (mode == MBB_MODE_DTF || mode == MBB_MODE_DTF_NO_REFERENCE) {
    const double center = (static_cast<double>(startFreq) + stopFreq) / 2.0;
    lossPerPoint = static_cast<LIB_LEVEL>(mbb_DtfCableLoss(center, &sDtf.cable) *
                                          kLossPerPointFactor * sDtf.length);
    const double mismatch =
        MBB_dtfQuerySpan(sDtf.length, &sDtf.cable) - (static_cast<double>(stopFreq) - startFreq);
    IDB_ASSERT_MSG(mismatch <= kSpanTolerance,
                   "(MBB_dtfQuerySpan( pD->length, &pD->cable) - (stopFreq - startFreq)) <= 10.0");
    IDB_ASSERT_MSG(mismatch >= -kSpanTolerance,
                   "(MBB_dtfQuerySpan( pD->length, &pD->cable) - (stopFreq - startFreq)) >= -10.0");
  }
  IBB_SetDtfLossPerPoint(lossPerPoint);
  IBB_SetDtfThreshold(MBB_dtfGetThresholdLevel());
}

void mbb_dtfBuild() {
  IBB_SetDtfLength(sDtf.length);
  IBB_DtfPrepare();
}
