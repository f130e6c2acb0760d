// dob_power.cpp - the power-sensor and power data objects: initialisers,
// accessors and the averaging level setters.
//
// The filters are changed inside the level setters, that is under the
// producer lock of the object.
#include <climits>
#include <cmath>

#include "dob_local.h"

namespace {

// Holds the readings and display settings of power-sensor and power objects and averages their
// levels on the way in. Plain accessors reach the object through dob_PowerSensor or dob_Power; the
// two level setters also pass the level through dob_AverageLevel and one of two file-wide filters,
// and store the result. Creating an object or choosing a depth sets the shared filter up again, so
// the other objects of that type lose their averaging history too. An initialiser must run before
// the first level is set, since a zeroed filter has depth 0 and DOB_InitFilter asks for at least
// 1.
DOB_FILTER sPowerSensorFilter{};
DOB_FILTER sPowerFilter{};

// Defaults that the initialisers restore. The factors are percentages, the thresholds watts: 1e-9
// W is -60 dBm and 2e-9 W about -57 dBm.
constexpr std::uint16_t kPowerSensorDepth = 512;
constexpr float kPowerSensorFactor = 1.0f;
constexpr double kPowerSensorThreshold = 1e-9;
constexpr std::uint16_t kPowerDepth = 32;
constexpr float kPowerFactor = 2.0f;
constexpr double kPowerThreshold = 2e-9;

DOB_POWER_SENSOR_DATA_OBJECT* dob_PowerSensor(DOB_HANDLE hObject) {
  return dob_Access<DOB_POWER_SENSOR_DATA_OBJECT>(
      hObject, DOB_POWER_SENSOR,
      "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_POWER_SENSOR",
      "IDH_IsDataObjectLocked( hObject)");
}

DOB_POWER_DATA_OBJECT* dob_Power(DOB_HANDLE hObject) {
  return dob_Access<DOB_POWER_DATA_OBJECT>(
      hObject, DOB_POWER, "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_POWER",
      "IDH_IsDataObjectLocked( hObject)");
}

// The averaged level: through linear power in watts and back.
LIB_LEVEL dob_AverageLevel(DOB_FILTER* pFilter, LIB_LEVEL level) {
  // The no-value mark must not reach the conversion, where it would count as a huge power. It ends
  // the history instead, so levels from before the gap do not mix with later ones.
  if (level == INT32_MAX) {
    DOB_ResetFilter(pFilter);
    return level;
  }
  // Averaging in watts differs from averaging in dB: 0 dBm and 10 dBm are 1 mW and 10 mW, whose
  // mean of 5.5 mW is about 7.4 dBm, not 5. The 30 converts between dBm and dBW, so level 0 gives
  // 0.001 W and comes back as 0.
  const double watts = std::pow(10.0, (level / FACTOR_DB - 30.0) / 10.0);
  const double average = DOB_FilterValue(pFilter, watts);
  const double averaged = (10.0 * std::log10(average) + 30.0) * FACTOR_DB;
  // Beyond about +-3000 dB a power in watts is infinite or zero in a
  // double: the level saturates at the ends of a level below the no-value
  // mark, as LIB_LevelToLinear saturates; a power that is no number has no
  // level.
  if (std::isnan(averaged)) return INT32_MAX;
  // NaN has to be handled before these limits because it fails both comparisons and would reach
  // the cast. The limits keep the cast defined, as converting an out-of-range double to an integer
  // is not. An average of 0 W gives minus infinity and so INT32_MIN.
  if (averaged >= static_cast<double>(INT32_MAX - 1)) return INT32_MAX - 1;
  if (averaged <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<LIB_LEVEL>(averaged);
}

}  // namespace

void dob_InitPowerSensorFilter() {
  DOB_InitFilter(&sPowerSensorFilter, 0, kPowerSensorDepth, kPowerSensorFactor,
                 kPowerSensorThreshold);
}

void dob_InitPowerFilter() {
  DOB_InitFilter(&sPowerFilter, 0, kPowerDepth, kPowerFactor, kPowerThreshold);
}

void dob_InitPowerSensor(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(hObject->objectType == DOB_POWER_SENSOR, "%s",
                 "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_POWER_SENSOR");
  // The cast works because objectAdmin is the first member. The type is checked here directly,
  // without dob_PowerSensor and its lock condition.
  auto* pSensor = reinterpret_cast<DOB_POWER_SENSOR_DATA_OBJECT*>(hObject);
  pSensor->unit = 0;
  pSensor->unitOffset = 0;
  pSensor->scaleReference = 0.0f;
  pSensor->level = INT32_MAX;
  pSensor->barLevel = 1e33f;
  // One filter serves all power-sensor objects: a new one resets it.
  dob_InitPowerSensorFilter();
}

void dob_InitPower(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(hObject->objectType == DOB_POWER, "%s",
                 "((DOB_DATA_OBJECT_ADMIN *) hObject)->objectType == DOB_POWER");
  auto* pPower = reinterpret_cast<DOB_POWER_DATA_OBJECT*>(hObject);
  pPower->active = 0;
  pPower->unit = 0;
  pPower->unitOffset = 0;
  pPower->line1Position = 0;
  pPower->line2Position = 0;
  pPower->level = 0;
  // Also returns the shared filter to depth 32, dropping a depth chosen earlier with
  // DOB_PwrSelectAverageDepth.
  dob_InitPowerFilter();
}

std::int32_t DOB_PwrsQueryUnit(DOB_HANDLE hObject) { return dob_PowerSensor(hObject)->unit; }
void DOB_PwrsSetUnit(DOB_HANDLE hObject, std::int32_t data) {
  dob_PowerSensor(hObject)->unit = data;
}
LIB_LEVEL DOB_PwrsQueryUnitOffset(DOB_HANDLE hObject) {
  return dob_PowerSensor(hObject)->unitOffset;
}
void DOB_PwrsSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_PowerSensor(hObject)->unitOffset = data;
}
float DOB_PwrsQueryScaleReference(DOB_HANDLE hObject) {
  return dob_PowerSensor(hObject)->scaleReference;
}
void DOB_PwrsSetScaleReference(DOB_HANDLE hObject, float data) {
  dob_PowerSensor(hObject)->scaleReference = data;
}
float DOB_PwrsQueryBarLevel(DOB_HANDLE hObject) { return dob_PowerSensor(hObject)->barLevel; }
void DOB_PwrsSetBarLevel(DOB_HANDLE hObject, float data) {
  dob_PowerSensor(hObject)->barLevel = data;
}
LIB_LEVEL DOB_PwrsQueryLevel(DOB_HANDLE hObject) { return dob_PowerSensor(hObject)->level; }
// Stores the average, not the level passed in, so writing a queried level back would average it a
// second time. The object is looked up first, ahead of the change to the filter.
void DOB_PwrsSetLevel(DOB_HANDLE hObject, LIB_LEVEL level) {
  DOB_POWER_SENSOR_DATA_OBJECT* pSensor = dob_PowerSensor(hObject);
  pSensor->level = dob_AverageLevel(&sPowerSensorFilter, level);
}
// Works on the shared filter and not on an object, hence the unnamed handle. Stored levels stay as
// they are until the next DOB_PwrsSetLevel.
void DOB_PwrsSetAverageDepth(DOB_HANDLE, std::uint16_t depth) {
  DOB_InitFilter(&sPowerSensorFilter, 0, depth, kPowerSensorFactor, kPowerSensorThreshold);
}

