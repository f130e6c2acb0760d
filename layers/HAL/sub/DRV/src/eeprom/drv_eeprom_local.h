// drv_eeprom_local.h - shared inside the EEPROM driver and its tests.
#pragma once

#include <array>
#include <cstdint>

#include "drv_eeprom.h"

// The record as the store step receives it, written field by field,
// little-endian: the correction data (558 bytes), the calibration record
// (576 bytes) and the store record (version, then the calibration record).
std::array<std::uint8_t, DRV_EEPROM_CORR_DATA_SIZE> drv_EepromEncodeCorrData(
    const DRV_EEPROM_CORR_DATA& data);
std::array<std::uint8_t, DRV_EEPROM_CAL_RECORD_SIZE> drv_EepromEncodeCalRecord(
    const DRV_EEPROM_CAL_RECORD& record);
std::array<std::uint8_t, DRV_EEPROM_STORE_RECORD_SIZE> drv_EepromEncodeStoreRecord(
    std::int32_t version, const DRV_EEPROM_CAL_RECORD& record);

// The default calibration record: 1995-01-01 00:00:00, not calibrated,
// word A 2048, word B 0, all corrections 0 and disabled.
DRV_EEPROM_CAL_RECORD drv_EepromDefaultCalRecord();

// The tests' door to an instrument built without the tracking generator:
// sets the image's generator-available byte.
void drv_EepromSetTgAvailable(std::uint8_t available);

// The image a new program starts with: none kept, so the next INIT loads
// the defaults (an earlier start in the process kept what it wrote).
void drv_EepromForget();
