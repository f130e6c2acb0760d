// drv_eeprom.cpp - the EEPROM image: defaults, the field getters and the
// calibration write.
//
// The image is a module static in memory that is zero at start, so its
// marker is missing and the defaults are loaded at every start. Only one
// firmware thread runs at a time; a calibration write and the level
// correction's use of the registered buffer therefore never overlap.
#include <array>
#include <cstddef>
#include <cstring>

#include "drv_eeprom.h"
#include "drv_eeprom_local.h"
#include "drv_misc.h"
#include "idb.h"

namespace {

constexpr std::uint32_t kMarker = 0xA5A5A5A5;
constexpr char kDefaultDeviceName[] = "Unknown";
constexpr int kYearBase = 1900;
constexpr int kFirstYear = 95;  // the calendar's first year (1995), years since 1900
constexpr int kWeekdayOfFirstDay = 5;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct EepromImage {
  std::uint8_t enabled;
  std::uint8_t tgAvailable;
  std::uint8_t everEnabled;
  DRV_EEPROM_CORR_DATA* pCorrBuffer;  // registered by the level correction
  std::uint32_t marker;
  DRV_EEPROM_CAL_RECORD calRecord;
  char deviceName[DRV_EEPROM_DEVICE_NAME_SIZE + 1];  // always terminated
};

EepromImage sEeprom{};

void eeprom_LoadDefaults() {
  sEeprom.tgAvailable = 1;
  sEeprom.calRecord = drv_EepromDefaultCalRecord();
  std::memset(sEeprom.deviceName, 0, sizeof(sEeprom.deviceName));
  std::strncpy(sEeprom.deviceName, kDefaultDeviceName, DRV_EEPROM_DEVICE_NAME_SIZE);
  sEeprom.marker = kMarker;
}

int eeprom_MonthDays(int year, int month) {
  return ((month == 1) && LIB_IsLeapYear(year)) ? 29 : kMonthDays[month];
}

int eeprom_YearDays(int year) { return LIB_IsLeapYear(year) ? 366 : 365; }

// Day of the year (1 for the first of January) of a date with month 0-11
// and year since 1900; months outside 0-11 count no days before them.
int eeprom_DayOfYear(int year, int month, int day) {
  int dayOfYear = day;
  for (int m = 0; (m < month) && (m < 12); ++m) dayOfYear += eeprom_MonthDays(year, m);
  return dayOfYear;
}

// Weekday (0 to 6) of a date, counted from 1995-01-01, a weekday 5, in
// either direction.
int eeprom_Weekday(int year, int dayOfYear) {
  int days = dayOfYear - 1;
  for (int y = kFirstYear; y < year; ++y) days += eeprom_YearDays(y);
  for (int y = year; y < kFirstYear; ++y) days -= eeprom_YearDays(y);
  return ((days + kWeekdayOfFirstDay) % 7 + 7) % 7;
}

// The store step: the image in RAM is the record; nothing else keeps it.
bool eeprom_Store(const std::uint8_t* calData, std::size_t /*size*/) {
  IDB_ASSERT(calData != NULL);
  return true;
}

void eeprom_FillCorrBuffer() {
  if (sEeprom.pCorrBuffer != nullptr) *sEeprom.pCorrBuffer = sEeprom.calRecord.corrData;
}

}  // namespace

void DRV_EepromInit() {
  sEeprom.enabled = 0;
  sEeprom.everEnabled = 0;
  sEeprom.pCorrBuffer = nullptr;
  if (sEeprom.marker != kMarker) eeprom_LoadDefaults();
}

void drv_EepromForget() { sEeprom.marker = 0; }

void DRV_EepromEnable(std::uint8_t on) {
  if (on) {
    if (sEeprom.enabled) return;
    sEeprom.enabled = 1;
    sEeprom.everEnabled = 1;
  } else {
    sEeprom.enabled = 0;
  }
}

const char* DRV_EepromGetDeviceName() { return sEeprom.deviceName; }

std::uint8_t DRV_EepromIsTgAvailable() { return sEeprom.tgAvailable; }

void drv_EepromSetTgAvailable(std::uint8_t available) { sEeprom.tgAvailable = available; }

