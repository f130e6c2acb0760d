// uim_state.cpp - the user interface's internal state numbers and their
// diagnostic text.
#include <array>
#include <cstdint>
#include <cstdio>

#include "uim.h"

namespace {

// The twenty numbers of the state text; the key dispatch keeps them.
std::array<std::int32_t, 20> sStateNumbers{};

}  // namespace

int UIM_FormatStateText(char* pText) {
  const auto& n = sStateNumbers;
  const int length = std::snprintf(
      pText, UIM_STATE_TEXT_SIZE, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d ; %d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
      n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], n[13],
      n[14], n[15], n[16], n[17], n[18], n[19]);
  if (length < 0) {
    pText[0] = '\0';
    return 0;
  }
  return length < static_cast<int>(UIM_STATE_TEXT_SIZE) ? length
                                                        : static_cast<int>(UIM_STATE_TEXT_SIZE) - 1;
}
