// mbb_pwrs.cpp - the power-sensor block: record, setters, zeroing and
// restart, and the publish, hold and build handlers.
#include "mbb_pwrs.h"

#include <climits>

#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "imm.h"
#include "lib_time.h"
#include "mbb.h"
#include "mbb_results_local.h"
#include "mmm_sac.h"
#include "mmm.h"

namespace {

// Collects the power-sensor settings in one static record and hands them on through three
// handlers. Publish writes unit and scaling into the sensor object, hold sets the averaging depth
// and the sampler's frequency and mode, and build clears the old reading and connects the sampler
// to result handling. Setters touch only the record and a change item, so a new value reaches
// object or sweep when its handler runs. Writes to the object happen under its producer lock.
struct MBB_PWRS {
  std::uint8_t enable;
  double frequency;  // Hz
  std::int32_t timeMode;
  double offset;     // dB
  double reference;  // dBm
  std::int32_t unit;
  MBB_PWRS_ZEROING_CALLBACK pZeroing;
  MBB_PWRS_ERROR_CALLBACK pError;
};

constexpr MBB_PWRS kDefaultPwrs = {
    1, 1500000000.0, 1, 0.0, 0.0, MBB_PWRS_UNIT_DBM, nullptr, nullptr,
};

// Stands for no reading: the bar-level query returns it without a sensor object, and build stores
// it in the object, so callers see one value for both cases.
constexpr float kNoBarLevel = 1e33f;

MBB_PWRS sPwrs = kDefaultPwrs;

// Both callers hold the producer lock of the object here.
void mbb_Timestamp(DOB_HANDLE hObject) {
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hObject, &now);
}

}  // namespace

void MBB_pwrsSetEnable(std::uint8_t enable) {
  sPwrs.enable = enable;
  MMM_NotifyChange(MMM_ITEM_PWRS_ENABLE);
}

void MBB_pwrsSetFrequency(double frequencyHz) {
  sPwrs.frequency = frequencyHz;
  MMM_NotifyChange(MMM_ITEM_PWRS_FREQUENCY);
}

void MBB_pwrsSetTimeMode(std::int32_t timeMode) {
  sPwrs.timeMode = timeMode;
  MMM_NotifyChange(MMM_ITEM_PWRS_TIME_MODE);
}

void MBB_pwrsSetOffset(double offsetDb) {
  sPwrs.offset = offsetDb;
  MMM_NotifyChange(MMM_ITEM_PWRS_OFFSET);
}

void MBB_pwrsSetReference(double referenceDbm) {
  sPwrs.reference = referenceDbm;
  MMM_NotifyChange(MMM_ITEM_PWRS_REFERENCE);
}

void MBB_pwrsSetUnit(std::int32_t unit) {
  sPwrs.unit = unit;
  MMM_NotifyChange(MMM_ITEM_PWRS_UNIT);
}

void MBB_pwrsSetZeroingCallback(MBB_PWRS_ZEROING_CALLBACK pCallback) {
  // Takes effect when build passes it to result handling; the same holds for the error callback.
  sPwrs.pZeroing = pCallback;
  MMM_NotifyChange(MMM_ITEM_PWRS_CALLBACKS);
}

void MBB_pwrsSetErrorCallback(MBB_PWRS_ERROR_CALLBACK pCallback) {
  sPwrs.pError = pCallback;
  MMM_NotifyChange(MMM_ITEM_PWRS_CALLBACKS);
}

// Goes straight to the engine, without the record or a change item.
void MBB_pwrsStartZeroing() { MMM_Sac().ZeroPowerSensor(); }

void MBB_pwrsRestart() {
  MMM_NotifyChange(MMM_ITEM_PWRS_RESTART);
  MMM_Accept();
}

float MBB_pwrsGetBarLevel() {
  const DOB_HANDLE hSensor = MMM_GetPowerSensorDob();
  if (hSensor == nullptr) return kNoBarLevel;
  IDH_ConsumerLockDataObject(hSensor);
  const float barLevel = DOB_PwrsQueryBarLevel(hSensor);
  IDH_ConsumerUnlockDataObject(hSensor);
  return barLevel;
}

