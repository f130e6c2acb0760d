// ibb_smrk.h - the marker stage: keeps the marker levels and noise levels of
// the marker data object in step with the trace, and offers the peak search
// behind the peak and next-peak marker functions. Marker positions,
// activity and scaling are written by the sense-marker block; this stage
// only fills levels.
#pragma once

#include <cstdint>

#include "dob.h"
#include "lib_level.h"

// After a burst of trace points first to first + n - 1 was written into the
// trace object: the level of each active marker whose point lies in the
// burst, and its noise level once the points around it are there. Does
// nothing without a marker object.
void IBB_UpdateMarkers(DOB_HANDLE hMarkerDob, DOB_HANDLE hTraceDob, std::int32_t first,
                       std::int32_t n);
// The noise level per hertz of resolution bandwidth at a point, from the
// mean of the rows over the point and two neighbours on each side;
// INT32_MAX when one of those upper-row points has no value.
LIB_LEVEL IBB_NoiseLevel(const LIB_LEVEL* upper, const LIB_LEVEL* lower, std::int32_t point);
// The peak search on a 301-point row: the first peak of the reference
// point's level to its right, else the highest peak below that level (the
// highest peak of the row when ref is 301; the first of equal ones). A peak rose more than `excursion` above the valley
// before it and falls more than `excursion` after it. Returns ref when no
// peak qualifies.
std::int32_t IBB_FindPeak(const LIB_LEVEL* row, std::int32_t ref, LIB_LEVEL excursion);
// IBB_FindPeak on the upper row of result handling's trace object with the
// shared peak excursion; the caller holds a lock of the object.
std::int32_t IBB_FindTracePeak(std::int32_t ref);
// The largest value of that upper row; the caller holds a lock.
LIB_LEVEL IBB_GetTraceMaxLevel();
