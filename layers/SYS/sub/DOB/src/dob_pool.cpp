// dob_pool.cpp - the pool of ten data-object records and the operations
// common to every type.
//
// Creation, deletion and the pool marker take no lock of their own: they
// run in the start-up phases and in the application tasks, which run one at
// a time under the application's semaphore.
#include <array>
#include <cstring>

#include "dob_local.h"

namespace {

constexpr std::uint32_t kFreeRecord = 0;

alignas(8) std::array<std::array<std::uint8_t, DOB_RECORD_SIZE>, DOB_NR_OF_DATA_OBJECTS> sPool{};
// 0 at the first start of the process; DOB_POOL_MARKER_VALID while the
// pool contents are valid across restarts.
std::uint32_t sPoolMarker = 0;

DOB_HANDLE dob_Record(std::size_t index) {
  return reinterpret_cast<DOB_HANDLE>(sPool[index].data());
}

std::uint32_t dob_CopySize(std::uint32_t type) {
  switch (type) {
    case DOB_TRACE:
      return DOB_TRACE_COPY_SIZE;
    case DOB_MARKER:
      return DOB_MARKER_COPY_SIZE;
    case DOB_POWER_SENSOR:
    case DOB_POWER:
      return DOB_POWER_COPY_SIZE;
    default:
      IDB_FATAL("FALSE");
  }
}

// Copies `size` bytes and restores the destination's persistent byte.
void dob_Copy(void* pDes, const void* pSrc, std::uint32_t size) {
  IDB_ASSERT(pDes != NULL);
  IDB_ASSERT(pSrc != NULL);
  auto* pDesAdmin = static_cast<DOB_DATA_OBJECT_ADMIN*>(pDes);
  const std::uint8_t persistent = pDesAdmin->persistent;
  std::memmove(pDes, pSrc, size);
  pDesAdmin->persistent = persistent;
}

}  // namespace

DOB_HANDLE DOB_CreateDataObject(DOB_OBJECT_TYPE type, std::uint8_t persistent) {
  DOB_HANDLE hObject = nullptr;
  for (std::size_t i = 0; i < DOB_NR_OF_DATA_OBJECTS; ++i) {
    if (dob_Record(i)->objectType == kFreeRecord) {
      hObject = dob_Record(i);  // the last free one: the highest index
    }
  }
  IDB_ASSERT_MSG(hObject != nullptr, "No free data object");
  IDB_ASSERT(hObject != NULL);
  *hObject = DOB_DATA_OBJECT_ADMIN{};
  hObject->objectType = type;
  switch (type) {
    case DOB_TRACE:
      dob_InitTrace(hObject);
      break;
    case DOB_MARKER:
      dob_InitMarker(hObject);
      break;
    case DOB_POWER_SENSOR:
      dob_InitPowerSensor(hObject);
      break;
    case DOB_POWER:
      dob_InitPower(hObject);
      break;
    case DOB_CALIBRATION:
      break;  // its creator sets the section count
    default:
      hObject->objectType = kFreeRecord;
      IDB_FATAL("Attempt to create unknown DOB type");
  }
  hObject->persistent = persistent;
  IDH_AddDataObject(hObject);
  return hObject;
}

void DOB_DestroyDataObject(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDH_RemoveDataObject(hObject);
  hObject->objectType = kFreeRecord;
}

std::uint32_t DOB_QueryDataObjectType(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  return hObject->objectType;
}

namespace {
DOB_DATA_OBJECT_ADMIN* dob_LockedHeader(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT(IDH_IsDataObjectLocked(hObject));
  return hObject;
}
}  // namespace

void DOB_SetDataObjectType(DOB_HANDLE hObject, std::uint32_t type) {
  dob_LockedHeader(hObject)->objectType = type;
}

LIB_TIME DOB_QueryTimeStamp(DOB_HANDLE hObject) { return dob_LockedHeader(hObject)->timeStamp; }

void DOB_SetTimeStamp(DOB_HANDLE hObject, const LIB_TIME* sTime) {
  DOB_DATA_OBJECT_ADMIN* pAdmin = dob_LockedHeader(hObject);
  IDB_ASSERT(sTime != NULL);
  pAdmin->timeStamp = *sTime;
}

std::uint8_t DOB_QueryStatusFlag(DOB_HANDLE hObject) {
  return dob_LockedHeader(hObject)->statusFlag;
}

void DOB_SetStatusFlag(DOB_HANDLE hObject, std::uint8_t statusFlag) {
  dob_LockedHeader(hObject)->statusFlag = statusFlag;
}

DOB_HANDLE DOB_SaveDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc) {
  IDB_ASSERT(hDes != NULL);
  IDB_ASSERT(hSrc != NULL);
  dob_Copy(hDes, hSrc, dob_CopySize(hSrc->objectType));
  return hDes;
}

void DOB_RecallDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc) {
  IDB_ASSERT(hDes != NULL);
  IDB_ASSERT(hSrc != NULL);
  dob_Copy(hDes, hSrc, dob_CopySize(hDes->objectType));
}

DOB_HANDLE DOB_CopyDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc) {
  IDB_ASSERT(hDes != NULL);
  IDB_ASSERT(hSrc != NULL);
  IDB_ASSERT_MSG(hSrc->objectType == hDes->objectType, "%s",
                 "((DOB_TYPE *)hSrc)->objectAdmin.objectType == "
                 "((DOB_TYPE *)hDes)->objectAdmin.objectType");
  dob_Copy(hDes, hSrc, dob_CopySize(hDes->objectType));
  return hDes;
}

void DOB_CheckSaveRecallSizes(std::uint32_t traceSaveSize, std::uint32_t otherSaveSize) {
  IDB_ASSERT_MSG(traceSaveSize >= DOB_TRACE_COPY_SIZE,
                 "Increase the imc_TRACE_SAVE_RECALL_SIZE in imc_dtst.h to %d",
                 static_cast<int>(DOB_TRACE_COPY_SIZE));
  constexpr std::array<std::uint32_t, 3> kOtherSizes = {DOB_MARKER_COPY_SIZE, DOB_POWER_COPY_SIZE,
                                                        DOB_POWER_COPY_SIZE};
  for (std::uint32_t size : kOtherSizes) {
    IDB_ASSERT_MSG(otherSaveSize >= size,
                   "Increase the imc_DOB_TYPE_SAVE_RECALL_SIZE in imc_dtst.h to %d",
                   static_cast<int>(size));
  }
}

std::uint32_t DOB_QueryPoolMarker() { return sPoolMarker; }

void DOB_SetPoolMarker(std::uint32_t marker) { sPoolMarker = marker; }

void DOB_FreeAllDataObjects() {
  for (std::size_t i = 0; i < DOB_NR_OF_DATA_OBJECTS; ++i) {
    dob_Record(i)->objectType = kFreeRecord;
  }
}

// A restart keeps the records of persistent objects; their owners register
// them again when the pool marker says the contents are valid.
void dob_ForgetAllObjects() {
  for (std::size_t i = 0; i < DOB_NR_OF_DATA_OBJECTS; ++i) dob_Record(i)->objectType = kFreeRecord;
}

void dob_FreeTransientObjects() {
  for (std::size_t i = 0; i < DOB_NR_OF_DATA_OBJECTS; ++i) {
    DOB_HANDLE hObject = dob_Record(i);
    if (hObject->objectType != kFreeRecord && hObject->persistent == 0) {
      hObject->objectType = kFreeRecord;
    }
  }
}
