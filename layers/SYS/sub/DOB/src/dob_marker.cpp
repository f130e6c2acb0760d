// dob_marker.cpp - the marker data object's initialiser and accessors.
#include <climits>

#include "dob_local.h"

namespace {

// Every accessor below reaches the record through here, so the three checks run again on each
// call. The lock is only tested, not taken: the caller takes it beforehand and keeps it over a
// series of calls if the values have to belong together.
DOB_MARKER_DATA_OBJECT* dob_Marker(DOB_HANDLE hObject) {
  return dob_Access<DOB_MARKER_DATA_OBJECT>(
      hObject, DOB_MARKER, "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_MARKER",
      "IDH_IsDataObjectLocked(hObject)");
}

// Both ends are allowed: -1 and 301 pass as the marks for beside the trace, while -2 and 302
// assert.
std::int16_t dob_CheckedPosition(std::int16_t data) {
  IDB_ASSERT((data >= DOB_MRK_LEFT) && (data <= DOB_MRK_RIGHT));
  return data;
}

}  // namespace

// DOB_CreateDataObject calls this once the header is cleared and the type set, but before
// IDH_AddDataObject. Deleting an object only resets its type, so a reused record still holds the
// old marker values; a field added to the struct needs its start value here.
void dob_InitMarker(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(hObject->objectType == DOB_MARKER, "%s",
                 "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_MARKER");
  // Cast directly, not through dob_Marker, which would assert a lock on an object that is not
  // registered yet. The admin header is the first member, so both pointers have the same address.
  auto* pMarker = reinterpret_cast<DOB_MARKER_DATA_OBJECT*>(hObject);
  pMarker->marker2Absolute = 0;
  pMarker->marker1Active = 0;
  // The four levels start at the top of the 32-bit range, so a level not yet set differs from a
  // real level of 0.
  pMarker->marker1NoiseLevel = INT32_MAX;
  pMarker->marker1Level = INT32_MAX;
  pMarker->marker1Frequency = 0.0;
  pMarker->marker1Position = 0;
  pMarker->marker2Active = 0;
  pMarker->marker2NoiseLevel = INT32_MAX;
  pMarker->marker2Level = INT32_MAX;
  pMarker->marker2Frequency = 0.0;
  pMarker->marker2Position = 0;
  // A new object reads 0 Hz with the counter inactive, not DOB_MRK_NO_COUNT.
  pMarker->countFrequency = 0.0;
  pMarker->freqCountActive = 0;
  pMarker->unit = 0;
  pMarker->unitOffset = 0;
  pMarker->noiseMarkerActive = 0;
  pMarker->offset = 0;
  pMarker->pixelFactor = 0;
  // Apart from the four levels, the only field that does not start at 0.
  pMarker->linLog = 1;
}

std::uint8_t DOB_MrkQueryMarker1Active(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker1Active;
}
// Stored as given, not reduced to 0 or 1: after a set with 2 the query returns 2.
void DOB_MrkSetMarker1Active(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Marker(hObject)->marker1Active = data;
}
std::int16_t DOB_MrkQueryMarker1Position(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker1Position;
}
// Moves the position alone; level, noise level and frequency keep their values until their own
// setters run.
void DOB_MrkSetMarker1Position(DOB_HANDLE hObject, std::int16_t data) {
  DOB_MARKER_DATA_OBJECT* pMarker = dob_Marker(hObject);
  pMarker->marker1Position = dob_CheckedPosition(data);
}
LIB_LEVEL DOB_MrkQueryMarker1NoiseLevel(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker1NoiseLevel;
}
void DOB_MrkSetMarker1NoiseLevel(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Marker(hObject)->marker1NoiseLevel = data;
}
LIB_LEVEL DOB_MrkQueryMarker1Level(DOB_HANDLE hObject) { return dob_Marker(hObject)->marker1Level; }
void DOB_MrkSetMarker1Level(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Marker(hObject)->marker1Level = data;
}
double DOB_MrkQueryMarker1Frequency(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker1Frequency;
}
void DOB_MrkSetMarker1Frequency(DOB_HANDLE hObject, double data) {
  dob_Marker(hObject)->marker1Frequency = data;
}

