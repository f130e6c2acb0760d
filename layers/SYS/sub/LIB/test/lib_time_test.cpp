// lib_time_test.cpp - time arithmetic and the calendar.
#include "lib_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills the fields directly and does not normalise, so tests can also build times that the library
// has to refuse, such as 1000 milliseconds.
LIB_TIME Time(std::uint32_t seconds, std::uint16_t milliseconds, bool negative = false) {
  return LIB_TIME{seconds, milliseconds, static_cast<std::uint8_t>(negative ? 1 : 0)};
}

void ExpectTime(const LIB_TIME& t, std::uint32_t seconds, std::uint16_t milliseconds,
                bool negative) {
  EXPECT_EQ(t.seconds, seconds);
  EXPECT_EQ(t.milliseconds, milliseconds);
  EXPECT_EQ(t.negative, negative ? 1 : 0);
}

constexpr std::uint32_t kDay = 86400;

TEST(LibTime, MakeCarriesWholeSecondsOfTheMilliseconds) {
  ExpectTime(LIB_TimeMake(5, 1500), 6, 500, false);
  // The largest 16-bit count carries 65 seconds and leaves 535 milliseconds.
  ExpectTime(LIB_TimeMake(0, 65535), 65, 535, false);
}

TEST(LibTime, SignedArithmeticNormalisesAndZeroIsNeverNegative) {
  // 1.000 - 2.500 is -1.500, held as the magnitude 1 s 500 ms with the sign in its own field.
  const LIB_TIME difference = LIB_TimeSub(Time(1, 0), Time(2, 500));
  ExpectTime(difference, 1, 500, true);
  // A sum of exactly zero must clear the sign; otherwise there would be two different zeros.
  ExpectTime(LIB_TimeAdd(difference, Time(1, 500)), 0, 0, false);
  ExpectTime(LIB_TimeSub(Time(3, 200), Time(3, 200)), 0, 0, false);
  // Equal signs add the magnitudes, with a carry: 1.6 + 0.7 = 2.3, still negative.
  ExpectTime(LIB_TimeAdd(Time(1, 600, true), Time(0, 700, true)), 2, 300, true);
  // Subtracting the larger negative time turns the sign: -0.1 + 0.9 = 0.8.
  ExpectTime(LIB_TimeSub(Time(0, 100, true), Time(0, 900, true)), 0, 800, false);
  ExpectTime(LIB_TimeAbsDiff(Time(1, 0), Time(2, 500)), 1, 500, false);
  ExpectTime(LIB_TimeAbsDiff(Time(2, 500), Time(1, 0)), 1, 500, false);
}

TEST(LibTime, AddMillisecondsCarriesAndAssertsItsSum) {
  ExpectTime(LIB_TimeAddMilliseconds(Time(1, 900), 9999), 11, 899, false);
  // The milliseconds are added to the signed value, not to the magnitude: -1.5 + 2.0 = 0.5.
  ExpectTime(LIB_TimeAddMilliseconds(Time(1, 500, true), 2000), 0, 500, false);
  // 999 + 65000 = 65999 does not fit the 16-bit milliseconds field, so the sum is refused rather
  // than wrapped.
  EXPECT_EXIT(LIB_TimeAddMilliseconds(Time(0, 999), 65000), testing::ExitedWithCode(1),
              "msecs <= UINT16_MAX");
}

TEST(LibTime, CompareBySignedValue) {
  struct Case {
    LIB_TIME a;
    LIB_TIME b;
    int expected;
  };
  const Case cases[] = {
      {Time(100, 0, true), Time(0, 1), -1},  // the sign decides, whatever the magnitudes
      {Time(0, 1), Time(100, 0, true), 1},
      {Time(5, 1), Time(5, 2), -1},
      {Time(6, 0), Time(5, 999), 1},
      {Time(5, 2, true), Time(5, 1, true), -1},  // reversed for two negative times
      {Time(7, 7), Time(7, 7), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LIB_TimeCompare(c.a, c.b), c.expected)
        << c.a.seconds << "." << c.a.milliseconds << " vs " << c.b.seconds << "."
        << c.b.milliseconds;
  }
}

TEST(LibTime, MillisecondsAreOnlyFormedWithinTheirLimit) {
  // 2148130000 is above 2^31, so the result has to be unsigned. This is the last value allowed;
  // one millisecond more is refused.
  EXPECT_EQ(LIB_TimeToMilliseconds(Time(2148130, 0)), 2148130000u);
  EXPECT_TRUE(LIB_TimeToMillisecondsPossible(Time(2148130, 0)));
  EXPECT_FALSE(LIB_TimeToMillisecondsPossible(Time(2148130, 1)));
  // The pattern is a regular expression here, unlike the plain substring of EXPECT_ASSERTION, so
  // the parentheses are escaped.
  EXPECT_EXIT(LIB_TimeToMilliseconds(Time(2148131, 0)), testing::ExitedWithCode(1),
              "LIB_TimeToMillisecondsPossible\\(t\\)");
}

TEST(LibTime, UnnormalisedTimesAreRefused) {
  EXPECT_EXIT(LIB_TimeAdd(Time(1, 1000), Time(0, 0)), testing::ExitedWithCode(1),
              "t.milliseconds < 1000");
  // The second carried out of 1000 milliseconds would wrap the seconds from UINT32_MAX to 0.
  EXPECT_EXIT(LIB_TimeMake(UINT32_MAX, 1000), testing::ExitedWithCode(1),
              "t.seconds <= \\(UINT32_MAX - \\(t.milliseconds / 1000\\)\\)");
}

