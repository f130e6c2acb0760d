// ios_settings.cpp - the settings record (baud rate) in the calibration
// data object.
#include "ios_settings.h"

#include <cstring>

#include "dob.h"
#include "idb.h"
#include "ios_local.h"
#include "ios_uart.h"

namespace {

std::uint32_t sDefaultBaudrate = IOS_DEFAULT_BAUDRATE;
// The record in use: the default, then the section in the RAM calibration
// object, none after it was closed.
std::uint32_t* pCalData = nullptr;

// The record's rate programs both serial ports.
bool settings_PortsTake(std::uint32_t baudrate) {
  return IOS_UartTakesBaudrate(IOS_H_UART_0, baudrate) &&
         IOS_UartTakesBaudrate(IOS_H_UART_1, baudrate);
}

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
      // A record of another firmware version may hold a rate this one's
      // ports do not take: the default replaces it, in the flash too.
      if (!settings_PortsTake(*pCalData)) {
        IDB_TRACE_LINE(ios_TRACE_CODE, "Stored baud rate %u not supported, %u used",
                       static_cast<unsigned>(*pCalData),
                       static_cast<unsigned>(IOS_DEFAULT_BAUDRATE));
        *pCalData = IOS_DEFAULT_BAUDRATE;
        DOB_SaveRamCalDataObject();
      }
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

STATUS IOS_SetBaudrate(std::uint32_t baudrate) {
  ios_AssertSettings();
  if (!settings_PortsTake(baudrate)) return IOS_BAUDRATE_REFUSED;
  *pCalData = baudrate;
  DOB_SaveRamCalDataObject();
  return OK;
}
