// drv_eeprom.h - the EEPROM image: board record and level calibration.
#pragma once

#include <cstddef>
#include <cstdint>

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
  DRV_EEPROM_TEMP_ENTRY temperature[15];   // ascending by temperature
};

static_assert(sizeof(DRV_EEPROM_FREQ_RESP_TABLE) == 124);
static_assert(offsetof(DRV_EEPROM_FREQ_RESP_TABLE, offset) == 122);
static_assert(sizeof(DRV_EEPROM_TEMP_ENTRY) == 4);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, ifGainCorrA) == 496);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, ifGainCorrB) == 497);
static_assert(offsetof(DRV_EEPROM_CORR_DATA, temperature) == 498);
static_assert(sizeof(DRV_EEPROM_CORR_DATA) == 558);

// Switched on in the front-end measurement mode, off otherwise.
void DRV_EepromEnable(std::uint8_t on);
// Remembers the buffer and fills it with the correction data at once (and
// again after every calibration write).
void DRV_EepromRegisterCorrData(DRV_EEPROM_CORR_DATA* pCorrData);
// The calibration record's correction-enabled flag.
std::uint8_t DRV_EepromIsCorrEnabled();
