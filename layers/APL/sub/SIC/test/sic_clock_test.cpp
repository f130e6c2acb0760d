// sic_clock_test.cpp - WD over the line: a date is set only when its day
// lies within its month; any other is refused with the out-of-range bit
// and leaves the clock's date.
#include <gtest/gtest.h>

#include <string>

#include "sic_line_testing.h"

namespace {

class SicClock : public sic_test::RemoteLine {};

TEST_F(SicClock, WdSetsOnlyADayWithinItsMonth) {
  struct Case {
    const char* date;
    bool taken;
  };
  const Case cases[] = {
      // Leap years: every fourth, 2000 too, 2100 not.
      {"2000,2,29", true},
      {"2000,2,30", false},
      {"2004,2,29", true},
      {"2004,2,30", false},
      {"2010,2,28", true},
      {"2010,2,29", false},
      {"2010,2,31", false},
      {"2100,2,28", true},
      {"2100,2,29", false},
      {"2003,2,30", false},
      // Month ends.
      {"2010,1,31", true},
      {"2010,1,32", false},
      {"2010,3,31", true},
      {"2010,4,30", true},
      {"2010,4,31", false},
      {"2010,5,31", true},
      {"2010,6,30", true},
      {"2010,6,31", false},
      {"2010,7,31", true},
      {"2010,8,31", true},
      {"2010,9,30", true},
      {"2010,9,31", false},
      {"2010,10,31", true},
      {"2010,11,30", true},
      {"2010,11,31", false},
      {"2010,12,31", true},
      {"2010,12,32", false},
      {"2010,6,0", false},
      // The clock's range.
      {"1995,1,1", true},
      {"1994,12,31", false},
      {"2131,2,6", true},
      {"2132,1,1", false},
  };
  const std::string before = "2010,6,15\r";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ASSERT_EQ(Exchange("WD\r" + before, 2), "0\r0\r");
    EXPECT_EQ(Exchange("WD\r" + std::string(c.date) + "\r", 2), c.taken ? "0\r0\r" : "0\r2\r");
    EXPECT_EQ(Exchange("ST\r", 2), c.taken ? "0\r0\r" : "0\r4\r");
    EXPECT_EQ(Exchange("RD\r", 2), "0\r" + (c.taken ? std::string(c.date) + "\r" : before));
  }
}

}  // namespace
