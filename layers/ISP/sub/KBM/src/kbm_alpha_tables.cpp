// kbm_alpha_tables.cpp - the letters of the twelve keys while numeric mode
// is off, and the step to a key's next letter.
#include <array>
#include <string_view>

#include "idb.h"
#include "ios_kbd.h"
#include "kbm_local.h"

namespace {

// The keys in the order of the letter table.
constexpr std::string_view kAlphaKeys = "123456789.0-";

constexpr std::array<std::string_view, 12> kAlphaLetters = {
    "1",          // 1
    "abc2ABC",    // 2
    "def3DEF",    // 3
    "ghi4GHI",    // 4
    "jkl5JKL",    // 5
    "mno6MNO",    // 6
    "pqrs7PQRS",  // 7
    "tuv8TUV",    // 8
    "wxyz9WXYZ",  // 9
    ".",          // .
    "0 _",        // 0
    "-",          // -
};
static_assert(kAlphaKeys.size() == kAlphaLetters.size());
// The key codes of these keys are their characters.
static_assert(KEY_1 == '1' && KEY_9 == '9' && KEY_0 == '0' && KEY_DOT == '.' && KEY_SIGN == '-');

}  // namespace

int kbm_AlphaKeyIndex(std::uint8_t keyCode) {
  const std::size_t index = kAlphaKeys.find(static_cast<char>(keyCode));
  return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

std::uint8_t kbm_NextAlphaChar(int alfaKeyIndex, std::uint8_t currentLetter) {
  IDB_ASSERT_MSG(alfaKeyIndex >= 0 && alfaKeyIndex < 12, "alfaKeyIndex < 12");
  const std::string_view letters = kAlphaLetters[static_cast<std::size_t>(alfaKeyIndex)];
  if (currentLetter == 0) return static_cast<std::uint8_t>(letters.front());
  const std::size_t at = letters.find(static_cast<char>(currentLetter));
  if (at == std::string_view::npos || at + 1 >= letters.size()) {
    return static_cast<std::uint8_t>(letters.front());
  }
  return static_cast<std::uint8_t>(letters[at + 1]);
}
