// uim_state_test.cpp - the user interface's state text.
#include <gtest/gtest.h>

#include <cstring>

#include "uim.h"

namespace {

TEST(UimStateText, TwentyNumbersInTwoGroupsOfTenWithinTheBuffer) {
  char text[UIM_STATE_TEXT_SIZE + 8];
  std::memset(text, 'x', sizeof(text));
  const int length = UIM_FormatStateText(text);
  EXPECT_STREQ(text, "0,0,0,0,0,0,0,0,0,0 ; 0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
  // Nothing written beyond the buffer.
  EXPECT_EQ(text[UIM_STATE_TEXT_SIZE], 'x');
}

}  // namespace
