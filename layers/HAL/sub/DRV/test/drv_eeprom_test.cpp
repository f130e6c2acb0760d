// drv_eeprom_test.cpp - the EEPROM image: defaults, the stored record's
// byte layout and the calibration write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "drv_eeprom.h"
#include "drv_eeprom_local.h"
#include "drv_misc.h"
#include "drv_firmware_testing.h"
#include "ibb_corr.h"
#include "ibb_params.h"
#include "lib_time.h"

namespace {

using drv_test::RunInFirmware;

// Sets every byte, reserved ones included. Tests use 0x55 for buffers about to be filled, so that
// a byte the driver leaves out differs from the expected data.
DRV_EEPROM_CORR_DATA Filled(std::uint8_t byte) {
  DRV_EEPROM_CORR_DATA data;
  std::memset(&data, byte, sizeof(data));
  return data;
}

// Compares the encoded bytes instead of the structs, so padding the compiler may insert has no
// influence while the reserved bytes still count.
bool SameCorrData(const DRV_EEPROM_CORR_DATA& a, const DRV_EEPROM_CORR_DATA& b) {
  return drv_EepromEncodeCorrData(a) == drv_EepromEncodeCorrData(b);
}

// Correction data with a distinct value in every field.
DRV_EEPROM_CORR_DATA Distinct() {
  // Starts from zero so that the reserved bytes have a known value. The table number k shifts the
  // points and offsets, which makes swapped tables visible; the points run from -60 to 63 and fit
  // a signed byte.
  DRV_EEPROM_CORR_DATA data = Filled(0);
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 121; ++i) data.freqResp[k].point[i] = static_cast<std::int8_t>(i - 60 + k);
    data.freqResp[k].offset = static_cast<std::int16_t>(-300 - k);  // 0xFED4 - k
  }
  data.ifGainCorrA = -7;
  data.ifGainCorrB = 9;
  for (int k = 0; k < 15; ++k) {
    data.temperature[k].temperature = static_cast<std::int16_t>(1000 + 100 * k);
    data.temperature[k].correction = static_cast<std::int8_t>(-k);
  }
  return data;
}

// Converts a calendar date to the library's fields, with years from 1900 and months from 0: June
// 2002 becomes 102 and 5. Weekday and day of the year stay 0, so values read back for them must
// have been calculated.
LIB_DATE_TIME Date(int year, int month, int day, int hour, int minute, int second) {
  LIB_DATE_TIME date{};
  date.year = static_cast<std::int16_t>(year - 1900);
  date.month = static_cast<std::int8_t>(month - 1);
  date.day = static_cast<std::int8_t>(day);
  date.hour = static_cast<std::int8_t>(hour);
  date.minute = static_cast<std::int8_t>(minute);
  date.second = static_cast<std::int8_t>(second);
  return date;
}

TEST(EepromImage, AFreshStartHoldsTheDefaults) {
  // Must come before Init, so that a calibration written by an earlier test in the same process is
  // not picked up.
  drv_EepromForget();
  DRV_EepromInit();
  EXPECT_STREQ(DRV_EepromGetDeviceName(), "Unknown");
  EXPECT_EQ(DRV_EepromIsTgAvailable(), 1);
  EXPECT_EQ(DRV_EepromIsCalibrated(), 0);
  EXPECT_EQ(DRV_EepromGetCalWordA(), 2048);
  EXPECT_EQ(DRV_EepromGetCalWordB(), 0);
  EXPECT_EQ(DRV_EepromIsCorrEnabled(), 0);
  LIB_DATE_TIME date;
  // Filled with a pattern so that a field the getter forgets to write does not pass as 0.
  std::memset(&date, 0x55, sizeof(date));
  DRV_EepromGetCalDateTime(&date);
  EXPECT_EQ(date.year, 95);
  EXPECT_EQ(date.month, 0);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.hour, 0);
  EXPECT_EQ(date.minute, 0);
  EXPECT_EQ(date.second, 0);
  EXPECT_EQ(date.milliseconds, 0);
  // Weekdays count from Tuesday as 0: 1 January 1995 was a Sunday and therefore reads 5. The day
  // of the year counts from 1.
  EXPECT_EQ(date.weekday, 5);
  EXPECT_EQ(date.dayOfYear, 1);
  EXPECT_EQ(date.daylightSaving, 0);
  DRV_EEPROM_CORR_DATA buffer = Filled(0x55);
  DRV_EepromRegisterCorrData(&buffer);  // filled at once
  EXPECT_TRUE(SameCorrData(buffer, Filled(0)));
  DRV_EEPROM_CORR_DATA copy = Filled(0x55);
  DRV_EepromGetCorrData(&copy);
  EXPECT_TRUE(SameCorrData(copy, Filled(0)));
  // Switching the correction on is refused with the default data, and the flag read afterwards is
  // still 0.
  EXPECT_FALSE(DRV_EepromSetOnOff(1));
  EXPECT_FALSE(DRV_EepromSetOnOff(0));
  EXPECT_EQ(DRV_EepromIsCorrEnabled(), 0);
  EXPECT_EXIT(DRV_EepromRegisterCorrData(nullptr), testing::ExitedWithCode(1), "pCorrData != NULL");
  EXPECT_EXIT(DRV_EepromGetCalDateTime(nullptr), testing::ExitedWithCode(1), "pTime != NULL");
}

