// mbb_dtf.h - what the distance-to-fault block (DTF) offers the other
// blocks: its threshold line, which the sense trace shows in the trace
// object while a DTF block exists.
#pragma once

#include <cstdint>

#include "lib_level.h"

// The threshold line is shown (1) or not (0).
std::uint8_t MBB_dtfGetThresholdEnable();
// The threshold as internal level.
LIB_LEVEL MBB_dtfGetThresholdLevel();
