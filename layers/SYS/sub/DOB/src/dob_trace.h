// dob_trace.h - the trace data object: 301 points of one measured trace in
// two rows (the minimum and maximum of each point) and the settings a
// viewer needs to draw them. Included by dob.h.
//
// Every accessor asserts the handle, the type and a lock of the object. The
// point index must lie in 0..300; a block copied through the row addresses
// must end at point 300 at the latest (the accessors leave this to the
// caller).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int DOB_NR_OF_TRACE_POINTS = 301;
// Detector of a new trace object (PEAKMAX).
inline constexpr std::int32_t DOB_TRC_DEFAULT_DETECTOR = 4;

struct DOB_TRACE_DATA_OBJECT {
  DOB_DATA_OBJECT_ADMIN objectAdmin;
  LIB_LEVEL offset;              // level-axis offset of the level-to-row conversion
  std::int32_t pixelFactor;      // level-axis scale factor
  std::int32_t unit;             // LIB_LEVEL_UNIT of the viewers
  LIB_LEVEL unitOffset;          // added to a level before it is shown
  std::uint16_t videoTrigLevel;  // percent of the diagram height
  std::uint8_t videoTrigActive;
  std::uint8_t reserved1;
  LIB_LEVEL lineLevel;  // horizontal display line
  std::uint8_t lineActive;
  std::uint8_t reserved2[3];
  std::int32_t detector;        // SAC_DETECTOR of the sweep
  std::int32_t linLog;          // level-axis scale mode
  std::uint16_t sweepPosition;  // index after the last point written in the running sweep
  std::uint8_t reserved3[2];
  std::array<LIB_LEVEL, DOB_NR_OF_TRACE_POINTS> minValues;  // INT32_MAX: no value
  std::array<LIB_LEVEL, DOB_NR_OF_TRACE_POINTS> maxValues;
};
static_assert(sizeof(DOB_TRACE_DATA_OBJECT) == 2468);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, offset) == 20);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, pixelFactor) == 24);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, unit) == 28);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, unitOffset) == 32);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, videoTrigLevel) == 36);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, videoTrigActive) == 38);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, lineLevel) == 40);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, lineActive) == 44);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, detector) == 48);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, linLog) == 52);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, sweepPosition) == 56);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, minValues) == 60);
static_assert(offsetof(DOB_TRACE_DATA_OBJECT, maxValues) == 1264);

LIB_LEVEL DOB_TrcQueryOffset(DOB_HANDLE hObject);
void DOB_TrcSetOffset(DOB_HANDLE hObject, LIB_LEVEL data);
std::int32_t DOB_TrcQueryPixelFactor(DOB_HANDLE hObject);
void DOB_TrcSetPixelFactor(DOB_HANDLE hObject, std::int32_t data);
std::int32_t DOB_TrcQueryUnit(DOB_HANDLE hObject);
void DOB_TrcSetUnit(DOB_HANDLE hObject, std::int32_t data);
LIB_LEVEL DOB_TrcQueryUnitOffset(DOB_HANDLE hObject);
void DOB_TrcSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data);
std::uint16_t DOB_TrcQueryVideoTrigLevel(DOB_HANDLE hObject);
void DOB_TrcSetVideoTrigLevel(DOB_HANDLE hObject, std::uint16_t data);
std::uint8_t DOB_TrcQueryVideoTrigActive(DOB_HANDLE hObject);
void DOB_TrcSetVideoTrigActive(DOB_HANDLE hObject, std::uint8_t data);
LIB_LEVEL DOB_TrcQueryLineLevel(DOB_HANDLE hObject);
void DOB_TrcSetLineLevel(DOB_HANDLE hObject, LIB_LEVEL data);
std::uint8_t DOB_TrcQueryLineActive(DOB_HANDLE hObject);
void DOB_TrcSetLineActive(DOB_HANDLE hObject, std::uint8_t data);
std::int32_t DOB_TrcQueryDetector(DOB_HANDLE hObject);
void DOB_TrcSetDetector(DOB_HANDLE hObject, std::int32_t data);
std::int32_t DOB_TrcQueryLinLog(DOB_HANDLE hObject);
void DOB_TrcSetLinLog(DOB_HANDLE hObject, std::int32_t data);
std::uint16_t DOB_TrcQuerySweepPosition(DOB_HANDLE hObject);
void DOB_TrcSetSweepPosition(DOB_HANDLE hObject, std::uint16_t data);

LIB_LEVEL DOB_TrcQueryMinValue(DOB_HANDLE hObject, std::int16_t index);
void DOB_TrcSetMinValue(DOB_HANDLE hObject, LIB_LEVEL data, std::int16_t index);
LIB_LEVEL DOB_TrcQueryMaxValue(DOB_HANDLE hObject, std::int16_t index);
void DOB_TrcSetMaxValue(DOB_HANDLE hObject, LIB_LEVEL data, std::int16_t index);
// Addresses of minValues[index] and maxValues[index]: valid while the
// object exists, their contents usable only under a lock.
LIB_LEVEL* DOB_TrcGetMinValues(DOB_HANDLE hObject, std::int16_t index);
LIB_LEVEL* DOB_TrcGetMaxValues(DOB_HANDLE hObject, std::int16_t index);
// Sets all 301 points of both rows to INT32_MAX.
void DOB_TrcClearValues(DOB_HANDLE hObject);
