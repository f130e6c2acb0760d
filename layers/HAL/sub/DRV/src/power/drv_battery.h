// drv_battery.h - the battery variables the battery manager works with.
//
// The simulated board has no charger: the record starts with a battery at
// room temperature on external power, and the battery manager writes the
// current together with its charge setting. The slow-ADC battery readings
// (drv_misc.h) are separate and stay as they are.
#pragma once

#include <cstdint>

struct DRV_BATTERY_STATUS {
  std::int16_t temperature;     // tenths of a degree Celsius
  std::int16_t voltage;         // mV
  std::uint8_t externalPower;   // 1 while external power is present
  std::int16_t current;         // mA; written by the battery manager
};

inline constexpr DRV_BATTERY_STATUS DRV_BATTERY_START_STATUS = {20, 7200, 1, 450};

// The record itself, read and written directly by the battery manager.
DRV_BATTERY_STATUS& DRV_BatteryStatus();
// Puts the start values back.
void DRV_BatteryInit();
