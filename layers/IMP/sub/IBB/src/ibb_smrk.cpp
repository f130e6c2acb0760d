// ibb_smrk.cpp - marker levels, noise levels and the peak search.
//
// The marker update runs in the sweep task after each burst; the peak
// queries run in the application's tasks under the trace object's consumer
// lock.
#include "ibb_smrk.h"

#include <climits>
#include <cmath>
#include <cstddef>

#include "ibb_params.h"
#include "idb.h"
#include "idh.h"
#include "imm.h"
#include "lib_time.h"
#include "sac.h"

namespace {

constexpr std::int32_t kLastPoint = static_cast<std::int32_t>(IMM_NR_OF_POINTS) - 1;
// A marker's noise level needs two points to its right; it is taken with
// the burst that brings the second of them (or the marker's own point near
// the end of the trace).
constexpr std::int32_t kNoiseSpan = 2;

bool smrk_InBurst(std::int32_t point, std::int32_t first, std::int32_t n) {
  return (point >= first) && (point < first + n);
}

std::int32_t smrk_NoiseTriggerPoint(std::int32_t position) {
  return (position >= kLastPoint - kNoiseSpan) ? position : position + kNoiseSpan;
}

// The noise bandwidth term of a detector, on the level scale.
LIB_LEVEL smrk_BandwidthLevel(double dbAboveRbw) {
  // A bandwidth below 1 Hz (none set yet) counts as 1 Hz.
  const double rbwHz = (IBB_GetRbwHz() < 1.0) ? 1.0 : IBB_GetRbwHz();
  return static_cast<LIB_LEVEL>((10.0 * std::log10(rbwHz) + dbAboveRbw) * FACTOR_DB);
}

}  // namespace

LIB_LEVEL IBB_NoiseLevel(const LIB_LEVEL* upper, const LIB_LEVEL* lower, std::int32_t point) {
  const LIB_LEVEL* array = upper;
  const LIB_LEVEL* array2 = lower;
  IDB_ASSERT(array != NULL);
  IDB_ASSERT(array2 != NULL);
  std::int64_t upperSum = 0;
  std::int64_t lowerSum = 0;
  std::int32_t j = 0;
  for (std::int32_t i = point - kNoiseSpan; i <= point + kNoiseSpan; ++i) {
    if ((i < 0) || (i > kLastPoint)) continue;
    if (array[i] == INT32_MAX) return INT32_MAX;
    upperSum += array[i];
    lowerSum += array2[i];
    ++j;
  }
  IDB_ASSERT(j != 0);
  const auto u = static_cast<LIB_LEVEL>(upperSum / j);
  const auto l = static_cast<LIB_LEVEL>(lowerSum / j);
  switch (IMM_GetDetector()) {
    case SAC_DETECTOR_RMSCOUNT:
      return u - smrk_BandwidthLevel(0.25);
    case SAC_DETECTOR_PEAKMINMAX: {
      const LIB_LEVEL k = smrk_BandwidthLevel(-2.25);
      return ((u - k) + (l - k)) / 2;
    }
    default:
      return u - smrk_BandwidthLevel(-2.25);
  }
}

std::int32_t IBB_FindPeak(const LIB_LEVEL* row, std::int32_t ref, LIB_LEVEL excursion) {
  const LIB_LEVEL* d = row;
  IDB_ASSERT(d != NULL);
  const std::int64_t e = excursion;
  const LIB_LEVEL refLevel = ((ref >= 0) && (ref <= kLastPoint)) ? d[ref] : INT32_MAX;
  std::int32_t result = ref;
  LIB_LEVEL best = -INT32_MAX;
  LIB_LEVEL candidate = d[0];
  LIB_LEVEL valley = d[0];
  std::int32_t candidateIndex = 0;
  bool rising = false;
  bool equalFound = false;
  for (std::int32_t i = 1; i <= kLastPoint; ++i) {
    const LIB_LEVEL x = d[i];
    // In 64 bits: levels near the limits must not wrap with the excursion.
    if ((x > candidate) || (x - e > valley)) {
      candidate = x;
      valley = x;
      candidateIndex = i;
      rising = true;
    } else if (x < valley) {
      valley = x;
    }
    if ((x < candidate - e) && rising) {
      // The candidate fell by more than the excursion: it is a peak.
      valley = x;
      if ((candidate == refLevel) && (candidateIndex > ref)) {
        // The next peak of the same level to the right comes before any
        // lower peak, so repeated next-peak steps visit equal peaks from
        // left to right.
        if (!equalFound) result = candidateIndex;
        equalFound = true;
      } else if (!equalFound && (candidate < refLevel) && (candidate > best)) {
        best = candidate;
        result = candidateIndex;
      }
      candidate = x;
      rising = false;
    }
  }
  return result;
}

