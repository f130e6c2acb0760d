// lib_time.cpp - time arithmetic and the calendar.
//
// A signed time is computed as a signed count of milliseconds (64 bits hold
// every 32-bit seconds value x 1000) and turned back into magnitude and
// sign, which normalises every result.
#include "lib_time.h"

#include <array>
#include <cstdio>

#include "idb.h"
#include "sys_upcalls.h"

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;
// Second 0 of a LIB_TIME is 1 January of this year, 00:00:00, in both conversion directions.
constexpr int kFirstYear = 95;  // years since 1900
// The longest distance LIB_TimeToMilliseconds converts (about 24.8 days).
constexpr std::uint32_t kLongestWaitSeconds = 2148130;
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void lib_CheckTime(const LIB_TIME& t) { IDB_ASSERT(t.milliseconds < 1000); }

// The cast comes before the multiplication, which would wrap in 32 bits from 4294968 seconds on.
// Example: 1 s, 500 ms, negative gives -1500.
std::int64_t lib_ToSignedMilliseconds(const LIB_TIME& t) {
  const std::int64_t magnitude = static_cast<std::int64_t>(t.seconds) * 1000 + t.milliseconds;
  return t.negative != 0 ? -magnitude : magnitude;
}

// Splits the magnitude, not the signed value, so both parts stay non-negative: -1500 gives 1 s,
// 500 ms, negative 1. Zero comes out with the sign cleared.
LIB_TIME lib_FromSignedMilliseconds(std::int64_t value) {
  const std::int64_t magnitude = value < 0 ? -value : value;
  const std::int64_t seconds = magnitude / 1000;
  // The sum of two valid times can need more than 32 bits of seconds.
  IDB_ASSERT(seconds <= UINT32_MAX);
  LIB_TIME t{};
  t.seconds = static_cast<std::uint32_t>(seconds);
  t.milliseconds = static_cast<std::uint16_t>(magnitude % 1000);
  t.negative = value < 0 ? 1 : 0;
  return t;
}

std::uint32_t lib_YearSeconds(int year) {
  return (LIB_IsLeapYear(year) ? 366u : 365u) * kSecondsPerDay;
}

// Months count from 0, so 1 is February; month must be 0 to 11, as it indexes the table directly.
int lib_MonthDays(int year, int month) {
  return (month == 1 && LIB_IsLeapYear(year)) ? 29 : kMonthDays[month];
}

// Year 8099 is the calendar year 9999. The day is held to 1 to 31 whatever the month; pSourcePath
// and line serve just the message.
void lib_CheckDate(const char* pSourcePath, int line, const LIB_DATE_TIME& date) {
  const bool inRange = date.year >= 0 && date.year <= 8099 && date.month >= 0 && date.month <= 11 &&
                       date.day >= 1 && date.day <= 31 && date.hour >= 0 && date.hour <= 23 &&
                       date.minute >= 0 && date.minute <= 59 && date.second >= 0 &&
                       date.second <= 59;
  if (inRange) {
    return;
  }
  std::array<char, IDB_MESSAGE_SIZE> message{};
  std::snprintf(message.data(), message.size(),
                "file: %s, line: %d, y=%d, m=%d, d=%d, h=%d, m=%d, s=%d",
                pSourcePath != nullptr ? pSourcePath : "", line, date.year, date.month, date.day,
                date.hour, date.minute, date.second);
  // Passed through "%s" so that a percent sign in the path is not read as a conversion.
  IDB_FATAL("%s", message.data());
}

}  // namespace

// Years count from 1900, so 200 is 2100, the one century exception within reach: 32-bit seconds
// from 1995 end in 2131. Year 100 (2000) is a leap year.
bool LIB_IsLeapYear(int year) { return (year % 4 == 0) && (year != 200); }

LIB_TIME LIB_TimeMake(std::uint32_t seconds, std::uint16_t milliseconds) {
  const LIB_TIME t{seconds, milliseconds, 0};
  // Leaves room for the carry of up to 65 s: 10 s and 2500 ms become 12 s and 500 ms.
  IDB_ASSERT(t.seconds <= (UINT32_MAX - (t.milliseconds / 1000)));
  return LIB_TIME{t.seconds + t.milliseconds / 1000u,
                  static_cast<std::uint16_t>(t.milliseconds % 1000u), 0};
}

void LIB_GetSystemTime(LIB_TIME* pTime) { CTI_GetTime(pTime); }

