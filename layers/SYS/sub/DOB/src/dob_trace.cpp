// dob_trace.cpp - the trace data object's initialiser and accessors.
#include <climits>

#include "dob_local.h"

namespace {

// Gives access to the settings and the two point rows of a trace object. Each accessor goes
// through this lookup, which hands dob_Access the expected type and the texts of the type and lock
// conditions; accessors that take a point also pass its index through dob_Point. Setters store
// what they are given without converting it, and changing a setting leaves the points alone. The
// initialiser runs on the bare handle and marks all points as having no value, which
// DOB_TrcClearValues repeats later.
DOB_TRACE_DATA_OBJECT* dob_Trace(DOB_HANDLE hObject) {
  return dob_Access<DOB_TRACE_DATA_OBJECT>(
      hObject, DOB_TRACE, "((DOB_TYPE *)hObject)->objectAdmin.objectType == DOB_TRACE",
      "IDH_IsDataObjectLocked(hObject)");
}

}  // namespace

void dob_InitTrace(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(hObject->objectType == DOB_TRACE, "%s",
                 "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_TRACE");
  // Valid because objectAdmin is the first member. The settings are written one by one, so a field
  // added to the struct needs its own line here.
  auto* pTrace = reinterpret_cast<DOB_TRACE_DATA_OBJECT*>(hObject);
  pTrace->offset = 0;
  pTrace->pixelFactor = 0;
  pTrace->unit = 0;
  pTrace->unitOffset = 0;
  pTrace->videoTrigLevel = 0;
  pTrace->videoTrigActive = 0;
  pTrace->lineLevel = 0;
  pTrace->lineActive = 0;
  pTrace->detector = DOB_TRC_DEFAULT_DETECTOR;
  pTrace->linLog = 0;
  pTrace->sweepPosition = 0;
  // Zero is a usable level, so an empty point needs the INT32_MAX mark instead of a zero fill.
  pTrace->minValues.fill(INT32_MAX);
  pTrace->maxValues.fill(INT32_MAX);
}

LIB_LEVEL DOB_TrcQueryOffset(DOB_HANDLE hObject) { return dob_Trace(hObject)->offset; }
void DOB_TrcSetOffset(DOB_HANDLE hObject, LIB_LEVEL data) { dob_Trace(hObject)->offset = data; }
std::int32_t DOB_TrcQueryPixelFactor(DOB_HANDLE hObject) { return dob_Trace(hObject)->pixelFactor; }
void DOB_TrcSetPixelFactor(DOB_HANDLE hObject, std::int32_t data) {
  dob_Trace(hObject)->pixelFactor = data;
}
std::int32_t DOB_TrcQueryUnit(DOB_HANDLE hObject) { return dob_Trace(hObject)->unit; }
void DOB_TrcSetUnit(DOB_HANDLE hObject, std::int32_t data) { dob_Trace(hObject)->unit = data; }
LIB_LEVEL DOB_TrcQueryUnitOffset(DOB_HANDLE hObject) { return dob_Trace(hObject)->unitOffset; }
void DOB_TrcSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Trace(hObject)->unitOffset = data;
}
std::uint16_t DOB_TrcQueryVideoTrigLevel(DOB_HANDLE hObject) {
  return dob_Trace(hObject)->videoTrigLevel;
}
void DOB_TrcSetVideoTrigLevel(DOB_HANDLE hObject, std::uint16_t data) {
  dob_Trace(hObject)->videoTrigLevel = data;
}
std::uint8_t DOB_TrcQueryVideoTrigActive(DOB_HANDLE hObject) {
  return dob_Trace(hObject)->videoTrigActive;
}
void DOB_TrcSetVideoTrigActive(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Trace(hObject)->videoTrigActive = data;
}
LIB_LEVEL DOB_TrcQueryLineLevel(DOB_HANDLE hObject) { return dob_Trace(hObject)->lineLevel; }
void DOB_TrcSetLineLevel(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Trace(hObject)->lineLevel = data;
}
std::uint8_t DOB_TrcQueryLineActive(DOB_HANDLE hObject) { return dob_Trace(hObject)->lineActive; }
void DOB_TrcSetLineActive(DOB_HANDLE hObject, std::uint8_t data) {
  dob_Trace(hObject)->lineActive = data;
}
std::int32_t DOB_TrcQueryDetector(DOB_HANDLE hObject) { return dob_Trace(hObject)->detector; }
void DOB_TrcSetDetector(DOB_HANDLE hObject, std::int32_t data) {
  dob_Trace(hObject)->detector = data;
}
std::int32_t DOB_TrcQueryLinLog(DOB_HANDLE hObject) { return dob_Trace(hObject)->linLog; }
void DOB_TrcSetLinLog(DOB_HANDLE hObject, std::int32_t data) { dob_Trace(hObject)->linLog = data; }
std::uint16_t DOB_TrcQuerySweepPosition(DOB_HANDLE hObject) {
  return dob_Trace(hObject)->sweepPosition;
}
// The position is one past the last written point, so a full sweep can give 301. That value is a
// count and would fail dob_Point if used as an index.
void DOB_TrcSetSweepPosition(DOB_HANDLE hObject, std::uint16_t data) {
  dob_Trace(hObject)->sweepPosition = data;
}