TEST(EepromRecord, TheDefaultStoreRecordIsVersionThreeAndFiveHundredSeventySixBytes) {
  const auto bytes =
      drv_EepromEncodeStoreRecord(DRV_EEPROM_CAL_VERSION, drv_EepromDefaultCalRecord());
  // Four bytes of version and 576 of record make 580. The array starts as zeros, so every byte not
  // named below, reserved ones included, must be stored as 0.
  std::array<std::uint8_t, 580> expected{};
  expected[0] = 3;         // version, little-endian
  expected[4 + 0] = 0x01;  // date 0x07CB0101: day 1, month 1, year 1995
  expected[4 + 1] = 0x01;
  expected[4 + 2] = 0xCB;
  expected[4 + 3] = 0x07;
  expected[4 + 10] = 0x00;  // word A 2048
  expected[4 + 11] = 0x08;
  EXPECT_EQ(bytes, expected);
}

// Fixes the stored layout byte by byte, since a moved field would make existing records
// unreadable. The 14 bytes of header are followed by 498 bytes of tables and gain corrections, 60
// bytes of temperatures, the enable flag at 572 and three reserved bytes.
TEST(EepromRecord, EveryFieldLandsAtItsOffsetLittleEndian) {
  DRV_EEPROM_CAL_RECORD record = drv_EepromDefaultCalRecord();
  record.date = 0x07D20603;  // 2002-06-03
  record.time = 0x000A1C2B;  // 10:28:43
  record.calibrated = 1;
  record.calWordA = 0x1234;
  record.calWordB = 0xABCD;
  record.corrData = Distinct();
  // The reserved bytes get values too, to show that they are carried into the record and not
  // replaced by 0.
  record.corrData.freqResp[2].reserved = 0x77;
  record.corrData.temperature[14].reserved = 0x66;
  record.corrEnabled = 1;
  record.reserved2[2] = 0x99;
  const auto b = drv_EepromEncodeCalRecord(record);
  // Stops the test on a wrong size, because the lines below index up to byte 575.
  ASSERT_EQ(b.size(), 576u);
  EXPECT_EQ((std::array<std::uint8_t, 4>{b[0], b[1], b[2], b[3]}),
            (std::array<std::uint8_t, 4>{0x03, 0x06, 0xD2, 0x07}));
  EXPECT_EQ((std::array<std::uint8_t, 4>{b[4], b[5], b[6], b[7]}),
            (std::array<std::uint8_t, 4>{0x2B, 0x1C, 0x0A, 0x00}));
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(b[9], 0);
  EXPECT_EQ(b[10], 0x34);
  EXPECT_EQ(b[11], 0x12);
  EXPECT_EQ(b[12], 0xCD);
  EXPECT_EQ(b[13], 0xAB);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "table " << k);
    // A table takes 124 bytes: 121 points, one reserved byte and a 16-bit offset. Table 2 thus
    // starts at 14 + 248 = 262.
    const int table = 14 + 124 * k;
    EXPECT_EQ(static_cast<std::int8_t>(b[table + 0]), -60 + k);
    EXPECT_EQ(static_cast<std::int8_t>(b[table + 120]), 60 + k);
    // Taken as unsigned so that the two bytes can be split off: -300 is 0xFED4, stored as 0xD4 and
    // then 0xFE.
    const auto offset = static_cast<std::uint16_t>(-300 - k);
    EXPECT_EQ(b[table + 122], offset & 0xFF);
    EXPECT_EQ(b[table + 123], offset >> 8);
  }
  EXPECT_EQ(b[14 + 124 * 2 + 121], 0x77);
  EXPECT_EQ(static_cast<std::int8_t>(b[14 + 496]), -7);
  EXPECT_EQ(b[14 + 497], 9);
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(testing::Message() << "temperature " << k);
    // An entry takes 4 bytes: a 16-bit temperature, the correction and a reserved byte. The last
    // one starts at 568 and ends just before the enable flag at 572.
    const int entry = 14 + 498 + 4 * k;
    EXPECT_EQ(b[entry] | (b[entry + 1] << 8), 1000 + 100 * k);
    EXPECT_EQ(static_cast<std::int8_t>(b[entry + 2]), -k);
  }
  EXPECT_EQ(b[14 + 498 + 4 * 14 + 3], 0x66);  // the last byte of the correction data
  EXPECT_EQ(b[572], 1);
  EXPECT_EQ(b[575], 0x99);
  const auto store = drv_EepromEncodeStoreRecord(DRV_EEPROM_CAL_VERSION, record);
  // The store record is the version word followed by the unchanged calibration record.
  EXPECT_TRUE(std::equal(b.begin(), b.end(), store.begin() + 4));
}