void LIB_SetSystemTime(LIB_TIME time) {
  lib_CheckTime(time);
  CTI_SetTime(time);
}

std::uint32_t LIB_TimeGetSeconds(LIB_TIME t) {
  lib_CheckTime(t);
  return t.seconds;
}

bool LIB_TimeToMillisecondsPossible(LIB_TIME t) {
  lib_CheckTime(t);
  return static_cast<std::uint64_t>(t.seconds) + t.milliseconds < 2148131u;
}

std::uint32_t LIB_TimeToMilliseconds(LIB_TIME t) {
  IDB_ASSERT(LIB_TimeToMillisecondsPossible(t));
  return t.seconds * 1000u + t.milliseconds;
}

// Signs take part in the sum: 1 s plus -2.5 s gives 1 s, 500 ms, negative.
LIB_TIME LIB_TimeAdd(LIB_TIME t1, LIB_TIME t2) {
  lib_CheckTime(t1);
  lib_CheckTime(t2);
  return lib_FromSignedMilliseconds(lib_ToSignedMilliseconds(t1) + lib_ToSignedMilliseconds(t2));
}

LIB_TIME LIB_TimeSub(LIB_TIME t1, LIB_TIME t2) {
  lib_CheckTime(t1);
  lib_CheckTime(t2);
  return lib_FromSignedMilliseconds(lib_ToSignedMilliseconds(t1) - lib_ToSignedMilliseconds(t2));
}

LIB_TIME LIB_TimeAbsDiff(LIB_TIME t1, LIB_TIME t2) {
  LIB_TIME difference = LIB_TimeSub(t1, t2);
  const std::uint16_t msecs = difference.milliseconds;
  IDB_ASSERT(msecs < 1000);
  // LIB_TimeSub has already normalised the magnitude, so clearing the sign is enough.
  difference.negative = 0;
  return difference;
}

LIB_TIME LIB_TimeAddMilliseconds(LIB_TIME t, std::uint16_t milliseconds) {
  lib_CheckTime(t);
  const std::uint32_t msecs = static_cast<std::uint32_t>(t.milliseconds) + milliseconds;
  // Limits the increment too: with 999 ms in t, at most 64536 ms can be added.
  IDB_ASSERT(msecs <= UINT16_MAX);
  return lib_FromSignedMilliseconds(lib_ToSignedMilliseconds(t) + milliseconds);
}

