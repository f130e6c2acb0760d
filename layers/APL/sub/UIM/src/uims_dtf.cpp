// uims_dtf.cpp - the distance-to-fault screen (uims_dtf.h).
#include "uims_dtf.h"

namespace {
// Written and read under "ISM_Sema" only.
std::uint8_t sThresholdSet = 0;
}  // namespace

std::uint8_t uims_DtfGetThresholdFlag() { return sThresholdSet; }
void uims_DtfSetThresholdFlag() { sThresholdSet = 1; }
void uims_DtfClearThresholdFlag() { sThresholdSet = 0; }
