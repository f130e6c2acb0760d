// Tests of the CRC-16.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "lib_crc.h"
#include "lib_testing.h"

namespace {

TEST(LibCrc16, CheckValuesOfCrc16Arc) {
  EXPECT_EQ(LIB_Crc16("123456789", 9), 0xBB3D);
  EXPECT_EQ(LIB_Crc16("A", 1), 0x30C0);
  const std::uint8_t zero = 0;
  EXPECT_EQ(LIB_Crc16(&zero, 1), 0x0000);
  // No bytes leave the CRC at its start value of 0, though the pointer is valid.
  EXPECT_EQ(LIB_Crc16("123456789", 0), 0x0000);
}

TEST(LibCrc16, LengthIsASixteenBitCount) {
  std::vector<std::uint8_t> data(65537, 0x5A);
  data[0] = '1';
  const std::size_t length = data.size();
  // The cast reduces 65537 to 1, so both calls cover only data[0].
  EXPECT_EQ(LIB_Crc16(data.data(), static_cast<std::uint16_t>(length)), LIB_Crc16(data.data(), 1));
  // 65535 is the largest count; dropping its last byte must change the result.
  EXPECT_NE(LIB_Crc16(data.data(), 65535), LIB_Crc16(data.data(), 65534));
}

TEST(LibCrc16, RefusesNoData) {
  EXPECT_ASSERTION(LIB_Crc16(nullptr, 0), "pByte != NULL");
}

}  // namespace