void DRV_EepromGetCalDateTime(LIB_DATE_TIME* pTime) {
  IDB_ASSERT(pTime != NULL);
  const std::uint32_t date = sEeprom.calRecord.date;
  const std::uint32_t time = sEeprom.calRecord.time;
  const int year = static_cast<int>(date >> 16) - kYearBase;
  const int month = static_cast<int>((date >> 8) & 0xFFu) - 1;
  const int day = static_cast<int>(date & 0xFFu);
  const int dayOfYear = eeprom_DayOfYear(year, month, day);
  pTime->milliseconds = 0;
  pTime->second = static_cast<std::int8_t>(time & 0xFFu);
  pTime->minute = static_cast<std::int8_t>((time >> 8) & 0xFFu);
  pTime->hour = static_cast<std::int8_t>((time >> 16) & 0xFFu);
  pTime->day = static_cast<std::int8_t>(day);
  pTime->month = static_cast<std::int8_t>(month);
  pTime->weekday = static_cast<std::int8_t>(eeprom_Weekday(year, dayOfYear));
  pTime->year = static_cast<std::int16_t>(year);
  pTime->dayOfYear = static_cast<std::int16_t>(dayOfYear);
  pTime->daylightSaving = 0;
}

std::uint8_t DRV_EepromIsCalibrated() { return sEeprom.calRecord.calibrated; }
std::uint16_t DRV_EepromGetCalWordA() { return sEeprom.calRecord.calWordA; }
std::uint16_t DRV_EepromGetCalWordB() { return sEeprom.calRecord.calWordB; }
std::uint8_t DRV_EepromIsCorrEnabled() { return sEeprom.calRecord.corrEnabled; }

void DRV_EepromRegisterCorrData(DRV_EEPROM_CORR_DATA* pCorrData) {
  IDB_ASSERT(pCorrData != NULL);
  sEeprom.pCorrBuffer = pCorrData;
  eeprom_FillCorrBuffer();
}

void DRV_EepromGetCorrData(DRV_EEPROM_CORR_DATA* pCorrData) {
  IDB_ASSERT(pCorrData != NULL);
  *pCorrData = sEeprom.calRecord.corrData;
}

bool DRV_EepromSetOnOff(std::uint8_t /*on*/) { return false; }

bool DRV_EepromWriteCalibration(const LIB_DATE_TIME* pDateTime, std::uint8_t calibrated,
                                std::uint16_t calWordA, std::uint16_t calWordB,
                                const DRV_EEPROM_CORR_DATA* pCorrData, std::uint8_t corrEnabled) {
  IDB_ASSERT(pDateTime != NULL);
  IDB_ASSERT(pCorrData != NULL);
  if (DRV_GetMeasMode() != DRV_MEAS_MODE_FRONTEND) return false;
  DRV_EEPROM_CAL_RECORD& record = sEeprom.calRecord;
  // Each field keeps to its own bits of the date and time words.
  const auto year = static_cast<std::uint32_t>(pDateTime->year + kYearBase) & 0xFFFFu;
  const auto month = static_cast<std::uint32_t>(pDateTime->month + 1) & 0xFFu;
  const auto day = static_cast<std::uint32_t>(pDateTime->day) & 0xFFu;
  record.date = (year << 16) | (month << 8) | day;
  const auto hour = static_cast<std::uint32_t>(pDateTime->hour) & 0xFFu;
  const auto minute = static_cast<std::uint32_t>(pDateTime->minute) & 0xFFu;
  const auto second = static_cast<std::uint32_t>(pDateTime->second) & 0xFFu;
  record.time = (hour << 16) | (minute << 8) | second;
  record.calibrated = calibrated;
  record.calWordA = calWordA;
  record.calWordB = calWordB;
  // The tables' values; their reserved bytes stay as they are.
  DRV_EEPROM_CORR_DATA& corr = record.corrData;
  for (std::size_t k = 0; k < std::size(corr.freqResp); ++k) {
    std::memcpy(corr.freqResp[k].point, pCorrData->freqResp[k].point,
                sizeof(corr.freqResp[k].point));
    corr.freqResp[k].offset = pCorrData->freqResp[k].offset;
  }
  corr.ifGainCorrA = pCorrData->ifGainCorrA;
  corr.ifGainCorrB = pCorrData->ifGainCorrB;
  for (std::size_t k = 0; k < std::size(corr.temperature); ++k) {
    corr.temperature[k].temperature = pCorrData->temperature[k].temperature;
    corr.temperature[k].correction = pCorrData->temperature[k].correction;
  }
  record.corrEnabled = corrEnabled;
  const std::array<std::uint8_t, DRV_EEPROM_STORE_RECORD_SIZE> calData =
      drv_EepromEncodeStoreRecord(DRV_EEPROM_CAL_VERSION, record);
  const bool stored = eeprom_Store(calData.data(), calData.size());
  if (stored) eeprom_FillCorrBuffer();
  return stored;
}