// Compares signed counts, so a zero marked negative equals a plain zero.
int LIB_TimeCompare(LIB_TIME t1, LIB_TIME t2) {
  lib_CheckTime(t1);
  lib_CheckTime(t2);
  const std::int64_t a = lib_ToSignedMilliseconds(t1);
  const std::int64_t b = lib_ToSignedMilliseconds(t2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The deadline must be on the clock of CTI_GetElapsedTime. Returns 0 once it is reached, and at
// least 1 before.
UNSIGNED LIB_TimeTicksUntil(LIB_TIME deadline) {
  lib_CheckTime(deadline);
  LIB_TIME now{};
  CTI_GetElapsedTime(&now);
  // Must come before LIB_TimeAbsDiff, which drops the sign: a deadline already past would
  // otherwise be waited for.
  if (LIB_TimeCompare(now, deadline) >= 0) {
    return 0;
  }
  // A deadline taken before the clock was set back can lie farther ahead
  // than milliseconds count; it is waited for as long as they can.
  LIB_TIME distance = LIB_TimeAbsDiff(deadline, now);
  if (!LIB_TimeToMillisecondsPossible(distance)) distance = LIB_TimeMake(kLongestWaitSeconds, 0);
  const std::uint64_t milliseconds = LIB_TimeToMilliseconds(distance);
  // 64 bits: the milliseconds x 50 of a long wait do not fit in 32.
  const std::uint64_t ticks = milliseconds * KRN_TICKS_PER_SECOND / 1000u;
  // The division truncates, so a remainder shorter than one tick would give 0 and look like a
  // deadline reached.
  return ticks == 0 ? 1u : static_cast<UNSIGNED>(ticks);
}

LIB_DATE_TIME LIB_HostDateTime(const std::tm& local) {
  LIB_DATE_TIME date{};
  date.milliseconds = 0;
  date.second = static_cast<std::int8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap second
  date.minute = static_cast<std::int8_t>(local.tm_min);
  date.hour = static_cast<std::int8_t>(local.tm_hour);
  date.day = static_cast<std::int8_t>(local.tm_mday);
  date.month = static_cast<std::int8_t>(local.tm_mon);
  date.weekday = static_cast<std::int8_t>(local.tm_wday);
  date.year = static_cast<std::int16_t>(local.tm_year);
  // tm_yday counts from 0, dayOfYear from 1. Month and year need no shift, as both sides count
  // from 0 and from 1900.
  date.dayOfYear = static_cast<std::int16_t>(local.tm_yday + 1);
  // tm_isdst is negative when the host does not know; that counts as no daylight saving.
  date.daylightSaving = static_cast<std::int8_t>(local.tm_isdst > 0 ? 1 : 0);
  return date;
}

// Takes off whole years, then whole months, and splits what is left. Example: 5097600 s is 59
// days; January and February 1995 use them up, giving month 2, day 1, dayOfYear 60.
void LIB_TimeToDate(LIB_TIME t, LIB_DATE_TIME* pDate) {
  lib_CheckTime(t);
  std::uint32_t seconds = t.seconds;
  std::uint32_t daysBeforeYear = 0;
  int year = kFirstYear;
  while (seconds >= lib_YearSeconds(year)) {
    seconds -= lib_YearSeconds(year);
    daysBeforeYear += lib_YearSeconds(year) / kSecondsPerDay;
    ++year;
  }
  int month = 0;
  int daysBeforeMonth = 0;
  // Ends by month 11 at the latest, because less than one year of seconds remains here.
  while (seconds >= static_cast<std::uint32_t>(lib_MonthDays(year, month)) * kSecondsPerDay) {
    seconds -= static_cast<std::uint32_t>(lib_MonthDays(year, month)) * kSecondsPerDay;
    daysBeforeMonth += lib_MonthDays(year, month);
    ++month;
  }
  const int day = 1 + static_cast<int>(seconds / kSecondsPerDay);
  seconds %= kSecondsPerDay;
  pDate->year = static_cast<std::int16_t>(year);
  pDate->month = static_cast<std::int8_t>(month);
  pDate->day = static_cast<std::int8_t>(day);
  pDate->hour = static_cast<std::int8_t>(seconds / 3600);
  pDate->minute = static_cast<std::int8_t>(seconds % 3600 / 60);
  pDate->second = static_cast<std::int8_t>(seconds % 60);
  pDate->dayOfYear = static_cast<std::int16_t>(day + daysBeforeMonth);
  pDate->weekday = static_cast<std::int8_t>((pDate->dayOfYear + daysBeforeYear + 4) % 7);
  lib_CheckDate("", 0, *pDate);
}

// Returns 1 and leaves *pTime alone for a year before kFirstYear or a result beyond 32-bit
// seconds. A field out of range goes to IDB_FATAL instead.
int LIB_DateToTime(const char* pSourcePath, int line, const LIB_DATE_TIME* pDate, LIB_TIME* pTime) {
  lib_CheckDate(pSourcePath, line, *pDate);
  if (pDate->year < kFirstYear) {
    return 1;
  }
  // 64 bits hold the sum even for year 8099, so the limit can be tested after adding up.
  std::uint64_t seconds = 0;
  for (int year = kFirstYear; year < pDate->year; ++year) {
    seconds += lib_YearSeconds(year);
  }
  for (int month = 0; month < pDate->month; ++month) {
    seconds += static_cast<std::uint64_t>(lib_MonthDays(pDate->year, month)) * kSecondsPerDay;
  }
  // Day 1 has no full day behind it: 1 March 1995 counts 31 + 28 + 0 days, 5097600 s.
  seconds += static_cast<std::uint64_t>(pDate->day - 1) * kSecondsPerDay;
  seconds += static_cast<std::uint64_t>(pDate->hour) * 3600 + pDate->minute * 60 + pDate->second;
  // Whole seconds in the date's milliseconds are carried like LIB_TimeMake.
  const auto milliseconds = static_cast<std::uint16_t>(pDate->milliseconds);
  seconds += milliseconds / 1000u;
  // Tested after the milliseconds' carry, which can itself push the seconds past the limit.
  if (seconds > UINT32_MAX) {
    return 1;
  }
  *pTime = LIB_TIME{static_cast<std::uint32_t>(seconds),
                    static_cast<std::uint16_t>(milliseconds % 1000u), 0};
  return 0;
}
