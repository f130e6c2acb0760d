// setup_keys.h - the front panel's keys by the names scripts and
// reproducers write them in ("SAVE", "F3", "5", "LEFT" for a knob step).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace setup_space {

// The key's name (KEY_SAVE: "SAVE", KEY_5: "5"); a code no key has as its
// number.
std::string KeyName(std::uint8_t key);
std::optional<std::uint8_t> KeyOf(std::string_view name);
// Every key of the panel but ON/OFF, the knob's two steps among them.
std::span<const std::uint8_t> PanelKeys();

}  // namespace setup_space
