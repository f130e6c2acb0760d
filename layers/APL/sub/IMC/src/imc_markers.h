// imc_markers.h - the marker positions of a setup, in the unit of its axis:
// distance in the distance-to-fault measurement's distance mode, time in
// zero span, frequency otherwise.
#pragma once

#include <cstdint>

#include "imc_focus_getters.h"
#include "imc_settings.h"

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
