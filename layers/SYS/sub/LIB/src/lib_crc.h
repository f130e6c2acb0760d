// lib_crc.h - the CRC-16 that protects the calibration flash copies.
#pragma once

#include <cstdint>

// CRC-16/ARC of length bytes: reflected polynomial 0xA001, initial value 0,
// no final XOR. The length is a 16-bit count.
std::uint16_t LIB_Crc16(const void* pData, std::uint16_t length);