TEST(LibCalendar, LeapYearsFollowTheCalendarRule) {
  // Years count from 1900.
  EXPECT_TRUE(LIB_IsLeapYear(96));  // 1996
  EXPECT_FALSE(LIB_IsLeapYear(97));
  EXPECT_TRUE(LIB_IsLeapYear(100));   // 2000
  EXPECT_FALSE(LIB_IsLeapYear(200));  // 2100: common
  EXPECT_TRUE(LIB_IsLeapYear(300));   // 2200: divisible by 4 and not 200
}

struct DateCase {
  const char* label;
  std::uint32_t seconds;
  // Months count from 0, but days and days of the year from 1. Weekday 0 is a Tuesday: the epoch,
  // 1995-01-01, was a Sunday and has 5.
  int year, month, day, hour, minute, second, dayOfYear, weekday;
};

class LibDateTable : public testing::TestWithParam<DateCase> {};

TEST_P(LibDateTable, TimeToDateAndBack) {
  const DateCase& c = GetParam();
  LIB_DATE_TIME date{};
  // LIB_TimeToDate does not write this field, and the way back takes it over, so 123 must appear
  // in both results.
  date.milliseconds = 123;
  LIB_TimeToDate(Time(c.seconds, 0), &date);
  EXPECT_EQ(date.year, c.year);
  EXPECT_EQ(date.month, c.month);
  EXPECT_EQ(date.day, c.day);
  EXPECT_EQ(date.hour, c.hour);
  EXPECT_EQ(date.minute, c.minute);
  EXPECT_EQ(date.second, c.second);
  EXPECT_EQ(date.dayOfYear, c.dayOfYear);
  EXPECT_EQ(date.weekday, c.weekday);
  EXPECT_EQ(date.milliseconds, 123);  // left as it was

  LIB_TIME back{};
  // The file name and line are the caller's location, used in the message of a fatal error. The
  // result 0 means that the date could be converted.
  ASSERT_EQ(LIB_DateToTime("x.c", 1, &date, &back), 0);
  EXPECT_EQ(back.seconds, c.seconds);
  EXPECT_EQ(back.milliseconds, 123);
  EXPECT_EQ(back.negative, 0);
}

// 1995 has 365 days, 1996 has 366; 2100 (year 200) is a common year.
constexpr std::uint32_t k1996 = 365 * kDay;
// The start of 1997 lies 365 + 366 = 731 days after the epoch.
constexpr std::uint32_t k1997 = k1996 + 366 * kDay;
constexpr std::uint32_t kLastSecond1995 = k1996 - 1;
// Days from 1995 to 2100: 105 years with 26 leap years (1996 ... 2096).
constexpr std::uint32_t k2100 = (105 * 365 + 26) * kDay;

// Each label becomes part of a test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Calendar, LibDateTable,
    testing::Values(
        DateCase{"Epoch", 0, 95, 0, 1, 0, 0, 0, 1, 5},  // the epoch
        DateCase{"LastSecondOf1995", kLastSecond1995, 95, 11, 31, 23, 59, 59, 365,
                 5},                                              // 1995-12-31 23:59:59
        DateCase{"NewYear1996", k1996, 96, 0, 1, 0, 0, 0, 1, 6},  // 1996-01-01
        DateCase{"LeapDay1996", k1996 + (31 + 28) * kDay, 96, 1, 29, 0, 0, 0, 60, 2},  // 1996-02-29
        DateCase{"LastDayOf1996", k1997 - kDay, 96, 11, 31, 0, 0, 0, 366, 0},  // 1996 has 366 days
        DateCase{"NewYear1997", k1997, 97, 0, 1, 0, 0, 0, 1, 1},
        DateCase{"March2100", k2100 + (31 + 28) * kDay, 200, 2, 1, 0, 0, 0, 60,
                 6},  // 2100: no 29 Feb
        DateCase{"NoonOfTheEpoch", 12 * 3600 + 34 * 60 + 56, 95, 0, 1, 12, 34, 56, 1, 5}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.label); });

TEST(LibCalendar, DatesBeforeTheEpochOrPastTheSecondsAreRefused) {
  LIB_DATE_TIME date{};
  // All fields are in range, but the day is the one before the epoch. That is reported by the
  // result 1 and does not end the process.
  date.year = 94;
  date.month = 11;
  date.day = 31;
  LIB_TIME t{};
  EXPECT_EQ(LIB_DateToTime("x.c", 1, &date, &t), 1);  // 1994-12-31

  // 2^32 seconds are about 49710 days or 136 years, which ends early in 2131.
  date.year = 232;  // 2132: past 2^32 seconds from 1995
  date.month = 0;
  date.day = 1;
  EXPECT_EQ(LIB_DateToTime("x.c", 1, &date, &t), 1);
}

TEST(LibCalendar, AFieldOutOfRangeIsFatalWithTheCallersLocation) {
  LIB_DATE_TIME date{};
  date.year = 100;
  // Months run from 0 to 11, so 12 is the first invalid one. Unlike a date outside the time range,
  // this ends the process.
  date.month = 12;
  date.day = 1;
  LIB_TIME t{};
  // The message names the caller's file and line passed in, followed by all the date fields; the
  // unset ones are 0.
  EXPECT_EXIT(LIB_DateToTime("caller.c", 77, &date, &t), testing::ExitedWithCode(1),
              "file: caller.c, line: 77, y=100, m=12, d=1, h=0, m=0, s=0");
}

}  // namespace
