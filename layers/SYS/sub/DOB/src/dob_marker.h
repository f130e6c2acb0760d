// dob_marker.h - the marker data object: the two markers and the frequency
// counter of one trace, with the level axis and unit of the marker viewer.
// Included by dob.h.
//
// Every accessor asserts the handle, the type and a lock of the object. The
// position setters also check their value; no other value is checked.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int16_t DOB_MRK_LEFT = -1;    // left of the trace
inline constexpr std::int16_t DOB_MRK_RIGHT = 301;  // right of the trace
// Counter result that stands for no value.
inline constexpr double DOB_MRK_NO_COUNT = 1e33;

// The 64-bit reals sit at offsets that are multiples of 4, not of 8.
#pragma pack(push, 4)
struct DOB_MARKER_DATA_OBJECT {
  DOB_DATA_OBJECT_ADMIN objectAdmin;
  std::uint8_t marker2Absolute;  // marker 2 shown absolute, not relative to marker 1
  std::uint8_t reserved1[3];
  std::uint8_t marker1Active;
  std::uint8_t reserved2[3];
  LIB_LEVEL marker1NoiseLevel;
  LIB_LEVEL marker1Level;
  double marker1Frequency;  // Hz; carried for the remote transfer only
  std::int16_t marker1Position;
  std::uint8_t reserved3[2];
  std::uint8_t marker2Active;
  std::uint8_t reserved4[3];
  LIB_LEVEL marker2NoiseLevel;
  LIB_LEVEL marker2Level;
  double marker2Frequency;
  std::int16_t marker2Position;
  std::uint8_t reserved5[2];
  double countFrequency;  // Hz; DOB_MRK_NO_COUNT: no value
  std::uint8_t freqCountActive;
  std::uint8_t reserved6[3];
  std::int32_t unit;
  LIB_LEVEL unitOffset;
  std::uint8_t noiseMarkerActive;
  std::uint8_t reserved7[3];
  LIB_LEVEL offset;
  std::int32_t pixelFactor;
  std::int32_t linLog;
};
#pragma pack(pop)
static_assert(sizeof(DOB_MARKER_DATA_OBJECT) == 108);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2Absolute) == 20);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker1Active) == 24);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker1NoiseLevel) == 28);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker1Level) == 32);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker1Frequency) == 36);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker1Position) == 44);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2Active) == 48);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2NoiseLevel) == 52);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2Level) == 56);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2Frequency) == 60);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, marker2Position) == 68);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, countFrequency) == 72);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, freqCountActive) == 80);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, unit) == 84);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, unitOffset) == 88);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, noiseMarkerActive) == 92);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, offset) == 96);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, pixelFactor) == 100);
static_assert(offsetof(DOB_MARKER_DATA_OBJECT, linLog) == 104);

std::uint8_t DOB_MrkQueryMarker1Active(DOB_HANDLE hObject);
void DOB_MrkSetMarker1Active(DOB_HANDLE hObject, std::uint8_t data);
std::int16_t DOB_MrkQueryMarker1Position(DOB_HANDLE hObject);
// Asserts DOB_MRK_LEFT <= data <= DOB_MRK_RIGHT.
void DOB_MrkSetMarker1Position(DOB_HANDLE hObject, std::int16_t data);
LIB_LEVEL DOB_MrkQueryMarker1NoiseLevel(DOB_HANDLE hObject);
void DOB_MrkSetMarker1NoiseLevel(DOB_HANDLE hObject, LIB_LEVEL data);
LIB_LEVEL DOB_MrkQueryMarker1Level(DOB_HANDLE hObject);
void DOB_MrkSetMarker1Level(DOB_HANDLE hObject, LIB_LEVEL data);
double DOB_MrkQueryMarker1Frequency(DOB_HANDLE hObject);
void DOB_MrkSetMarker1Frequency(DOB_HANDLE hObject, double data);

std::uint8_t DOB_MrkQueryMarker2Active(DOB_HANDLE hObject);
void DOB_MrkSetMarker2Active(DOB_HANDLE hObject, std::uint8_t data);
std::int16_t DOB_MrkQueryMarker2Position(DOB_HANDLE hObject);
// Asserts DOB_MRK_LEFT <= data <= DOB_MRK_RIGHT.
void DOB_MrkSetMarker2Position(DOB_HANDLE hObject, std::int16_t data);
LIB_LEVEL DOB_MrkQueryMarker2NoiseLevel(DOB_HANDLE hObject);
void DOB_MrkSetMarker2NoiseLevel(DOB_HANDLE hObject, LIB_LEVEL data);
LIB_LEVEL DOB_MrkQueryMarker2Level(DOB_HANDLE hObject);
void DOB_MrkSetMarker2Level(DOB_HANDLE hObject, LIB_LEVEL data);
double DOB_MrkQueryMarker2Frequency(DOB_HANDLE hObject);
void DOB_MrkSetMarker2Frequency(DOB_HANDLE hObject, double data);
std::uint8_t DOB_MrkQueryMarker2Absolute(DOB_HANDLE hObject);
void DOB_MrkSetMarker2Absolute(DOB_HANDLE hObject, std::uint8_t data);

double DOB_MrkQueryCountFrequency(DOB_HANDLE hObject);
void DOB_MrkSetCountFrequency(DOB_HANDLE hObject, double data);
std::uint8_t DOB_MrkQueryFreqCountActive(DOB_HANDLE hObject);
void DOB_MrkSetFreqCountActive(DOB_HANDLE hObject, std::uint8_t data);
std::uint8_t DOB_MrkQueryNoiseMarkerActive(DOB_HANDLE hObject);
void DOB_MrkSetNoiseMarkerActive(DOB_HANDLE hObject, std::uint8_t data);
std::int32_t DOB_MrkQueryUnit(DOB_HANDLE hObject);
void DOB_MrkSetUnit(DOB_HANDLE hObject, std::int32_t data);
LIB_LEVEL DOB_MrkQueryUnitOffset(DOB_HANDLE hObject);
void DOB_MrkSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data);
LIB_LEVEL DOB_MrkQueryOffset(DOB_HANDLE hObject);
void DOB_MrkSetOffset(DOB_HANDLE hObject, LIB_LEVEL data);
std::int32_t DOB_MrkQueryPixelFactor(DOB_HANDLE hObject);
void DOB_MrkSetPixelFactor(DOB_HANDLE hObject, std::int32_t data);
std::int32_t DOB_MrkQueryLinLog(DOB_HANDLE hObject);
void DOB_MrkSetLinLog(DOB_HANDLE hObject, std::int32_t data);
