// uim_state_test.cpp - the user interface's state text.
#include <gtest/gtest.h>

#include <cstring>

#include "uim.h"
#include "uim_local.h"

namespace {

TEST(UimStateText, TwentyNumbersInTwoGroupsOfTenWithinTheBuffer) {
  uim_ClearSetups();  // an earlier case's start left its setups
  char text[UIM_STATE_TEXT_SIZE + 8];
  std::memset(text, 'x', sizeof(text));
  const int length = UIM_FormatStateText(text);
  EXPECT_STREQ(text, "0,0,0,0,0,0,0,0,0,0 ; 0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
  // Nothing written beyond the buffer.
  EXPECT_EQ(text[UIM_STATE_TEXT_SIZE], 'x');
}

}  // namespace
