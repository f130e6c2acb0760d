// drv_misc_local.h - shared inside the board services driver only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drv_misc.h"

// The persistent calibration record (section 0x1100, version 1).
struct DRV_MISC_CAL_DATA {
  std::uint16_t contrast0;    // LCD contrast DAC value at 0 %
  std::uint16_t contrast50;   // at 50 %
  std::uint16_t contrast100;  // at 100 %
  std::uint16_t adcReading1;  // slow-ADC point 1: reading 0..1023
  std::uint16_t adcValue1;    // and its value
  std::uint16_t adcReading2;
  std::uint16_t adcValue2;
  std::uint16_t backlightNormal;  // backlight PWM values
  std::uint16_t backlightDim1;
  std::uint16_t backlightDim2;
  std::uint8_t backlightDisabled;
  std::uint8_t reserved;
  std::uint16_t audio0;    // audio gain DAC value at 0 %
  std::uint16_t audio100;  // at 100 %
  std::uint16_t refMilliVolt;
};

inline constexpr std::uint16_t DRV_MISC_CAL_SECTION_ID = 0x1100;
inline constexpr std::uint16_t DRV_MISC_CAL_VERSION = 1;
inline constexpr std::size_t DRV_MISC_CAL_DATA_SIZE = 28;

inline constexpr DRV_MISC_CAL_DATA kDrvMiscCalDefaults = {
    127, 74, 38, 0, 0, 465, 1470, 23, 283, 565, 0, 0, 0, 255, 3264,
};

// The record as the section stores it: 28 bytes, little-endian.
void drv_MiscCalEncode(const DRV_MISC_CAL_DATA& cal, std::uint8_t* pBytes);
DRV_MISC_CAL_DATA drv_MiscCalDecode(const std::uint8_t* pBytes);

// The record in use (defaults until the calibration phase loads it).
DRV_MISC_CAL_DATA& drv_MiscCal();
// Writes the record into its section and saves the calibration object.
void drv_MiscCalSave();
void drv_MiscCalReset();

// Linear interpolation through (x0, y0) and (x1, y1), rounded to the nearest
// integer in tenths.
std::int16_t drv_Interpolate(std::int16_t x, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                             std::int16_t y1);

// Output register copies (drv_misc.cpp).
std::uint16_t& drv_MiscIoOutputCmd();
std::uint16_t& drv_MiscSerialCtrl();
void drv_MiscWriteIoOutputCmd();
void drv_MiscWriteSerialCtrl();
// Writes a DAC channel register (value plus the channel's select bits).
void drv_MiscWriteDac(std::uint32_t channel, std::uint16_t value);
// Stores the backlight PWM value as channel 2 and writes the DAC.
void drv_MiscSetBacklightPwm(std::uint16_t pwm);

// Slow ADC (drv_misc_adc.cpp).
void drv_MiscAdcReset();
// Converts a channel (without the semaphore) and keeps its reading.
void drv_MiscMeasureAdc(std::uint32_t channel);
void drv_MiscAdcCreateLock();

// Backlight (drv_misc_backlight.cpp).
void drv_MiscBacklightReset();
// The ramp addition of a mode `elapsed` 1/128 s after switching on.
std::uint16_t drv_MiscBacklightRamp(std::uint32_t mode, std::uint32_t elapsed);
// A real-time clock reading as a count of 1/128 s.
std::uint32_t drv_MiscRtcTime128(std::uint32_t seconds, std::uint16_t milliseconds);

// Ramp tables and the temperature table (drv_misc_tables.cpp).
struct drv_MiscRampRow {
  std::uint16_t threshold;  // 1/128 s since switching on
  std::uint16_t addition;   // added to the PWM value
};
struct drv_MiscRampTable {
  const drv_MiscRampRow* pRows;
  std::size_t nrRows;
};
drv_MiscRampTable drv_MiscRampTableOfMode(std::uint32_t mode);
struct drv_MiscTempRow {
  std::int16_t resistance;   // ohm
  std::int16_t temperature;  // 0.1 degrees Celsius
};
inline constexpr std::size_t DRV_MISC_TEMP_ROWS = 24;
const drv_MiscTempRow* drv_MiscTempTable();

// Buses (drv_misc_bus.cpp).
void drv_MiscBusCreateLock();
void drv_MiscBusReset();