// Tries the same write in three modes. The results are kept in locals and compared after the
// firmware run; they start with values that would fail, so a run that never reached the calls
// cannot pass.
TEST(EepromWrite, IsRefusedOutsideTheFrontEndModeAndTakesEffectAtOnceInIt) {
  const DRV_EEPROM_CORR_DATA newData = Distinct();
  DRV_EEPROM_CORR_DATA laterData = Filled(0);
  laterData.freqResp[3].point[7] = 42;
  const LIB_DATE_TIME when = Date(2002, 6, 3, 10, 28, 43);
  bool inOff = true;
  bool inPowerSensor = true;
  bool inFrontEnd = false;
  bool unchangedWhenRefused = false;
  bool copyAfterWrite = false;
  bool bufferAfterLaterWrite = false;
  std::uint8_t calibrated = 0;
  std::uint16_t wordA = 0;
  std::uint16_t wordB = 0;
  std::uint8_t corrEnabled = 0;
  float ifGainDbAfter = 0.0f;
  LIB_DATE_TIME readBack{};
  // Has to precede the firmware start, as the start-up code reads the image and registers buffers
  // with it.
  drv_EepromForget();  // what a new program's EEPROM holds: the defaults
  RunInFirmware([&] {
    // The level correction registered its buffer at start-up; with IF gain
    // index 1 it reads correction A from it.
    IBB_SetIfGainIndex(1);
    inOff = DRV_EepromWriteCalibration(&when, 1, 1, 2, &newData, 1);
    DRV_SetMeasMode(DRV_MEAS_MODE_POWER_SENSOR);
    inPowerSensor = DRV_EepromWriteCalibration(&when, 1, 1, 2, &newData, 1);
    // Taken after both refused writes, so one comparison covers the two of them.
    DRV_EEPROM_CORR_DATA copy = Filled(0x55);
    DRV_EepromGetCorrData(&copy);
    unchangedWhenRefused = SameCorrData(copy, Filled(0)) && (IBB_GetIfGainCorrection() == 0.0f) &&
                           (DRV_EepromIsCalibrated() == 0) && (DRV_EepromGetCalWordA() == 2048) &&
                           (DRV_EepromIsCorrEnabled() == 0);
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    inFrontEnd = DRV_EepromWriteCalibration(&when, 1, 0x1234, 0xABCD, &newData, 1);
    // Read without registering anything again: the write itself must refresh the buffer that the
    // level correction handed over at start-up.
    ifGainDbAfter = IBB_GetIfGainCorrection();
    DRV_EepromGetCorrData(&copy);
    copyAfterWrite = SameCorrData(copy, newData);
    calibrated = DRV_EepromIsCalibrated();
    wordA = DRV_EepromGetCalWordA();
    wordB = DRV_EepromGetCalWordB();
    corrEnabled = DRV_EepromIsCorrEnabled();
    DRV_EepromGetCalDateTime(&readBack);
    // A buffer registered later is refilled by the next write.
    DRV_EEPROM_CORR_DATA buffer = Filled(0x55);
    DRV_EepromRegisterCorrData(&buffer);
    // Comes after the other values have been read out, because it overwrites the flags and words
    // with 0. Only point 7 of table 3 is set in this data, so a stale buffer would not match.
    DRV_EepromWriteCalibration(&when, 0, 0, 0, &laterData, 0);
    bufferAfterLaterWrite = SameCorrData(buffer, laterData);
  });
  EXPECT_FALSE(inOff);
  EXPECT_FALSE(inPowerSensor);
  EXPECT_TRUE(unchangedWhenRefused);
  EXPECT_TRUE(inFrontEnd);
  // Correction A is -7, which at 0.05 dB a step gives -0.35 dB.
  EXPECT_NEAR(ifGainDbAfter, -7 * 0.05, 0.001);  // correction A in 0.05 dB steps
  EXPECT_TRUE(copyAfterWrite);
  EXPECT_EQ(calibrated, 1);
  EXPECT_EQ(wordA, 0x1234);
  EXPECT_EQ(wordB, 0xABCD);
  EXPECT_EQ(corrEnabled, 1);
  EXPECT_TRUE(bufferAfterLaterWrite);
  EXPECT_EQ(readBack.year, 102);
  EXPECT_EQ(readBack.month, 5);
  EXPECT_EQ(readBack.day, 3);
  EXPECT_EQ(readBack.hour, 10);
  EXPECT_EQ(readBack.minute, 28);
  EXPECT_EQ(readBack.second, 43);
  EXPECT_EXIT(DRV_EepromWriteCalibration(nullptr, 1, 0, 0, &newData, 0), testing::ExitedWithCode(1),
              "pDateTime != NULL");
  EXPECT_EXIT(DRV_EepromWriteCalibration(&when, 1, 0, 0, nullptr, 0), testing::ExitedWithCode(1),
              "pCorrData != NULL");
}

