// ios_settings.cpp - the settings record (baud rate) in the calibration
// data object.
#include "ios_settings.h"

#include <cstring>

#include "dob.h"
#include "idb.h"

namespace {

std::uint32_t sDefaultBaudrate = IOS_DEFAULT_BAUDRATE;
// The record in use: the default, then the section in the RAM calibration
// object, none after it was closed.
std::uint32_t* pCalData = nullptr;

}  // namespace

void ios_SettingsInit() {
  sDefaultBaudrate = IOS_DEFAULT_BAUDRATE;
  pCalData = &sDefaultBaudrate;
}

CONTROL_TYPE ios_SettingsCalibrate(CONTROL_TYPE control) {
  if (control == INIT) {
    pCalData = reinterpret_cast<std::uint32_t*>(
        DOB_AllocateCalSection(IOS_CAL_SECTION_ID, IOS_CAL_SECTION_VERSION, sizeof(std::uint32_t)));
    IDB_ASSERT(pCalData != NULL);
    std::uint16_t version = 0;
    const std::uint8_t* pStored =
        DOB_ObtainCalSection(DOB_hRomCalDataObject, IOS_CAL_SECTION_ID, &version);
    if (pStored != nullptr && version == IOS_CAL_SECTION_VERSION) {
      std::memcpy(pCalData, pStored, sizeof(std::uint32_t));
    } else {
      *pCalData = IOS_DEFAULT_BAUDRATE;
      DOB_SaveRamCalDataObject();
    }
  } else if (control == CLOSE) {
    pCalData = nullptr;
  }
  return control;
}

void ios_AssertSettings() { IDB_ASSERT(pCalData != NULL); }

std::uint32_t IOS_GetBaudrate() {
  ios_AssertSettings();
  return *pCalData;
}

void IOS_SetBaudrate(std::uint32_t baudrate) {
  ios_AssertSettings();
  *pCalData = baudrate;
  DOB_SaveRamCalDataObject();
}
