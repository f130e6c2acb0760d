// ibb_dtf_list.cpp - the peak list of a distance-to-fault trace: the faults
// above the threshold with their distances, for the list view.
#include "ibb_dtf.h"
#include "ibb_params.h"
#include "idb.h"

namespace {

constexpr int kPoints = 301;

}  // namespace

void IBB_DtfPeakList(const LIB_LEVEL* in, MBB_DTF_PEAK_LIST* out) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  IDB_ASSERT_MSG(out != nullptr, "out != NULL");
  const LIB_LEVEL threshold = IBB_GetDtfThreshold();
  const double length = IBB_GetDtfLength();
  LIB_LEVEL previous = in[0];
  bool inPeak = false;
  int peakIndex = 0;
  LIB_LEVEL peakLevel = 0;
  std::int32_t count = 0;
  // The loop also ends once the list holds MBB_DTF_MAX_PEAKS entries, so later peaks are dropped
  // even when they are higher.
  for (int i = 1; i < kPoints && count < static_cast<std::int32_t>(MBB_DTF_MAX_PEAKS); ++i) {
    if (inPeak) {
      if (in[i] <= threshold) {
        // 301 points make 300 intervals, so index 150 on a 60 m cable gives 30 m.
        out->peaks[count] = {peakIndex * length / 300.0, peakLevel};
        ++count;
        inPeak = false;
      } else if (in[i] > peakLevel) {
        peakIndex = i;
        peakLevel = in[i];
      }
    } else if (previous < threshold && in[i] >= threshold) {
      inPeak = true;
      peakIndex = i;
      peakLevel = in[i];
    }
    previous = in[i];
  }
  out->count = count;
  out->unit = IBB_GetUnit();
  out->unitOffset = IBB_GetUnitOffset();
}
