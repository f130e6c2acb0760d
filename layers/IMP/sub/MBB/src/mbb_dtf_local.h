// mbb_dtf_local.h - helpers of the distance-to-fault block shared inside
// the MBB sub.
#pragma once

#include "mbb_dtf_types.h"

// The cable's loss in dB per metre at `center` Hz (MBB_DTF_MIN_FREQ to
// MBB_DTF_MAX_FREQ): the loss curve interpolated linearly between its
// points, the end points' losses beyond them.
double mbb_DtfCableLoss(double center, const DTF_CABLE_SPEC* c);
