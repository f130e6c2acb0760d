// lib_crc.cpp - CRC-16/ARC, bit by bit.
//
// Computed without a table: it runs only over the calibration images, so
// the 512 bytes a table would take buy nothing.
#include "lib_crc.h"

#include <cstdint>

#include "idb.h"

std::uint16_t LIB_Crc16(const void* pData, std::uint16_t length) {
  const auto* pByte = static_cast<const std::uint8_t*>(pData);
  IDB_ASSERT_MSG(pByte != nullptr, "pByte != NULL");
  std::uint16_t crc = 0;
  for (std::uint16_t i = 0; i < length; ++i) {
    crc ^= pByte[i];
    for (int bit = 0; bit < 8; ++bit) {
      // Bytes enter least significant bit first, so the register shifts right.
      crc = (crc & 1u) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}
