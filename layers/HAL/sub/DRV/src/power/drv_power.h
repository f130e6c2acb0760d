// drv_power.h - the output command and power-control register: switching
// the instrument off or to standby and the ON/OFF key's interrupt.
//
// The output command register is write-only; the driver keeps a shadow of
// the bits that stay set (the interrupt enables) and writes pulses and the
// off and standby commands on top of it. The input status register tells
// the power-control input (bit 0: a supply that keeps the instrument in
// standby), the wake-up source (bits 2 and 3) and a pending ON/OFF-key
// interrupt (bit 4). Both are plain memory of the simulated board.
#pragma once

#include <array>
#include <cstdint>

// Output command bits.
inline constexpr std::uint16_t DRV_OUT_POWER_OFF = 0x04;
inline constexpr std::uint16_t DRV_OUT_STANDBY = 0x08;
inline constexpr std::uint16_t DRV_OUT_POWER_INT_ACK = 0x10;  // pulsed
inline constexpr std::uint16_t DRV_OUT_POWER_INT_ENABLE = 0x20;
inline constexpr std::uint16_t DRV_OUT_ONOFF_INT_ACK = 0x40;  // pulsed
inline constexpr std::uint16_t DRV_OUT_ONOFF_INT_ENABLE = 0x80;

// Input status bits.
inline constexpr std::uint16_t DRV_IN_POWER_CONTROL = 0x01;
inline constexpr std::uint16_t DRV_IN_WAKE_UP_MASK = 0x0C;  // source 0 to 3
inline constexpr std::uint16_t DRV_IN_ONOFF_INT_PENDING = 0x10;

// The registers of the simulated board. The board keeps the last words
// written to the output register, oldest first, so that pulses can be seen.
struct DRV_POWER_REGISTERS {
  std::uint16_t outputCommand;  // the word last written
  std::uint16_t inputStatus;
  std::array<std::uint16_t, 16> outputWrites;
  std::uint32_t nrOfOutputWrites;
};

DRV_POWER_REGISTERS& DRV_PowerRegisters();

// Driver initialisation: shadow 0, both interrupts acknowledged (0x50, then
// 0); the input status reads wake-up source 2 in the simulator mode, else
// 1; standby flag clear.
void DRV_PowerInit();
// Hardware-layer start: installs the power-control interrupt handler as the
// low-level client of interrupt source 0 and enables that interrupt.
void DRV_PowerStartup();

// Sets the standby flag and writes the standby command; returns.
void DRV_PowerStandby();
// Switches the instrument off, or to standby while the power-control input
// is set; never returns (the calling task stays here for good, suspended).
[[noreturn]] void DRV_PowerOff();
// The standby flag, cleared by the reading.
std::uint8_t DRV_TestAndClearStandbyFlag();
// Input status bits 2 and 3.
std::uint8_t DRV_GetWakeUpSource();

void DRV_EnableOnOffInterrupt();
void DRV_DisableOnOffInterrupt();
void DRV_ClearOnOffInterrupt();
void DRV_EnablePowerInterrupt();
void DRV_DisablePowerInterrupt();
void DRV_ClearPowerInterrupt();
