// drv_eeprom.cpp - the EEPROM image as far as the board services and the
// level correction use it: the enable flag, the registered correction
// buffer and the correction-enabled flag of the default calibration record
// (no corrections, all correction values zero).
#include <cstddef>
#include <cstring>

#include "drv_eeprom.h"
#include "idb.h"

namespace {

std::uint8_t sEepromEnabled = 0;
DRV_EEPROM_CORR_DATA* sEepromCorrBuffer = nullptr;

}  // namespace

void DRV_EepromEnable(std::uint8_t on) { sEepromEnabled = on ? 1 : 0; }

void DRV_EepromRegisterCorrData(DRV_EEPROM_CORR_DATA* pCorrData) {
  IDB_ASSERT(pCorrData != NULL);
  sEepromCorrBuffer = pCorrData;
  std::memset(sEepromCorrBuffer, 0, sizeof(DRV_EEPROM_CORR_DATA));
}

std::uint8_t DRV_EepromIsCorrEnabled() { return 0; }
