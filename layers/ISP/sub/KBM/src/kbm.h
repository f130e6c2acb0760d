// kbm.h - key processing: the keyboard byte stream turned into key events.
//
// Task "KBMKYPRC" reads "KBDPIPE" (IOS_H_KEYBOARD) and tracks whether no
// key, one key or two keys are held. It calls the installed key function
// with press, repeat and release events; the function's result is the wait
// in ms before the next repeat event (0: no repeats). The rotary knob gives
// one press and release of KEY_LEFT or KEY_RIGHT per message. While numeric
// mode is off, the keys "123456789.0-" enter letters by repeated pressing.
// When no key arrives within the key time-out the time-out function runs.
//
// The installed functions run in task "KBMKYPRC". The setters write single
// variables without a lock: only one firmware thread runs at a time.
#pragma once

#include <cstdint>

// Event kinds passed to the key functions.
inline constexpr std::uint8_t KBM_KEY_RELEASED = 0;
inline constexpr std::uint8_t KBM_KEY_PRESSED = 1;
inline constexpr std::uint8_t KBM_KEY_REPEATED = 2;
inline constexpr std::uint8_t KBM_ALPHA_ACCEPTED = 3;  // the pending letter is final

// (event kind, single flag, key data) -> repeat wait in ms.
// Single flag 1: key data is one key code or letter. Single flag 0 (a key
// pair): the first key in the low byte, the second in the next byte.
using KBM_KEY_FUNCTION = std::uint16_t (*)(std::uint8_t eventKind, std::uint8_t single,
                                           std::uint16_t keyData);
using KBM_TIMEOUT_FUNCTION = void (*)();

inline constexpr std::uint32_t KBM_DEFAULT_KEY_TIMEOUT_MS = 100;
// How long a pending letter may still be changed by the same key.
inline constexpr std::uint32_t KBM_ALPHA_TIMEOUT_MS = 1000;

// Installs `function` (null: none) for single keys and key pairs; returns
// the previous key function.
KBM_KEY_FUNCTION KBM_SetupKeyFunction(KBM_KEY_FUNCTION function);
// Installs the function called after every key time-out without a key
// (null: none).
void KBM_SetupTimeoutFunction(KBM_TIMEOUT_FUNCTION function);
// Stores the key time-out and wakes the key task, so that its next wait
// already uses it.
void KBM_SetupKeyTimeout(std::uint32_t milliseconds);
// 1: the twelve keys are plain keys; 0: they enter letters. Returns the
// flag.
std::uint32_t KBM_SetupNumericMode(std::uint32_t numericMode);
std::uint32_t KBM_QueryNumericMode();

// Adds the sub's test menu "KBM" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int KBM_RegisterTestMenu();
