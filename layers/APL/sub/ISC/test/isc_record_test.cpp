// isc_record_test.cpp - the byte layout of the system setup's persistent
// record and the factory settings' file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "isc_factory.h"
#include "isc_local.h"
#include "test_data_root.h"

namespace {

TEST(IscRecord, IsWrittenAndReadFieldByFieldInItsTwentyFourBytes) {
  isc_INSTRUMENT_RECORD record{};
  for (std::size_t i = 0; i < record.reserved.size(); ++i) {
    // Twelve different values, 0xB0 to 0xBB, so that a shifted or swapped reserved byte shows up.
    record.reserved[i] = static_cast<std::uint8_t>(0xB0 + i);
  }
  record.pinProtection = 1;
  // Five bytes: the four digits and the terminating NUL, which fill the field.
  std::memcpy(record.pinCode.data(), "4711", 5);
  record.continent = CONTINENT_ASIA;
  std::array<std::uint8_t, ISC_INSTRUMENT_RECORD_SIZE> bytes{};
  // A filler that no expected byte uses: a position the encoder skipped would still read 0xEE and
  // fail the comparison, the zero padding included.
  bytes.fill(0xEE);
  isc_EncodeRecord(record, bytes.data());
  // The continent, 2 for ASIA, is written low byte first at offset 20, hence 2, 0, 0, 0.
  constexpr std::array<std::uint8_t, ISC_INSTRUMENT_RECORD_SIZE> kExpected = {
      0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,  // reserved
      1,                                                                       // protection
      '4',  '7',  '1',  '1',  0,                                               // PIN
      0,    0,                                                                 // padding
      2,    0,    0,    0};                                                    // continent
  EXPECT_EQ(bytes, kExpected);
  const isc_INSTRUMENT_RECORD back = isc_DecodeRecord(bytes.data());
  EXPECT_EQ(back.reserved, record.reserved);
  EXPECT_EQ(back.pinProtection, 1);
  EXPECT_STREQ(back.pinCode.data(), "4711");
  EXPECT_EQ(back.continent, CONTINENT_ASIA);
}

TEST(IscRecord, TheDefaultTakesTheFactoryPinAndZeroReservedBytes) {
  krn_testing::TemporaryRoot root("isc");
  // The directory is left without a factory.ini, so the first load finds no file there.
  std::filesystem::create_directories(root.Path() / "FLASH");
  ISC_LoadFactorySettings();
  const isc_INSTRUMENT_RECORD record = isc_DefaultRecord();
  EXPECT_EQ(record.reserved, (std::array<std::uint8_t, 12>{}));
  EXPECT_EQ(record.pinProtection, 0);
  // Compared with the getter and not with a literal, so the test does not depend on which PIN the
  // factory settings supply.
  EXPECT_STREQ(record.pinCode.data(), ISC_GetFactorySetting(ISC_FACTORY_SETTING::PIN_CODE));
  EXPECT_EQ(record.pinCode[4], '\0');
  EXPECT_EQ(record.continent, CONTINENT_WORLD);

  // A value from the file seeds the default record.
  std::ofstream(root.Path() / "FLASH" / "factory.ini") << "pin = 3690\n";
  // The load must be repeated: isc_DefaultRecord takes the PIN from the settings in memory and
  // does not read the file itself.
  ISC_LoadFactorySettings();
  EXPECT_STREQ(isc_DefaultRecord().pinCode.data(), "3690");
}

}  // namespace
