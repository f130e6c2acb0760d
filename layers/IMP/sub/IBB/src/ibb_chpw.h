// ibb_chpw.h - channel power and time-slot power: the power of a range of
// trace points, integrated over the channel in a frequency sweep or averaged
// over the time slot in zero span.
#pragma once

#include <cstdint>

#include "dob.h"
#include "lib_level.h"

// Width in Hz of `points` frequency steps of the current span.
double IBB_ChannelWidth(std::int32_t points);
// The power of the shared channel points (start to stop, both included) of
// a 301-point row, as a level.
LIB_LEVEL IBB_ChannelPower(const LIB_LEVEL* values);
// Computes the channel power of the trace object's upper row and feeds it
// into the power object (its averaging filter), then dispatches it.
void IBB_UpdatePowerObject(DOB_HANDLE hPowerDob, DOB_HANDLE hTraceDob);