// The input carries no weekday or day of the year, so the driver has to work them out. The
// expected values cover a leap year's last day, 366, and 3 June 2002, which is 31 + 28 + 31 + 30 +
// 31 + 3 = 154.
TEST(EepromWrite, TheCalibrationDateReadsBackWithTheCalendarsWeekdayAndDayOfYear) {
  struct Case {
    LIB_DATE_TIME date;
    std::int8_t weekday;
    std::int16_t dayOfYear;
  };
  const Case kCases[] = {
      {Date(1995, 1, 1, 0, 0, 0), 5, 1},
      {Date(1996, 12, 31, 23, 59, 59), 0, 366},  // a leap year
      {Date(2002, 6, 3, 10, 28, 43), 6, 154},
      {Date(1990, 3, 1, 12, 0, 0), 2, 60},  // before the calendar's first year
  };
  std::vector<LIB_DATE_TIME> readBacks;
  RunInFirmware([&] {
    // Without this mode the writes would be refused and the loop would read back an older date.
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    const DRV_EEPROM_CORR_DATA data = Filled(0);
    for (const Case& c : kCases) {
      DRV_EepromWriteCalibration(&c.date, 1, 0, 0, &data, 0);
      LIB_DATE_TIME readBack{};
      DRV_EepromGetCalDateTime(&readBack);
      readBacks.push_back(readBack);
    }
  });
  // Must hold before the loop below, which indexes both lists in step.
  ASSERT_EQ(readBacks.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const LIB_DATE_TIME& want = kCases[i].date;
    const LIB_DATE_TIME& got = readBacks[i];
    SCOPED_TRACE(testing::Message() << "year " << want.year + 1900);
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.weekday, kCases[i].weekday);
    EXPECT_EQ(got.dayOfYear, kCases[i].dayOfYear);
    // From 1995 on the calendar library gives the same fields.
    LIB_TIME t{};
    // A nonzero result means the library cannot represent the date, as with 1990. That case then
    // rests on the values written in the table alone.
    if (LIB_DateToTime("", 0, &want, &t) == 0) {
      LIB_DATE_TIME lib{};
      LIB_TimeToDate(t, &lib);
      EXPECT_EQ(got.weekday, lib.weekday);
      EXPECT_EQ(got.dayOfYear, lib.dayOfYear);
    }
  }
}

}  // namespace
