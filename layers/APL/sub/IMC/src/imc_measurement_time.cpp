// imc_measurement_time.cpp - the time of the current measurement: the time
// stamp of its main data object.
#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "imc_measurement_time.h"
#include "imc_modes_local.h"
#include "imc_setup.h"
#include "mmm.h"

// The main data object is the one the program model fills: the trace, or
// the power sensor's object in the power-sensor measurement.
LIB_TIME IMC_GetMeasurementTime() {
  const std::int32_t type = imcm_GetMeasType();
  if (type == MEASUREMENT_NON) return LIB_TimeMake(0, 0);
  if (type >= MEASUREMENT_MAX) {
    IDB_ASSERT_MSG(false, "no measurement");
    return LIB_TimeMake(0, 0);
  }
  const DOB_HANDLE hObject =
      type == MEASUREMENT_PWS ? MMM_GetPowerSensorDob() : MMM_GetTraceDob();
  if (hObject == nullptr) return LIB_TimeMake(0, 0);
  IDH_ConsumerLockDataObject(hObject);
  const LIB_TIME time = DOB_QueryTimeStamp(hObject);
  IDH_ConsumerUnlockDataObject(hObject);
  return time;
}
