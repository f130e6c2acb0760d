// drv_eeprom.h - the EEPROM image: board record and level calibration.
//
// The driver keeps the instrument's board record in RAM: the device name,
// whether a tracking generator is fitted, and the level-calibration record
// (calibration date and time, calibrated flag, two calibration words, the
// correction tables and the correction-enabled flag). The image lives in
// memory that is zero at start, so the defaults are loaded at every start.
// The level correction registers a buffer that the driver fills with the
// correction tables and refreshes after every calibration write. Writing
// keeps the record in RAM: the store step accepts every record and keeps no
// copy of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib_time.h"

// Frequency response of one attenuation step: point i at i x 25 MHz, in
// steps of 0.05 dB, and an offset of the whole table.
struct DRV_EEPROM_FREQ_RESP_TABLE {
  std::int8_t point[121];
  std::uint8_t reserved;
  std::int16_t offset;
};

// One point of the temperature curve.
struct DRV_EEPROM_TEMP_ENTRY {
  std::int16_t temperature;  // raw temperature reading
  std::int8_t correction;    // 0.05 dB steps
  std::uint8_t reserved;
};

// The correction tables of the level calibration (558 bytes). The buffer is
// owned by the level correction and filled by the EEPROM driver.
struct DRV_EEPROM_CORR_DATA {
  DRV_EEPROM_FREQ_RESP_TABLE freqResp[4];  // attenuation steps 0..3
  std::int8_t ifGainCorrA;                 // IF-gain step corrections
  std::int8_t ifGainCorrB;
  DRV_EEPROM_TEMP_ENTRY temperature[15];  // ascending by temperature
};

inline constexpr std::size_t DRV_EEPROM_FREQ_RESP_SIZE = 124;
inline constexpr std::size_t DRV_EEPROM_TEMP_ENTRY_SIZE = 4;
inline constexpr std::size_t DRV_EEPROM_CORR_DATA_SIZE = 558;

static_assert(sizeof(DRV_EEPROM_FREQ_RESP_TABLE) == DRV_EEPROM_FREQ_RESP_SIZE);
static_assert(offsetof(DRV_EEPROM_FREQ_RESP_TABLE, offset) == 122);
static_assert(sizeof(DRV_EEPROM_TEMP_ENTRY) == DRV_EEPROM_TEMP_ENTRY_SIZE);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, ifGainCorrA) == 496);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, ifGainCorrB) == 497);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, temperature) == 498);
static_assert(sizeof(DRV_EEPROM_CORR_DATA) == DRV_EEPROM_CORR_DATA_SIZE);

// The level-calibration record (576 bytes, little-endian when stored). The
// store step receives the record's version (signed 32-bit) and then the
// record.
struct DRV_EEPROM_CAL_RECORD {
  std::uint32_t date;  // year << 16 | month (1-12) << 8 | day
  std::uint32_t time;  // hour << 16 | minute << 8 | second
  std::uint8_t calibrated;
  std::uint8_t reserved1;
  std::uint16_t calWordA;
  std::uint16_t calWordB;
  DRV_EEPROM_CORR_DATA corrData;
  std::uint8_t corrEnabled;
  std::uint8_t reserved2[3];
};

inline constexpr std::size_t DRV_EEPROM_CAL_RECORD_SIZE = 576;
inline constexpr std::int32_t DRV_EEPROM_CAL_VERSION = 3;
inline constexpr std::size_t DRV_EEPROM_STORE_RECORD_SIZE = 4 + DRV_EEPROM_CAL_RECORD_SIZE;
inline constexpr std::size_t DRV_EEPROM_DEVICE_NAME_SIZE = 32;  // characters

static_assert(offsetof(DRV_EEPROM_CAL_RECORD, calibrated) == 8);
static_assert(offsetof(DRV_EEPROM_CAL_RECORD, calWordA) == 10);
static_assert(offsetof(DRV_EEPROM_CAL_RECORD, calWordB) == 12);
static_assert(offsetof(DRV_EEPROM_CAL_RECORD, corrData) == 14);
static_assert(offsetof(DRV_EEPROM_CAL_RECORD, corrEnabled) == 572);
static_assert(sizeof(DRV_EEPROM_CAL_RECORD) == DRV_EEPROM_CAL_RECORD_SIZE);
static_assert(DRV_EEPROM_STORE_RECORD_SIZE == 580);

// Driver initialisation: clears the enabled and ever-enabled flags and the
// registered buffer; loads the defaults unless the image carries its
// marker.
void DRV_EepromInit();
// Switched on in the front-end measurement mode, off otherwise.
void DRV_EepromEnable(std::uint8_t on);

// The device name ("Unknown" by default), at most 32 characters.
const char* DRV_EepromGetDeviceName();
// The tracking-generator-available byte (1).
std::uint8_t DRV_EepromIsTgAvailable();
// The calibration date and time as a calendar record: milliseconds 0,
// month 0-11, years since 1900, weekday and day of year computed from the
// date.
void DRV_EepromGetCalDateTime(LIB_DATE_TIME* pTime);
std::uint8_t DRV_EepromIsCalibrated();
std::uint16_t DRV_EepromGetCalWordA();
std::uint16_t DRV_EepromGetCalWordB();
// The calibration record's correction-enabled flag.
std::uint8_t DRV_EepromIsCorrEnabled();

// Remembers the buffer and fills it with the correction data at once (and
// again after every calibration write).
void DRV_EepromRegisterCorrData(DRV_EEPROM_CORR_DATA* pCorrData);
// Copies the correction data.
void DRV_EepromGetCorrData(DRV_EEPROM_CORR_DATA* pCorrData);

// Switching the correction from outside is not supported: returns false and
// changes nothing.
bool DRV_EepromSetOnOff(std::uint8_t on);
// Stores a new calibration record and refreshes the registered buffer.
// Only in the front-end measurement mode: otherwise returns false and
// changes nothing.
bool DRV_EepromWriteCalibration(const LIB_DATE_TIME* pDateTime, std::uint8_t calibrated,
                                std::uint16_t calWordA, std::uint16_t calWordB,
                                const DRV_EEPROM_CORR_DATA* pCorrData, std::uint8_t corrEnabled);
