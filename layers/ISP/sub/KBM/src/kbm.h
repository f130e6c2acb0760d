// kbm.h - key processing: key events for one installed key function.
#pragma once

#include <cstdint>

// Event kinds handed to the key function.
inline constexpr std::uint8_t KBM_KEY_RELEASED = 0;
inline constexpr std::uint8_t KBM_KEY_PRESSED = 1;
inline constexpr std::uint8_t KBM_KEY_REPEATED = 2;
inline constexpr std::uint8_t KBM_ALPHA_ACCEPTED = 3;  // the pending letter is final

// Receives (event kind, single flag, key data) and returns the repeat wait
// in ms (0: no repeat events). Single flag 1: key data is one key code or
// letter; 0: the first key in the low byte, the second in the next byte.
using KBM_KEY_FUNCTION = std::uint16_t (*)(std::uint8_t kind, std::uint8_t single,
                                           std::uint16_t keyData);

// Installs `function` as the key function and the two-key function;
// returns the previous key function.
KBM_KEY_FUNCTION KBM_SetupKeyFunction(KBM_KEY_FUNCTION function);
