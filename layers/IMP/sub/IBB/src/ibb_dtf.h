// ibb_dtf.h - distance-to-fault processing: a reflection sweep of a cable
// (301 points over a span chosen from the cable length) becomes a trace
// over distance. The inverse transform of the reflection shows each fault
// as a peak at its distance; the load reference of the coupler is removed
// in the transform domain, and the calibration modes store the short and
// load references and calibrate the bin position and level of the
// transform with a short at the coupler.
#pragma once

#include <cstdint>

#include "lib_level.h"
#include "mbb_dtf_types.h"

// The calibration tables cover this grid: point k at 10 MHz + k x 9966666 Hz
// (k = 0..300).
inline constexpr std::uint32_t IBB_DTF_CAL_STEP = 9966666u;
inline constexpr int IBB_DTF_CAL_POINTS = 301;

// Clears all distance-to-fault buffers and tables (from the IBB init).
void IBB_DtfInit();

// Run by the distance-to-fault block's build handler once the shared start
// and stop frequencies and the cable length are set: fills result
// handling's two normalisation tables from the short table and transforms
// the load table into the reference spectrum of the current span.
void IBB_DtfPrepare();

// The per-sweep transform of a complete 301-point row into 301 output
// levels, by result handling's instrument mode (one of the distance-to-fault
// modes; any other stops the firmware). Calibration modes also store or
// calibrate on the way.
void IBB_DtfTransform(const LIB_LEVEL* row, LIB_LEVEL* out);

// The value of a calibration table (IBB_DTF_CAL_POINTS levels) at a
// frequency of MBB_DTF_MIN_FREQ to MBB_DTF_MAX_FREQ Hz, linearly
// interpolated between grid points.
LIB_LEVEL IBB_DtfInterpolate(std::uint32_t freq, const LIB_LEVEL* table);

// The faults of a distance-to-fault row: each stretch above the shared
// threshold gives its highest point (at most MBB_DTF_MAX_PEAKS); a stretch
// still open at the last point is not listed.
void IBB_DtfPeakList(const LIB_LEVEL* in, MBB_DTF_PEAK_LIST* out);
