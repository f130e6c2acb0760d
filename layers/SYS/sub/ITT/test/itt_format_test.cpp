// itt_format_test.cpp - the date and time formatter and the hex helper.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "itt.h"

namespace {

// Tuesday, 9 March 2004, 14:05:07 (day 69 of a leap year).
LIB_DATE_TIME March9() {
  LIB_DATE_TIME t{};
  // The fields count as the expected texts show: the year from 1900 (104 is 2004) and the month
  // from zero (2 is March).
  t.year = 104;
  t.month = 2;
  t.day = 9;
  t.hour = 14;
  t.minute = 5;
  t.second = 7;
  t.weekday = 2;
  // Counted from one, so "%j" prints it unchanged: 31 + 29 + 9 = 69.
  t.dayOfYear = 69;
  return t;
}

std::string Format(const char* pFormat, const LIB_DATE_TIME& t) {
  std::array<char, 80> buffer{};
  const std::size_t length = ITT_FormatTime(buffer.data(), buffer.size(), pFormat, &t);
  // Checked on each call, so a wrong length fails even where the text is right.
  EXPECT_EQ(length, std::string(buffer.data()).size()) << pFormat;
  return buffer.data();
}

TEST(IttFormatTime, EveryConversion) {
  const LIB_DATE_TIME t = March9();
  struct Case {
    const char* format;
    const char* text;
  };
  // Ten Sundays (4 January to 7 March) and ten Mondays fall by this day, hence "10 10". "%Z"
  // yields nothing, while an unknown "%q" and a lone "%" at the end stay as typed.
  const Case cases[] = {
      {"%d/%m/%Y", "09/03/2004"},
      {"%m-%d-%Y  %H:%M:%S", "03-09-2004  14:05:07"},
      {"%a %A %b %B", "Tue Tuesday Mar March"},
      {"%I %p %j %w %y", "02 PM 069 2 04"},
      {"%U %W", "10 10"},
      {"[%Z] %% %q %", "[] % %q %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, t), c.text) << c.format;
  }
  LIB_DATE_TIME midnight = t;
  midnight.hour = 0;
  EXPECT_EQ(Format("%I %p", midnight), "12 AM");
  // 1 January 2004 was a Thursday: no Sunday or Monday before it in the year.
  LIB_DATE_TIME newYear = t;
  newYear.month = 0;
  newYear.day = 1;
  newYear.dayOfYear = 1;
  newYear.weekday = 4;
  EXPECT_EQ(Format("%U %W", newYear), "00 00");
}

TEST(IttFormatTime, AResultThatDoesNotFitGivesZero) {
  const LIB_DATE_TIME t = March9();
  std::array<char, 11> buffer{};
  EXPECT_EQ(ITT_FormatTime(buffer.data(), buffer.size(), "%d/%m/%Y", &t), 10u);
  // The date's ten characters need an eleventh byte for the terminator.
  EXPECT_EQ(ITT_FormatTime(buffer.data(), 10, "%d/%m/%Y", &t), 0u);
  EXPECT_EQ(ITT_FormatTime(buffer.data(), 3, "%B", &t), 0u);
}

TEST(IttByteToHex, TwoUpperCaseDigits) {
  // Two digits and the terminator; 0x05 and 0x00 show that leading zeros are kept.
  std::array<char, 3> text{};
  for (auto [byte, hex] : {std::pair{0xAF, "AF"}, {0x05, "05"}, {0x00, "00"}, {0xFF, "FF"}}) {
    ITT_ByteToHex(static_cast<std::uint8_t>(byte), text.data());
    EXPECT_STREQ(text.data(), hex);
  }
}

}  // namespace
