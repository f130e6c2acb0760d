// uims_dtf.h - the distance-to-fault screen.
#pragma once

#include <cstdint>

// The one-time threshold flag: 0 after the UI's start and whenever the
// measurement menu chooses DISTANCE TO FAULT; the LIST VIEW key sets it
// once it has put the threshold to its default.
std::uint8_t uims_DtfGetThresholdFlag();
void uims_DtfSetThresholdFlag();
void uims_DtfClearThresholdFlag();