std::int32_t IBB_FindTracePeak(std::int32_t ref) {
  return IBB_FindPeak(DOB_TrcGetMaxValues(IMM_GetTraceDob(), 0), ref, IBB_GetPeakExcursion());
}

LIB_LEVEL IBB_GetTraceMaxLevel() {
  const LIB_LEVEL* row = DOB_TrcGetMaxValues(IMM_GetTraceDob(), 0);
  LIB_LEVEL maxLevel = row[0];
  for (std::int32_t i = 1; i <= kLastPoint; ++i) {
    if (row[i] > maxLevel) maxLevel = row[i];
  }
  return maxLevel;
}

void IBB_UpdateMarkers(DOB_HANDLE hMarkerDob, DOB_HANDLE hTraceDob, std::int32_t first,
                       std::int32_t n) {
  if (hMarkerDob == NULL) return;
  IDH_WaitDataObject(hMarkerDob);
  IDH_ConsumerLockDataObject(hTraceDob);
  IDH_ProducerLockDataObject(hMarkerDob);
  const LIB_LEVEL* upper = DOB_TrcGetMaxValues(hTraceDob, 0);
  const LIB_LEVEL* lower = DOB_TrcGetMinValues(hTraceDob, 0);
  const std::int32_t p1 = DOB_MrkQueryMarker1Position(hMarkerDob);
  const std::int32_t p2 = DOB_MrkQueryMarker2Position(hMarkerDob);

  if ((DOB_MrkQueryMarker1Active(hMarkerDob) != 0) && (p1 >= 0) && (p1 <= kLastPoint)) {
    if (smrk_InBurst(p1, first, n)) {
      const LIB_LEVEL level = upper[p1];
      IDB_ASSERT_MSG(level < ibb_MAX_VAL, "pos: %d input: 0x%X > 0x%X", p1,
                     static_cast<unsigned>(level), static_cast<unsigned>(ibb_MAX_VAL));
      IDB_ASSERT_MSG(level > ibb_MIN_VAL, "pos: %d input: 0x%X < 0x%X", p1,
                     static_cast<unsigned>(level), static_cast<unsigned>(ibb_MIN_VAL));
      DOB_MrkSetMarker1Level(hMarkerDob, level);
    }
    if (smrk_InBurst(smrk_NoiseTriggerPoint(p1), first, n)) {
      DOB_MrkSetMarker1NoiseLevel(hMarkerDob, IBB_NoiseLevel(upper, lower, p1));
    }
  }
  // Marker 2 may stand left (-1) or right (301) of the trace: left of it,
  // it still takes the noise level of points 0 and 1 with the first burst.
  if (DOB_MrkQueryMarker2Active(hMarkerDob) != 0) {
    if (smrk_InBurst(p2, first, n)) {
      const LIB_LEVEL in = upper[p2];
      IDB_ASSERT(in < ibb_MAX_VAL);
      IDB_ASSERT(in > ibb_MIN_VAL);
      DOB_MrkSetMarker2Level(hMarkerDob, in);
    }
    if (smrk_InBurst(smrk_NoiseTriggerPoint(p2), first, n)) {
      DOB_MrkSetMarker2NoiseLevel(hMarkerDob, IBB_NoiseLevel(upper, lower, p2));
    }
  }

  IDH_ConsumerUnlockDataObject(hTraceDob);
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hMarkerDob, &now);
  IDH_ProducerUnlockDataObject(hMarkerDob);
  IDH_DispatchDataObject(hMarkerDob);
}
