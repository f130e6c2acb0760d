// drv_keys.h - the key-matrix port: a 16-bit row-control register.
//
// Bits 0 to 7 select rows (a 0 bit selects its row), bit 8 enables the key
// interrupt and bit 9 acknowledges it. The register is write-only: the
// driver keeps a shadow copy and writes the whole word on every change.
// The simulator never reads the columns: it writes the keyboard scan's
// matrix image directly.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t DRV_ROW_NONE = 16;
inline constexpr std::uint8_t DRV_ROW_ALL = 32;

inline constexpr std::uint16_t DRV_KEY_ROWS_MASK = 0x00FF;
inline constexpr std::uint16_t DRV_KEY_INT_ENABLE = 0x0100;
inline constexpr std::uint16_t DRV_KEY_INT_ACK = 0x0200;

// Initialise and stop: every row deselected, the interrupt off (0xFF).
void DRV_KeyInit();
void DRV_KeyStop();

// Selects row 0 to 7, no row (DRV_ROW_NONE) or all rows (DRV_ROW_ALL).
void DRV_KeySelectRow(std::uint8_t rowSelect);

// Key interrupt on (acknowledged first) or off.
void DRV_KeyEnableInterrupt(std::uint8_t on);
// Pulses the acknowledge bit.
void DRV_KeyAckInterrupt();

// The register as last written, and the shadow.
std::uint16_t DRV_KeyGetRegister();
std::uint16_t DRV_KeyGetShadow();