void mbb_pwrsInit() { sPwrs = kDefaultPwrs; }

void mbb_pwrsPublish() {
  // Derived from the unit. An offset of 10 dB gives 10 * FACTOR_DB in dBm, but -20 * FACTOR_DB in
  // W, as 0 dBW is 30 dBm. In dB the reference is subtracted instead: -10 dBm gives +10 *
  // FACTOR_DB.
  LIB_LEVEL unitOffset = 0;
  switch (sPwrs.unit) {
    case MBB_PWRS_UNIT_DBM:
      unitOffset = static_cast<LIB_LEVEL>(sPwrs.offset * FACTOR_DB);
      break;
    case MBB_PWRS_UNIT_W:
      unitOffset = static_cast<LIB_LEVEL>((sPwrs.offset - 30.0) * FACTOR_DB);
      break;
    case MBB_PWRS_UNIT_DB:
      unitOffset = static_cast<LIB_LEVEL>(-sPwrs.reference * FACTOR_DB);
      break;
    default:
      // Reached before the object is looked up, so a bad unit is fatal even without a sensor
      // object.
      IDB_FATAL("invalid unit");
  }
  const DOB_HANDLE hSensor = MMM_GetPowerSensorDob();
  if (hSensor == nullptr) return;
  IDH_ProducerLockDataObject(hSensor);
  DOB_PwrsSetUnit(hSensor, sPwrs.unit);
  DOB_PwrsSetUnitOffset(hSensor, unitOffset);
  DOB_PwrsSetScaleReference(hSensor, static_cast<float>(sPwrs.offset));
  mbb_Timestamp(hSensor);
  IDH_ProducerUnlockDataObject(hSensor);
  // Dispatched after the unlock, since readers take the object's lock themselves.
  IDH_DispatchDataObject(hSensor);
}

void mbb_pwrsHold() {
  // Averaging depth for the object: 512 in time modes 0 and 1, 32 in mode 2.
  std::uint16_t depth = 0;
  switch (sPwrs.timeMode) {
    case 0:
    case 1:
      depth = 512;
      break;
    case 2:
      depth = 32;
      break;
    default:
      IDB_FATAL("wrong parameter");
  }
  const DOB_HANDLE hSensor = MMM_GetPowerSensorDob();
  if (hSensor != nullptr) {
    IDH_ProducerLockDataObject(hSensor);
    DOB_PwrsSetAverageDepth(hSensor, depth);
    IDH_ProducerUnlockDataObject(hSensor);
  }
  // The sampler is programmed even when there is no sensor object.
  const std::uint8_t hSweep = MMM_GetSweep();
  MMM_Sac().SetPowerSamplerFrequency(hSweep, sPwrs.frequency);
  MMM_Sac().SetPowerSamplerMode(hSweep, sPwrs.timeMode);
}

void mbb_pwrsBuild() {
  const DOB_HANDLE hSensor = MMM_GetPowerSensorDob();
  if (hSensor != nullptr) {
    IDH_ProducerLockDataObject(hSensor);
    DOB_SetStatusFlag(hSensor, 0);
    DOB_PwrsSetLevel(hSensor, INT32_MAX);  // resets the averaging
    DOB_PwrsSetBarLevel(hSensor, kNoBarLevel);
    mbb_Timestamp(hSensor);
    IDH_ProducerUnlockDataObject(hSensor);
    IDH_DispatchDataObject(hSensor);
  }
  const MMM_SAC_CALLS& sac = MMM_Sac();
  const std::uint8_t hSweep = MMM_GetSweep();
  // Selects the same sweep input as mbb_probBuild, so the later call decides it.
  sac.SetInput(hSweep, MBB_INPUT_POWERSENSOR);
  sac.SetPowerSamplerEnable(hSweep, sPwrs.enable);
  sac.SetPowerResultProc(hSweep, IMM_HandlePowerResult);
  sac.SetPowerZeroProc(hSweep, IMM_HandlePowerZeroed);
  sac.SetPowerErrorProc(hSweep, IMM_HandlePowerError);
  IMM_SetZeroingCallback(sPwrs.pZeroing);
  IMM_SetErrorCallback(sPwrs.pError);
}
