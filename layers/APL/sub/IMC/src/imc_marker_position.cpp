// imc_marker_position.cpp - the marker positions in the unit of the axis a
// setup shows.
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"

namespace {

enum class markAXIS { kFrequency, kTime, kDistance };

// The distance-to-fault type has a distance axis only in its mode of the same name; in its other
// modes it is treated like the rest, by time or frequency.
markAXIS AxisOf(IMC_SETUP_INDEX st) {
  if (imc_GetMeasurementType(st) == MEASUREMENT_DTF && imc_GetDtfMeasMode(st) == MEAS_MODE_DTF) {
    return markAXIS::kDistance;
  }
  // Any setup other than the measure setup gets the zero-span answer of the focus setup, so only
  // these two may be passed in.
  const bool zeroSpan = st == IMC_SETUP_MEASURE ? IMC_msIsZeroSpan() != 0 : IMC_fcIsZeroSpan() != 0;
  return zeroSpan ? markAXIS::kTime : markAXIS::kFrequency;
}

// Each axis has a stored position of its own. Going to zero span and back therefore brings the
// earlier frequency position back.
double Marker1Position(IMC_SETUP_INDEX st) {
  switch (AxisOf(st)) {
    case markAXIS::kDistance:
      return imc_GetMarker1Distance(st);
    case markAXIS::kTime:
      return imc_GetMarker1Time(st);
    default:
      return imc_GetMarker1Freq(st);
  }
}

double Marker2Position(IMC_SETUP_INDEX st) {
  switch (AxisOf(st)) {
    case markAXIS::kDistance:
      return imc_GetMarker2Distance(st);
    case markAXIS::kTime:
      return imc_GetMarker2Time(st);
    default:
      return imc_GetMarker2Freq(st);
  }
}

}  // namespace

double IMC_fcGetMarker1Position() { return Marker1Position(IMC_SETUP_FOCUS); }
double IMC_msGetMarker1Position() { return Marker1Position(IMC_SETUP_MEASURE); }
double IMC_fcGetMarker2Position() { return Marker2Position(IMC_SETUP_FOCUS); }
double IMC_msGetMarker2Position() { return Marker2Position(IMC_SETUP_MEASURE); }
