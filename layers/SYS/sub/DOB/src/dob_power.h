// dob_power.h - the power-sensor and power data objects and their
// averaging filters. Included by dob.h.
//
// The level setters average the levels they are given with an adaptive
// moving-average filter over linear power that shortens its history when
// the signal jumps. One filter serves all power-sensor objects and one all
// power objects; a global switch turns averaging off for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct DOB_POWER_SENSOR_DATA_OBJECT {
  DOB_DATA_OBJECT_ADMIN objectAdmin;
  std::int32_t unit;
  LIB_LEVEL unitOffset;
  float scaleReference;  // the viewer scales the bar from it
  LIB_LEVEL level;       // averaged; INT32_MAX: no value
  float barLevel;        // unaveraged reading in dBm; 1e33: no value
};
static_assert(sizeof(DOB_POWER_SENSOR_DATA_OBJECT) == 40);
static_assert(offsetof(DOB_POWER_SENSOR_DATA_OBJECT, unit) == 20);
static_assert(offsetof(DOB_POWER_SENSOR_DATA_OBJECT, unitOffset) == 24);
static_assert(offsetof(DOB_POWER_SENSOR_DATA_OBJECT, scaleReference) == 28);
static_assert(offsetof(DOB_POWER_SENSOR_DATA_OBJECT, level) == 32);
static_assert(offsetof(DOB_POWER_SENSOR_DATA_OBJECT, barLevel) == 36);

struct DOB_POWER_DATA_OBJECT {
  DOB_DATA_OBJECT_ADMIN objectAdmin;
  std::uint8_t active;
  std::uint8_t reserved1[3];
  std::int32_t unit;
  LIB_LEVEL unitOffset;
  std::uint16_t line1Position;  // trace columns 0..300 of the measured channel or slot
  std::uint16_t line2Position;
  LIB_LEVEL level;  // averaged; INT32_MAX: no value
};
static_assert(sizeof(DOB_POWER_DATA_OBJECT) == 40);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, active) == 20);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, unit) == 24);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, unitOffset) == 28);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, line1Position) == 32);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, line2Position) == 34);
static_assert(offsetof(DOB_POWER_DATA_OBJECT, level) == 36);

inline constexpr std::uint16_t DOB_FILTER_MAX_DEPTH = 512;

struct DOB_FILTER {
  float relativeFactor;                             // relative threshold in percent
  double absoluteThreshold;                         // watts
  std::array<double, DOB_FILTER_MAX_DEPTH> values;  // newest one slot below the previous
  double lastOutput;
  std::uint16_t depth;     // ring length in use: 512, 32 or 1
  std::uint16_t position;  // slot of the newest value
  std::uint16_t count;     // values the average may use
  std::uint32_t bypass;    // set: the filter returns its input
};

// Power sensor.
std::int32_t DOB_PwrsQueryUnit(DOB_HANDLE hObject);
void DOB_PwrsSetUnit(DOB_HANDLE hObject, std::int32_t data);
LIB_LEVEL DOB_PwrsQueryUnitOffset(DOB_HANDLE hObject);
void DOB_PwrsSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data);
float DOB_PwrsQueryScaleReference(DOB_HANDLE hObject);
void DOB_PwrsSetScaleReference(DOB_HANDLE hObject, float data);
float DOB_PwrsQueryBarLevel(DOB_HANDLE hObject);
void DOB_PwrsSetBarLevel(DOB_HANDLE hObject, float data);
LIB_LEVEL DOB_PwrsQueryLevel(DOB_HANDLE hObject);
// Averages `level` with the power-sensor filter and stores the average;
// INT32_MAX resets the filter and is stored unchanged.
void DOB_PwrsSetLevel(DOB_HANDLE hObject, LIB_LEVEL level);
// Sets the power-sensor filter up again with `depth` (512 or 32), relative
// factor 1.0 and absolute threshold 1e-9 W, then resets it.
void DOB_PwrsSetAverageDepth(DOB_HANDLE hObject, std::uint16_t depth);

// Power.
std::uint8_t DOB_PwrQueryActive(DOB_HANDLE hObject);
void DOB_PwrSetActive(DOB_HANDLE hObject, std::uint8_t data);
std::int32_t DOB_PwrQueryUnit(DOB_HANDLE hObject);
void DOB_PwrSetUnit(DOB_HANDLE hObject, std::int32_t data);
LIB_LEVEL DOB_PwrQueryUnitOffset(DOB_HANDLE hObject);
void DOB_PwrSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data);
std::uint16_t DOB_PwrQueryLine1Position(DOB_HANDLE hObject);
void DOB_PwrSetLine1Position(DOB_HANDLE hObject, std::uint16_t data);
std::uint16_t DOB_PwrQueryLine2Position(DOB_HANDLE hObject);
void DOB_PwrSetLine2Position(DOB_HANDLE hObject, std::uint16_t data);
LIB_LEVEL DOB_PwrQueryLevel(DOB_HANDLE hObject);
// Averages `level` with the power filter and stores the average; INT32_MAX
// resets the filter and is stored unchanged.
void DOB_PwrSetLevel(DOB_HANDLE hObject, LIB_LEVEL level);
// Sets the power filter up again for a sweep time in seconds: depth 512
// below 0.1 s, 32 below 2.0 s, else 1; relative factor 2.0, absolute
// threshold 2e-9 W; then resets it. The handle is not used.
void DOB_PwrSelectAverageDepth(DOB_HANDLE hObject, float sweepTime);

// Filters. `depth` is 1 to DOB_FILTER_MAX_DEPTH; a filter that averages more
// than one value needs depth 32 or 512 ("wrong parameter" otherwise).
void DOB_InitFilter(DOB_FILTER* pFilter, std::uint32_t bypass, std::uint16_t depth,
                    float relativeFactor, double absoluteThreshold);
void DOB_ResetFilter(DOB_FILTER* pFilter);
// One filter step on a linear power; the input unchanged while the global
// switch is off or the filter is bypassed (the filter is not touched then).
double DOB_FilterValue(DOB_FILTER* pFilter, double value);
// The global averaging switch of both filters; DOB_Init sets it to 1.
void DOB_SetFiltering(std::uint8_t enable);
std::uint8_t DOB_QueryFiltering();
