// drv_synth_local.h - shared inside the synthesizer driver and its tests.
#pragma once

#include <cstdint>

// The synthesizer reaches its chips through one path, the board's serial
// bus (DRV_WriteSerialBus). A test may put a recorder of its own on that
// path, which sees every write (device, register address, data) and passes
// it on to the bus; nullptr restores the direct path.
using drv_SYNC_BUS_WRITER = void (*)(std::uint32_t device, std::uint8_t address,
                                     std::uint32_t data);
void drv_SyncSetBusWriter(drv_SYNC_BUS_WRITER pfWriter);

// Register addresses of the chips.
inline constexpr std::uint32_t drv_SYNC_DEVICE_MAIN = 0;  // local oscillator and front end
inline constexpr std::uint32_t drv_SYNC_DEVICE_TG = 1;    // tracking generator
inline constexpr std::uint8_t drv_SYNC_REG_STEP = 1;
inline constexpr std::uint8_t drv_SYNC_REG_CONTROL = 3;  // bits 0-7 F-setup flags, 8-12 G-setup
inline constexpr std::uint8_t drv_SYNC_REG_FRACTION = 4;
inline constexpr std::uint8_t drv_SYNC_REG_INTEGER = 5;
inline constexpr std::uint8_t drv_SYNC_REG_6 = 6;
inline constexpr std::uint8_t drv_SYNC_REG_7 = 7;
inline constexpr std::uint8_t drv_SYNC_REG_MODE = 13;  // bit 20 ramp on, bits 24-27 step shift
inline constexpr std::uint8_t drv_SYNC_REG_15 = 15;
