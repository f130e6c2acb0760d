// mbb_dtf.cpp - the distance-to-fault block, in its least form so far: no
// threshold line.
#include "mbb_dtf.h"

std::uint8_t MBB_dtfGetThresholdEnable() { return 0; }

LIB_LEVEL MBB_dtfGetThresholdLevel() { return 0; }
