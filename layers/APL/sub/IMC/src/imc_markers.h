// imc_markers.h - the marker positions of a setup, in the unit of its axis:
// distance in the distance-to-fault measurement's distance mode, time in
// zero span, frequency otherwise.
#pragma once

double IMC_fcGetMarker1Position();
double IMC_msGetMarker1Position();
double IMC_fcGetMarker2Position();
double IMC_msGetMarker2Position();
