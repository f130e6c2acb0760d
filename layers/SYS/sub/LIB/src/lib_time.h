// lib_time.h - the firmware's time value and calendar.
//
// The system time counts seconds from 1995-01-01 00:00. A LIB_TIME is a
// signed time kept as magnitude and sign; every arithmetic result is
// normalised (milliseconds below 1000, zero never negative), and every
// operation asserts "t.milliseconds < 1000" for the times it is given.
#pragma once

#include <cstdint>
#include <ctime>

#include "krn.h"

struct LIB_TIME {
  std::uint32_t seconds;
  std::uint16_t milliseconds;
  std::uint8_t negative;  // 1 = negative
};

// Broken-down date and time.
struct LIB_DATE_TIME {
  std::int16_t milliseconds;
  std::int8_t second;
  std::int8_t minute;
  std::int8_t hour;
  std::int8_t day;             // day of month, 1 to 31
  std::int8_t month;           // 0 to 11
  std::int8_t weekday;         // 0 to 6; LIB_TimeToDate gives 5 for 1995-01-01
  std::int16_t year;           // years since 1900 (95 = 1995)
  std::int16_t dayOfYear;      // 1 for the first of January
  std::int8_t daylightSaving;  // carried, not used
};

// The calendar's leap-year rule: a year y since 1900 is a leap year when y
// is divisible by 4 and is not 200 (2100 is a common year).
bool LIB_IsLeapYear(int year);

// A non-negative time; whole seconds in `milliseconds` are carried.
LIB_TIME LIB_TimeMake(std::uint32_t seconds, std::uint16_t milliseconds);

// The clock's calendar time (CTI_GetTime) / sets it (CTI_SetTime).
void LIB_GetSystemTime(LIB_TIME* pTime);
void LIB_SetSystemTime(LIB_TIME time);

std::uint32_t LIB_TimeGetSeconds(LIB_TIME t);

// True when seconds + milliseconds < 2148131.
bool LIB_TimeToMillisecondsPossible(LIB_TIME t);
// seconds x 1000 + milliseconds; asserts LIB_TimeToMillisecondsPossible.
std::uint32_t LIB_TimeToMilliseconds(LIB_TIME t);

// t1 + t2, t1 - t2 (both signed) and |t1 - t2|.
LIB_TIME LIB_TimeAdd(LIB_TIME t1, LIB_TIME t2);
LIB_TIME LIB_TimeSub(LIB_TIME t1, LIB_TIME t2);
LIB_TIME LIB_TimeAbsDiff(LIB_TIME t1, LIB_TIME t2);
// t + milliseconds; the time's milliseconds and the added ones together
// must not exceed 65535.
LIB_TIME LIB_TimeAddMilliseconds(LIB_TIME t, std::uint16_t milliseconds);

// -1, 0 or 1 by signed value.
int LIB_TimeCompare(LIB_TIME t1, LIB_TIME t2);

// Kernel ticks from the clock's elapsed time until `deadline`: 0 when it
// is reached, else the milliseconds left x 50 / 1000, at least 1.
UNSIGNED LIB_TimeTicksUntil(LIB_TIME deadline);

// Calendar fields of a time; the date's milliseconds field is left as it
// is. The fields are range-checked afterwards.
void LIB_TimeToDate(LIB_TIME t, LIB_DATE_TIME* pDate);

// The host's broken-down local time as a date: milliseconds 0, a leap
// second read as second 59, daylight saving 1 or 0.
LIB_DATE_TIME LIB_HostDateTime(const std::tm& local);

// The time of a date. A date field out of range is fatal (the message
// names `pSourcePath` and `line`). Returns 1 for a year before 1995 or a
// time past the 32-bit seconds, else 0 with *pTime set.
int LIB_DateToTime(const char* pSourcePath, int line, const LIB_DATE_TIME* pDate, LIB_TIME* pTime);
