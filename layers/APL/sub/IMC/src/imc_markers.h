// imc_markers.h - the marker positions of a setup, in the unit of its axis:
// distance in the distance-to-fault measurement's distance mode, time in
// zero span, frequency otherwise.
#pragma once

#include <cstdint>

#include "imc_focus_getters.h"
#include "imc_settings.h"

enum IMC_MARKER_MODE : std::int32_t {
  MARKER_MODE_NORMAL = 0,
  MARKER_MODE_NOISE = 1,
  MARKER_MODE_FREQ_COUNT = 2,
};

double IMC_fcGetMarker1Position();
double IMC_msGetMarker1Position();
double IMC_fcGetMarker2Position();
double IMC_msGetMarker2Position();

// Rounded and limited to the axis: marker 1 to 0..3 GHz, 0..200 s or the
// cable length; marker 2 to the visible axis.
IMC_SET_STATUS IMC_msSetMarker1Position(double x);
IMC_SET_STATUS IMC_msSetMarker2Position(double x);
// Cable length / 2, trigger delay + sweep time / 2, or the centre frequency.
double IMC_msGetDefaultMarker1Position();
// 0, trigger delay + 0.8 x sweep time, or start + 0.8 x span.
double IMC_msGetDefaultMarker2Position();
// Marker 1 to the highest peak of the trace (the default position when
// there is none), or to the next lower peak.
IMC_SET_STATUS IMC_msSetMarker1ToPeak();
IMC_SET_STATUS IMC_msSetMarker1ToNextPeak();
IMC_SET_STATUS IMC_msSetMarker1IsActive(std::uint8_t flag);
IMC_SET_STATUS IMC_msSetMarker2IsActive(std::uint8_t flag);
// Marker 2 to the next lower peak (its default position when there is
// none), to 0 in the distance mode; both markers must be on in the live
// setup.
IMC_SET_STATUS IMC_msSetMarker2ToNextPeak();

// IMC_MARKER_MODE of the live setup (the focus setup's: imc_focus_getters.h).
std::int32_t IMC_msGetMarkerMode();
// Noise marker and frequency counter as the mode says; a flag is written
// only when it changes.
IMC_SET_STATUS IMC_msSetMarkerMode(std::int32_t mode);
double IMC_fcGetDemodTime();
// Seconds to 1 ms and 3 significant digits, within 0.1..500 s.
IMC_SET_STATUS IMC_msSetDemodTime(double seconds);
std::uint8_t IMC_fcGetVolume();
// Per cent, 0..100.
IMC_SET_STATUS IMC_msSetVolume(std::int8_t percent);
std::int32_t IMC_fcGetDemodType();
// DEMOD_FM, DEMOD_AM or DEMOD_OFF; the demodulation is on unless off.
IMC_SET_STATUS IMC_msSetDemodType(std::int32_t type);
