// setup_keys.cpp - the key names of setup_keys.h.
#include "setup_keys.h"

#include <array>

#include "ios_kbd.h"

namespace setup_space {
namespace {

// Translates between key codes and the names that scripts use, with one table for both directions.
// KeyName and KeyOf search that table from the front, and PanelKeys hands out a list derived from
// it at compile time. A key added to the table is therefore at once known by name and among the
// keys that can be drawn.
struct NamedKey {
  std::uint8_t key;
  const char* pName;
};

constexpr std::array kKeyNames{
    NamedKey{KEY_ONOFF, "ONOFF"},   NamedKey{KEY_AMPT, "AMPT"},     NamedKey{KEY_SPAN, "SPAN"},
    NamedKey{KEY_FREQ, "FREQ"},     NamedKey{KEY_BW, "BW"},         NamedKey{KEY_SWEEP, "SWEEP"},
    NamedKey{KEY_TRACE, "TRACE"},   NamedKey{KEY_MEAS, "MEAS"},     NamedKey{KEY_MKR, "MKR"},
    NamedKey{KEY_SAVE, "SAVE"},     NamedKey{KEY_SETUP, "SETUP"},   NamedKey{KEY_STATUS, "STATUS"},
    NamedKey{KEY_PRESET, "PRESET"}, NamedKey{KEY_BACK, "BACK"},     NamedKey{KEY_CANCEL, "CANCEL"},
    NamedKey{KEY_ENTER, "ENTER"},   NamedKey{KEY_LEFT, "LEFT"},     NamedKey{KEY_RIGHT, "RIGHT"},
    NamedKey{KEY_UP, "UP"},         NamedKey{KEY_DOWN, "DOWN"},     NamedKey{KEY_UNIT1, "UNIT1"},
    NamedKey{KEY_UNIT2, "UNIT2"},   NamedKey{KEY_UNIT3, "UNIT3"},   NamedKey{KEY_UNIT4, "UNIT4"},
    NamedKey{KEY_F1, "F1"},         NamedKey{KEY_F2, "F2"},         NamedKey{KEY_F3, "F3"},
    NamedKey{KEY_F4, "F4"},         NamedKey{KEY_F5, "F5"},         NamedKey{KEY_SIGN, "SIGN"},
    NamedKey{KEY_DOT, "DOT"},       NamedKey{KEY_0, "0"},           NamedKey{KEY_1, "1"},
    NamedKey{KEY_2, "2"},           NamedKey{KEY_3, "3"},           NamedKey{KEY_4, "4"},
    NamedKey{KEY_5, "5"},           NamedKey{KEY_6, "6"},           NamedKey{KEY_7, "7"},
    NamedKey{KEY_8, "8"},           NamedKey{KEY_9, "9"},
};

// One place fewer than the table, for ON/OFF, so the table must hold exactly one KEY_ONOFF.
// Without it the last write would fall outside the array, which stops the compile.
constexpr auto kPanelKeys = [] {
  std::array<std::uint8_t, kKeyNames.size() - 1> keys{};
  std::size_t n = 0;
  for (const NamedKey& named : kKeyNames) {
    if (named.key != KEY_ONOFF) keys[n++] = named.key;
  }
  return keys;
}();

}  // namespace

std::string KeyName(std::uint8_t key) {
  for (const NamedKey& named : kKeyNames) {
    if (named.key == key) return named.pName;
  }
  return std::to_string(key);
}

// The comparison is exact: "SAVE" is found, "save" is not. The decimal text KeyName gives for an
// unnamed code is no name of that code here.
std::optional<std::uint8_t> KeyOf(std::string_view name) {
  for (const NamedKey& named : kKeyNames) {
    if (name == named.pName) return named.key;
  }
  return std::nullopt;
}

// The array lives as long as the program, so callers may keep the span.
std::span<const std::uint8_t> PanelKeys() { return kPanelKeys; }

}  // namespace setup_space