std::uint8_t DOB_MrkQueryMarker2Active(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker2Active;
}
void DOB_MrkSetMarker2Active(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Marker(hObject)->marker2Active = data;
}
std::int16_t DOB_MrkQueryMarker2Position(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker2Position;
}
// Checked against the trace limits only, not against marker 1, so marker 2 may lie on either side
// of it.
void DOB_MrkSetMarker2Position(DOB_HANDLE hObject, std::int16_t data) {
  DOB_MARKER_DATA_OBJECT* pMarker = dob_Marker(hObject);
  pMarker->marker2Position = dob_CheckedPosition(data);
}
LIB_LEVEL DOB_MrkQueryMarker2NoiseLevel(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker2NoiseLevel;
}
void DOB_MrkSetMarker2NoiseLevel(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Marker(hObject)->marker2NoiseLevel = data;
}
LIB_LEVEL DOB_MrkQueryMarker2Level(DOB_HANDLE hObject) { return dob_Marker(hObject)->marker2Level; }
void DOB_MrkSetMarker2Level(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Marker(hObject)->marker2Level = data;
}
double DOB_MrkQueryMarker2Frequency(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker2Frequency;
}
void DOB_MrkSetMarker2Frequency(DOB_HANDLE hObject, double data) {
  dob_Marker(hObject)->marker2Frequency = data;
}
std::uint8_t DOB_MrkQueryMarker2Absolute(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->marker2Absolute;
}
// Changes the flag only; the stored level and frequency of marker 2 are not converted.
void DOB_MrkSetMarker2Absolute(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Marker(hObject)->marker2Absolute = data;
}

double DOB_MrkQueryCountFrequency(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->countFrequency;
}
// DOB_MRK_NO_COUNT passes through unchanged, so a reader can compare the queried value with it
// exactly.
void DOB_MrkSetCountFrequency(DOB_HANDLE hObject, double data) {
  dob_Marker(hObject)->countFrequency = data;
}
std::uint8_t DOB_MrkQueryFreqCountActive(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->freqCountActive;
}
// Switching the counter off leaves the last countFrequency in place.
void DOB_MrkSetFreqCountActive(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Marker(hObject)->freqCountActive = data;
}
std::uint8_t DOB_MrkQueryNoiseMarkerActive(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->noiseMarkerActive;
}
void DOB_MrkSetNoiseMarkerActive(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Marker(hObject)->noiseMarkerActive = data;
}
std::int32_t DOB_MrkQueryUnit(DOB_HANDLE hObject) { return dob_Marker(hObject)->unit; }
// The stored levels and unitOffset are not converted to the new unit.
void DOB_MrkSetUnit(DOB_HANDLE hObject, std::int32_t data) { dob_Marker(hObject)->unit = data; }
LIB_LEVEL DOB_MrkQueryUnitOffset(DOB_HANDLE hObject) { return dob_Marker(hObject)->unitOffset; }
void DOB_MrkSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Marker(hObject)->unitOffset = data;
}
LIB_LEVEL DOB_MrkQueryOffset(DOB_HANDLE hObject) { return dob_Marker(hObject)->offset; }
void DOB_MrkSetOffset(DOB_HANDLE hObject, LIB_LEVEL data) { dob_Marker(hObject)->offset = data; }
std::int32_t DOB_MrkQueryPixelFactor(DOB_HANDLE hObject) {
  return dob_Marker(hObject)->pixelFactor;
}
// Reads 0 until the first set, so code that divides by it has to set it first.
void DOB_MrkSetPixelFactor(DOB_HANDLE hObject, std::int32_t data) {
  dob_Marker(hObject)->pixelFactor = data;
}
std::int32_t DOB_MrkQueryLinLog(DOB_HANDLE hObject) { return dob_Marker(hObject)->linLog; }
void DOB_MrkSetLinLog(DOB_HANDLE hObject, std::int32_t data) { dob_Marker(hObject)->linLog = data; }
