// mbb_dtf.h - the distance-to-fault block: cable length, cable model and
// the threshold of the peak list. Its handlers hand the cable-loss
// compensation, the threshold and the length to the processing chain and
// prepare the calibration references of the span.
#pragma once

#include <cstdint>

#include "lib_level.h"
#include "mbb_dtf_types.h"

// Setters: each stores its value and notifies its change item.
void MBB_dtfSetLength(double length);  // metres
void MBB_dtfSetThresholdEnable(std::uint8_t enable);
// Percent of the display height in the LINEAR range, else dB.
void MBB_dtfSetThreshold(double threshold);
// Copies the whole cable record.
void MBB_dtfSetCable(const DTF_CABLE_SPEC* in);

// The threshold line for the trace object header.
std::uint8_t MBB_dtfGetThresholdEnable();
// The threshold as an internal level, by the conditioner's display range.
LIB_LEVEL MBB_dtfGetThresholdLevel();

// The span in Hz that shows `length` metres of the cable over the trace.
double MBB_dtfQuerySpan(double length, const DTF_CABLE_SPEC* in);
// The length in metres at which the one-way loss at `center` Hz reaches
// 10 dB.
double MBB_dtfQueryMaxLength(double center, const DTF_CABLE_SPEC* in);
// The shortest length whose span still fits around `center` Hz inside
// MBB_DTF_MIN_FREQ to MBB_DTF_MAX_FREQ; 1e7 when no span fits.
double MBB_dtfQueryMinLength(double center, const DTF_CABLE_SPEC* in);

// The faults of the trace object's upper row (under its consumer lock);
// no trace object gives an empty list.
void MBB_dtfGetPeakList(MBB_DTF_PEAK_LIST* out);
