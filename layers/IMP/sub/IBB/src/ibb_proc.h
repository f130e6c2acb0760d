// ibb_proc.h - the point-by-point stages of the processing chain that turn
// detector output into the accumulated trace rows: the RMS detector's sums
// and counts into levels, and the trace methods (clear/write, average, max
// hold). Every row holds one level per trace point; all levels are
// LIB_LEVEL values.
#pragma once

#include <cstdint>

#include "lib_level.h"

// Trace methods of the sense trace.
enum IBB_TRACE_METHOD : std::int32_t {
  IBB_METHOD_CLEARWRITE = 0,
  IBB_METHOD_AVERAGE = 1,
  IBB_METHOD_MAXHOLD = 2,
};

// RMS detector, first step: the level of each of n sums of squared samples
// (32-bit floats, taken with exponent bias 81), out[i] = that level + 699051.
void IBB_RmsSumToLevel(const float* sums, std::uint32_t n, LIB_LEVEL* out);
// Second step, in place: each sub-sample count becomes its level (a count
// of 0 gives -349525).
void IBB_RmsCountToLevel(std::int32_t* counts, std::uint32_t n);
// Third step, in place: inVal[i] = (inVal[i] - inNr[i]) / 2, at least 0 -
// the root of the mean of the squares on the level scale.
void IBB_RmsLevel(LIB_LEVEL* inVal, const LIB_LEVEL* inNr, std::uint32_t n);

// Copies n levels.
void IBB_CopyLevels(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst);

// The trace methods, on n points. Every source level must lie strictly
// between ibb_MIN_VAL and ibb_MAX_VAL; the firmware stops otherwise.
// Clear/write: dst = src.
void IBB_ClearWrite(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst);
// Average: dst = (9 dst + src) / 10, truncated toward zero.
void IBB_Average(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst);
// Max hold: dst = src where src is greater.
void IBB_MaxHold(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst);
