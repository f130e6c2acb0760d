// imc_objects.cpp - the live measurement's data objects by measurement
// type, as the user interface and the remote commands ask for them, and the
// time of the current measurement.
#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "imc_local.h"
#include "imc_manager.h"
#include "imc_measurement_time.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"

namespace {

// The types whose procedures use the trace part.
bool HasTrace(std::int32_t type) {
  return type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_CHP ||
         type == MEASUREMENT_TDA || type == MEASUREMENT_DTF;
}

// The active type; "no measurement" for a type out of the table.
std::int32_t MeasType() {
  const std::int32_t type = imcm_GetMeasType();
  IDB_ASSERT_MSG(type >= MEASUREMENT_NON && type < MEASUREMENT_MAX, "no measurement");
  return type;
}

DOB_HANDLE Checked(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(hDob != nullptr, "%s", "hDob != NULL");
  return hDob;
}

}  // namespace

std::int32_t IMC_GetActiveMeasurementType() { return MeasType(); }

DOB_HANDLE IMC_GetTraceDob() {
  return HasTrace(MeasType()) ? imc_tracGetMeasureTraceDobHandle() : nullptr;
}

DOB_HANDLE IMC_GetMarkerDob() {
  const std::int32_t type = MeasType();
  IDB_ASSERT_MSG(type != MEASUREMENT_NON, "%s", "MeasType != MEASUREMENT_NON");
  IDB_ASSERT_MSG(type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_DTF,
                 "can not get a markerDOB this model");
  return Checked(imc_markGetMeasureMarkerDobHandle());
}

DOB_HANDLE IMC_GetChannelPowerDob() {
  IDB_ASSERT_MSG(MeasType() == MEASUREMENT_CHP, "can not get a chpDOB this model");
  return Checked(imc_chpwGetMeasureDobHandle());
}

DOB_HANDLE IMC_GetTdmaDob() {
  IDB_ASSERT_MSG(MeasType() == MEASUREMENT_TDA, "can not get a tdmaDOB this model");
  return Checked(imc_tdmaGetMeasureDobHandle());
}

DOB_HANDLE IMC_GetPowerSensorDob() {
  IDB_ASSERT_MSG(MeasType() == MEASUREMENT_PWS, "can not get a pwsDOB this model");
  return Checked(imc_pwsGetMeasureDobHandle());
}

DOB_HANDLE IMC_GetMemoryTraceDob() {
  return HasTrace(MeasType()) ? imc_tracGetMemoryTraceDob() : nullptr;
}

void IMC_StoreMemoryTrace() {
  if (HasTrace(MeasType())) imc_tracStoreMemory();
}

std::uint8_t IMC_IsMemoryTraceAvailable() {
  return HasTrace(MeasType()) ? imc_tracIsMemoryAvailable() : 0;
}

// The main data object: the trace, or the power sensor's object.
LIB_TIME IMC_GetMeasurementTime() {
  const std::int32_t type = MeasType();
  DOB_HANDLE hObject = nullptr;
  if (HasTrace(type)) {
    hObject = imc_tracGetMeasureTraceDobHandle();
  } else if (type == MEASUREMENT_PWS) {
    hObject = imc_pwsGetMeasureDobHandle();
  }
  if (hObject == nullptr) return LIB_TimeMake(0, 0);
  IDH_ConsumerLockDataObject(hObject);
  const LIB_TIME time = DOB_QueryTimeStamp(hObject);
  IDH_ConsumerUnlockDataObject(hObject);
  return time;
}
