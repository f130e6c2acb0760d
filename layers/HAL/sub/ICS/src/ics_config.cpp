// ics_config.cpp - the instrument configuration record in the calibration
// data object.
#include <cstring>

#include "dob.h"
#include "ics_local.h"
#include "idb.h"

namespace {

// Gives access to the one configuration record in the RAM calibration data. Getters and setters go
// through ics_Record, so a call while no record is open fails an assertion instead of using a null
// pointer. Setters change the record in place, then save the whole calibration object. Text
// getters return pointers into the record, so a later set changes the text a caller still holds.
ICS_CONFIGURATION* ics_Record() {
  IDB_ASSERT_MSG(ics_pCalData != NULL, "pCalData != NULL");
  return ics_pCalData;
}

// Copies at most `length` characters and terminates the field.
void ics_CopyText(char* pField, const char* pText, std::size_t length) {
  // strncpy fills the rest of the field with zeros after a short text but adds no terminator to a
  // text of full length; fields have length + 1 bytes for it.
  std::strncpy(pField, pText, length);
  pField[length] = '\0';
}

void ics_Save() { DOB_SaveRamCalDataObject(); }

}  // namespace

ICS_CONFIGURATION* ics_pCalData = nullptr;

void ICS_SetModelType(const char* modelType) {
  IDB_ASSERT(modelType != NULL);
  ics_CopyText(ics_Record()->modelType, modelType, ICS_MODEL_TYPE_LENGTH);
  ics_Save();
}

const char* ICS_GetModelType() { return ics_Record()->modelType; }

void ICS_SetSerialNumber(const char* serialNumber) {
  IDB_ASSERT(serialNumber != NULL);
  ics_CopyText(ics_Record()->serialNumber, serialNumber, ICS_SERIAL_NUMBER_LENGTH);
  ics_Save();
}

const char* ICS_GetSerialNumber() { return ics_Record()->serialNumber; }

void ICS_SetVersion(const char* version) {
  IDB_ASSERT(version != NULL);
  ics_CopyText(ics_Record()->version, version, ICS_VERSION_LENGTH);
  ics_Save();
}

const char* ICS_GetVersion() { return ics_Record()->version; }

void ICS_SetWarmUpShort(std::uint8_t flag) {
  ics_Record()->warmUpShort = flag;
  ics_Save();
}

std::uint8_t ICS_GetWarmUpShort() { return ics_Record()->warmUpShort; }

void ICS_SetWarmUpLong(std::uint8_t flag) {
  ics_Record()->warmUpLong = flag;
  ics_Save();
}

std::uint8_t ICS_GetWarmUpLong() { return ics_Record()->warmUpLong; }
