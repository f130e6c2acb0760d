// isc_clock.cpp - the firmware's clock field by field, and dates and times
// as texts in the user's date format.
//
// The setters change the firmware's system time (the simulated board's
// clock), never the host's.
#include <array>
#include <cstdio>

#include "idb.h"
#include "isc_local.h"
#include "itt.h"

namespace {

constexpr int kYearBase = 1900;
constexpr int kFirstYear = 1995;
constexpr int kLastYear = kYearBase + 8099;

// Month lengths of common and leap years (2100 is a common year).
constexpr std::array<std::uint8_t, 12> kCommonYear = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<std::uint8_t, 12> kLeapYear = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// month 0 to 11, year since 1900.
int isc_MonthLength(int year, int month) {
  return LIB_IsLeapYear(year) ? kLeapYear[month] : kCommonYear[month];
}

LIB_DATE_TIME isc_Now() {
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  LIB_DATE_TIME date{};
  LIB_TimeToDate(now, &date);
  return date;
}

// Sets the clock to the date with its milliseconds 0: 0, or 1 when the
// date cannot be converted.
std::uint8_t isc_SetDate(LIB_DATE_TIME date) {
  date.milliseconds = 0;
  LIB_TIME time{};
  if (LIB_DateToTime(__FILE__, __LINE__, &date, &time) != 0) return 1;
  LIB_SetSystemTime(time);
  return 0;
}

const char* isc_DateFormat() {
  const std::uint32_t format = ISC_GetDateFormat();
  IDB_ASSERT_MSG(format < ISC_DATE_FORMAT_MAX, "illegal date format");
  return format == 0 ? "%d/%m/%Y" : "%m/%d/%Y";
}

// A date or time field bounded to its printed width (two digits, or four
// for the year), so that the texts always fit their fixed sizes.
unsigned isc_Field(int value, unsigned limit = 100) { return static_cast<unsigned>(value) % limit; }

// Day and month in the order of the date format.
std::array<unsigned, 2> isc_DateOrder(const LIB_DATE_TIME& date) {
  const std::uint32_t format = ISC_GetDateFormat();
  IDB_ASSERT_MSG(format < ISC_DATE_FORMAT_MAX, "illegal date format");
  const unsigned day = isc_Field(date.day);
  const unsigned month = isc_Field(date.month + 1);
  return format == 0 ? std::array<unsigned, 2>{day, month} : std::array<unsigned, 2>{month, day};
}

}  // namespace

std::uint32_t ISC_GetYear() { return static_cast<std::uint32_t>(isc_Now().year + kYearBase); }
std::uint32_t ISC_GetMonth() { return static_cast<std::uint32_t>(isc_Now().month + 1); }
std::uint32_t ISC_GetDay() { return static_cast<std::uint32_t>(isc_Now().day); }
std::uint32_t ISC_GetHour() { return static_cast<std::uint32_t>(isc_Now().hour); }
std::uint32_t ISC_GetMinute() { return static_cast<std::uint32_t>(isc_Now().minute); }
std::uint32_t ISC_GetSecond() { return static_cast<std::uint32_t>(isc_Now().second); }

// A field outside its range is refused here: the values may come from the
// remote-control link, and the date conversion treats such a field as a
// programming error.
std::uint8_t ISC_SetYear(std::uint32_t year) {
  if (year < static_cast<std::uint32_t>(kFirstYear) || year > static_cast<std::uint32_t>(kLastYear)) {
    return 1;
  }
  LIB_DATE_TIME date = isc_Now();
  date.year = static_cast<std::int16_t>(static_cast<int>(year) - kYearBase);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetMonth(std::uint32_t month) {
  if (month < 1 || month > 12) return 1;
  LIB_DATE_TIME date = isc_Now();
  date.month = static_cast<std::int8_t>(month - 1);
  const int length = isc_MonthLength(date.year, date.month);
  if (date.day > length) date.day = static_cast<std::int8_t>(length);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetDay(std::uint32_t day) {
  if (day < 1) return 1;
  LIB_DATE_TIME date = isc_Now();
  const auto length = static_cast<std::uint32_t>(isc_MonthLength(date.year, date.month));
  date.day = static_cast<std::int8_t>(day > length ? length : day);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetHour(std::uint32_t hour) {
  if (hour > 23) return 1;
  LIB_DATE_TIME date = isc_Now();
  date.hour = static_cast<std::int8_t>(hour);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetMinute(std::uint32_t minute) {
  if (minute > 59) return 1;
  LIB_DATE_TIME date = isc_Now();
  date.minute = static_cast<std::int8_t>(minute);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetSecond(std::uint32_t second) {
  if (second > 59) return 1;
  LIB_DATE_TIME date = isc_Now();
  date.second = static_cast<std::int8_t>(second);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetDate(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  if (year < static_cast<std::uint32_t>(kFirstYear) || year > static_cast<std::uint32_t>(kLastYear) ||
      month < 1 || month > 12 || day < 1) {
    return 1;
  }
  LIB_DATE_TIME date = isc_Now();
  date.year = static_cast<std::int16_t>(static_cast<int>(year) - kYearBase);
  date.month = static_cast<std::int8_t>(month - 1);
  if (day > static_cast<std::uint32_t>(isc_MonthLength(date.year, date.month))) return 1;
  date.day = static_cast<std::int8_t>(day);
  return isc_SetDate(date);
}

std::uint8_t ISC_SetTimeOfDay(std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  if (hour > 23 || minute > 59 || second > 59) return 1;
  LIB_DATE_TIME date = isc_Now();
  date.hour = static_cast<std::int8_t>(hour);
  date.minute = static_cast<std::int8_t>(minute);
  date.second = static_cast<std::int8_t>(second);
  return isc_SetDate(date);
}

std::size_t ISC_FormatDate(char* pBuffer, std::size_t size, const LIB_DATE_TIME* pDate) {
  IDB_ASSERT_MSG(pBuffer != NULL, "pString != NULL");
  return ITT_FormatTime(pBuffer, size, isc_DateFormat(), pDate);
}

void ISC_GetDateText(char* pString) {
  IDB_ASSERT(pString != NULL);
  const LIB_DATE_TIME now = isc_Now();
  const std::array<unsigned, 2> order = isc_DateOrder(now);
  std::snprintf(pString, ISC_DATE_TEXT_SIZE, "%02u/%02u/%04u", order[0], order[1],
                isc_Field(now.year + kYearBase, 10000));
}

void ISC_GetTimeText(char* pString) {
  IDB_ASSERT(pString != NULL);
  const LIB_DATE_TIME now = isc_Now();
  std::snprintf(pString, ISC_TIME_TEXT_SIZE, "%02u:%02u:%02u", isc_Field(now.hour),
                isc_Field(now.minute), isc_Field(now.second));
}

void ISC_FormatDateTime(char* pString, LIB_TIME time) {
  IDB_ASSERT(pString != NULL);
  LIB_DATE_TIME date{};
  LIB_TimeToDate(time, &date);
  const std::array<unsigned, 2> order = isc_DateOrder(date);
  std::snprintf(pString, ISC_DATE_TIME_TEXT_SIZE, "%02u/%02u/%04u %02u:%02u:%02u", order[0],
                order[1], isc_Field(date.year + kYearBase, 10000), isc_Field(date.hour),
                isc_Field(date.minute), isc_Field(date.second));
}
