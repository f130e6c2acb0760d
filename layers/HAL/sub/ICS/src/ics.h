// ics.h - the instrument configuration record: model type, serial number,
// version text and the two warm-up flags.
//
// The record is section 0x1700 (version 1) of the RAM calibration data
// object, so it survives in the calibration flash; every setter saves the
// calibration object. The getters need the record: between its INIT and
// CLOSE calibrate calls.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t ICS_CAL_SECTION_ID = 0x1700;
inline constexpr std::uint16_t ICS_CAL_SECTION_VERSION = 1;
inline constexpr std::size_t ICS_MODEL_TYPE_LENGTH = 32;
inline constexpr std::size_t ICS_SERIAL_NUMBER_LENGTH = 10;
inline constexpr std::size_t ICS_VERSION_LENGTH = 32;

struct ICS_CONFIGURATION {
  char modelType[ICS_MODEL_TYPE_LENGTH + 1];
  char serialNumber[ICS_SERIAL_NUMBER_LENGTH + 1];
  char version[ICS_VERSION_LENGTH + 1];
  std::uint8_t warmUpShort;  // warm-up flag 1
  std::uint8_t warmUpLong;   // warm-up flag 2
};
static_assert(sizeof(ICS_CONFIGURATION) == 79);
static_assert(offsetof(ICS_CONFIGURATION, serialNumber) == 33);
static_assert(offsetof(ICS_CONFIGURATION, version) == 44);
static_assert(offsetof(ICS_CONFIGURATION, warmUpShort) == 77);
static_assert(offsetof(ICS_CONFIGURATION, warmUpLong) == 78);

// Texts are cut to their field and terminated.
void ICS_SetModelType(const char* modelType);
const char* ICS_GetModelType();
void ICS_SetSerialNumber(const char* serialNumber);
const char* ICS_GetSerialNumber();
void ICS_SetVersion(const char* version);
const char* ICS_GetVersion();
void ICS_SetWarmUpShort(std::uint8_t flag);
std::uint8_t ICS_GetWarmUpShort();
void ICS_SetWarmUpLong(std::uint8_t flag);
std::uint8_t ICS_GetWarmUpLong();

// Adds the sub's test menu "ICS" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int ICS_RegisterTestMenu();
