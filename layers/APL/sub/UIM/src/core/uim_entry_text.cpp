// uim_entry_text.cpp - the number typed into an entry box.
#include <array>
#include <cstdlib>
#include <cstring>

#include "uim_format.h"

namespace {

// Written by the key task under "ISM_Sema"; one entry box is open at a time.
std::array<char, UIM_ENTRY_TEXT_SIZE> EntryText{};

bool uim_IsDigit(char c) { return c >= '0' && c <= '9'; }

// A first '-', a digit or '.', then digits, with at most one '.': "-", "."
// and "12." begin numbers, "1-" and "1.2.3" do not.
bool uim_IsNumberPrefix(const char* p) {
  bool dot = false;
  for (std::size_t i = 0; p[i] != '\0'; ++i) {
    const char c = p[i];
    if (c == '.') {
      if (dot) return false;
      dot = true;
    } else if (c == '-') {
      if (i != 0) return false;
    } else if (!uim_IsDigit(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void uimo_EntryBoxClearText() { EntryText.fill('\0'); }

void UIMO_EntryBoxEditKey(std::uint8_t key) {
  const std::size_t length = std::strlen(EntryText.data());
  if (key == KEY_SIGN || key == KEY_DOT || (key >= KEY_0 && key <= KEY_9)) {
    if (length >= UIM_MAX_TYPED_CHARACTERS) return;
    EntryText[length] = static_cast<char>(key);
    if (!uim_IsNumberPrefix(EntryText.data())) EntryText[length] = '\0';
  } else if (key == KEY_BACK && length > 0) {
    EntryText[length - 1] = '\0';
  }
}

const char* UIMO_EntryBoxGetText() { return EntryText.data(); }

double UIMO_EntryBoxGetValue() { return std::atof(EntryText.data()); }

std::uint8_t UIMO_EntryBoxIgnoreKey(std::uint8_t key) { return key; }
