// drv_battery.h - the simulated battery: the variables the battery manager
// works with, and the levels the board's slow ADC measures from them.
//
// The record starts with a battery on external power, and the battery
// manager writes the current together with its charge setting. The board's
// battery inputs of the slow ADC (drv_misc.h) carry the same battery, so
// the driver's battery readings tell what the manager works with.
#pragma once

#include <cstdint>
#include <optional>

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

// The level at a slow-ADC battery input in reading counts of `fullScale`
// with the reference `refMilliVolt`: channel 2 the battery voltage, 3 the
// temperature sensor (which also carries the current's share), 4 the
// current. None for any other channel: nothing drives it.
std::optional<double> DRV_BatteryAdcLevel(std::uint32_t channel, std::uint32_t refMilliVolt,
                           std::uint32_t fullScale);