// The point index is the caller's to keep in range (as the row addresses
// are), but an index outside the rows would write into other memory, so it
// is asserted here.
namespace {
// The index is signed, so the lower bound matters: -1 would turn into a huge size_t in the cast. 0
// and 300 pass, -1 and 301 fail.
std::size_t dob_Point(std::int16_t index) {
  IDB_ASSERT((index >= 0) && (index < DOB_NR_OF_TRACE_POINTS));
  return static_cast<std::size_t>(index);
}
}  // namespace

LIB_LEVEL DOB_TrcQueryMinValue(DOB_HANDLE hObject, std::int16_t index) {
  return dob_Trace(hObject)->minValues[dob_Point(index)];
}
// The value comes before the point index. Both are integers, so swapped arguments can still
// compile.
void DOB_TrcSetMinValue(DOB_HANDLE hObject, LIB_LEVEL data, std::int16_t index) {
  dob_Trace(hObject)->minValues[dob_Point(index)] = data;
}
LIB_LEVEL DOB_TrcQueryMaxValue(DOB_HANDLE hObject, std::int16_t index) {
  return dob_Trace(hObject)->maxValues[dob_Point(index)];
}
void DOB_TrcSetMaxValue(DOB_HANDLE hObject, LIB_LEVEL data, std::int16_t index) {
  dob_Trace(hObject)->maxValues[dob_Point(index)] = data;
}
// Checks the first point alone; the length of the caller's block is unknown here. A block of n
// points needs index + n <= 301, so 11 points fit from index 290. One point more would land in
// maxValues[0], because that row starts at byte 60 + 301 * 4 = 1264, right behind this one.
LIB_LEVEL* DOB_TrcGetMinValues(DOB_HANDLE hObject, std::int16_t index) {
  return &dob_Trace(hObject)->minValues[dob_Point(index)];
}
// This row ends at byte 1264 + 1204 = 2468, the size of the object, so a block that is too long
// leaves the object altogether.
LIB_LEVEL* DOB_TrcGetMaxValues(DOB_HANDLE hObject, std::int16_t index) {
  return &dob_Trace(hObject)->maxValues[dob_Point(index)];
}
// Empties the rows but keeps the settings and sweepPosition; a caller that restarts a sweep sets
// the position itself.
void DOB_TrcClearValues(DOB_HANDLE hObject) {
  DOB_TRACE_DATA_OBJECT* pTrace = dob_Trace(hObject);
  pTrace->minValues.fill(INT32_MAX);
  pTrace->maxValues.fill(INT32_MAX);
}