std::uint8_t DOB_PwrQueryActive(DOB_HANDLE hObject) { return dob_Power(hObject)->active; }
void DOB_PwrSetActive(DOB_HANDLE hObject, std::uint8_t data) { dob_Power(hObject)->active = data; }
std::int32_t DOB_PwrQueryUnit(DOB_HANDLE hObject) { return dob_Power(hObject)->unit; }
void DOB_PwrSetUnit(DOB_HANDLE hObject, std::int32_t data) { dob_Power(hObject)->unit = data; }
LIB_LEVEL DOB_PwrQueryUnitOffset(DOB_HANDLE hObject) { return dob_Power(hObject)->unitOffset; }
void DOB_PwrSetUnitOffset(DOB_HANDLE hObject, LIB_LEVEL data) {
  dob_Power(hObject)->unitOffset = data;
}
std::uint16_t DOB_PwrQueryLine1Position(DOB_HANDLE hObject) {
  return dob_Power(hObject)->line1Position;
}
void DOB_PwrSetLine1Position(DOB_HANDLE hObject, std::uint16_t data) {
  dob_Power(hObject)->line1Position = data;
}
std::uint16_t DOB_PwrQueryLine2Position(DOB_HANDLE hObject) {
  return dob_Power(hObject)->line2Position;
}
void DOB_PwrSetLine2Position(DOB_HANDLE hObject, std::uint16_t data) {
  dob_Power(hObject)->line2Position = data;
}
LIB_LEVEL DOB_PwrQueryLevel(DOB_HANDLE hObject) { return dob_Power(hObject)->level; }
void DOB_PwrSetLevel(DOB_HANDLE hObject, LIB_LEVEL level) {
  DOB_POWER_DATA_OBJECT* pPower = dob_Power(hObject);
  pPower->level = dob_AverageLevel(&sPowerFilter, level);
}
void DOB_PwrSelectAverageDepth(DOB_HANDLE, float sweepTime) {
  std::uint16_t depth = 1;
  // The limits belong to the longer range: 0.05 s gives 512, exactly 0.1 s gives 32 and exactly
  // 2.0 s keeps 1, which leaves a single value to average.
  if (sweepTime < 0.1f) {
    depth = 512;
  } else if (sweepTime < 2.0f) {
    depth = 32;
  }
  DOB_InitFilter(&sPowerFilter, 0, depth, kPowerFactor, kPowerThreshold);
}
