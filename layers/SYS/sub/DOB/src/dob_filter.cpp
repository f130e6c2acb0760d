// dob_filter.cpp - the adaptive moving-average filters of the power and
// power-sensor levels.
//
// A filter step walks the ring from the newest value towards older ones.
// At checkpoints i = 1, then i x 2 (depth 32) or i x 4 (depth 512), up to
// five of them, it compares the new value with the mean of the i newest
// ones; a difference above the checkpoint's threshold cuts the history
// there, so a jump of the signal shows at once while a steady signal is
// averaged over the whole ring.
#include <array>
#include <cmath>

#include "dob_local.h"

namespace {

constexpr std::uint8_t sMaxProfileIndex = 5;
// Threshold profile of the checkpoints, in percent.
constexpr std::array<double, sMaxProfileIndex> kProfile = {100, 71, 50, 35, 25};

std::uint8_t sFilteringEnabled = 1;

std::uint32_t dob_CheckpointFactor(std::uint16_t depth) {
  switch (depth) {
    case 32:
      return 2;
    case 512:
      return 4;
    default:
      IDB_FATAL("wrong parameter");
  }
}

double dob_FilterStep(DOB_FILTER* pFilter, double value) {
  const std::uint16_t depth = pFilter->depth;
  const std::uint16_t k = pFilter->position == 0 ? depth - 1 : pFilter->position - 1;
  pFilter->values[k] = value;
  std::uint16_t n = pFilter->count < depth ? pFilter->count + 1 : pFilter->count;
  double result = value;
  if (n > 1) {
    double sum = 0.0;
    std::uint32_t i = 0;
    std::uint32_t checkpoint = 1;
    std::uint8_t profileIndex = 0;
    std::uint16_t slot = k;
    while (i < n) {
      sum += pFilter->values[slot];
      ++i;
      slot = static_cast<std::uint16_t>((slot + 1) % depth);
      if (profileIndex < sMaxProfileIndex && i == checkpoint) {
        IDB_ASSERT(profileIndex < sMaxProfileIndex);
        const double relative =
            kProfile[profileIndex] * pFilter->relativeFactor * pFilter->lastOutput / 10000.0;
        const double absolute = kProfile[profileIndex] * pFilter->absoluteThreshold / 100.0;
        const double threshold = relative > absolute ? relative : absolute;
        if (std::fabs(value - sum / i) > threshold) {
          n = static_cast<std::uint16_t>(i);
          break;
        }
        ++profileIndex;
        if (profileIndex < sMaxProfileIndex) {
          checkpoint *= dob_CheckpointFactor(depth);
        }
      }
    }
    result = sum / n;
  }
  pFilter->count = n;
  pFilter->position = k;
  pFilter->lastOutput = result;
  return result;
}

}  // namespace

void DOB_InitFilter(DOB_FILTER* pFilter, std::uint32_t bypass, std::uint16_t depth,
                    float relativeFactor, double absoluteThreshold) {
  IDB_ASSERT(pFilter != NULL);
  // The ring holds DOB_FILTER_MAX_DEPTH values; a depth of 0 or beyond it
  // would put values outside the ring.
  IDB_ASSERT((depth >= 1) && (depth <= DOB_FILTER_MAX_DEPTH));
  pFilter->bypass = bypass;
  pFilter->depth = depth;
  pFilter->relativeFactor = relativeFactor;
  pFilter->absoluteThreshold = absoluteThreshold;
  DOB_ResetFilter(pFilter);
}

void DOB_ResetFilter(DOB_FILTER* pFilter) {
  IDB_ASSERT(pFilter != NULL);
  pFilter->count = 0;
  pFilter->position = 0;
  pFilter->lastOutput = 0.0;
}

double DOB_FilterValue(DOB_FILTER* pFilter, double value) {
  if (sFilteringEnabled == 0 || pFilter->bypass != 0) {
    return value;
  }
  return dob_FilterStep(pFilter, value);
}

void DOB_SetFiltering(std::uint8_t enable) { sFilteringEnabled = enable; }

std::uint8_t DOB_QueryFiltering() { return sFilteringEnabled; }
