// sim_keys.h - the key ring between the window thread and "KEY_TASK".
//
// The front panel's clicks and the mouse wheel put (key code, pressed) and
// (key code, released) into a ring of 100 entries, which holds at most 99;
// the window thread is its only writer, "KEY_TASK" its only reader. The
// task polls the ring every tick (on the real clock only while it holds
// entries: an empty ring waits for the next put) and feeds each event into
// the keyboard scan (ios_kbd.h), which turns it into bytes of "KBDPIPE".
// A knob press stays at the head of the ring while the pipe still holds
// unread bytes (up to 1 s), because the scan would drop its message.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t SIM_KEY_RING_SIZE = 100;
inline constexpr std::uint8_t SIM_KEY_PRESSED = 2;
inline constexpr std::uint8_t SIM_KEY_RELEASED = 3;
// How long a key event waits for room in a full ring before it is dropped,
// and the window's wait step meanwhile.
inline constexpr std::uint32_t SIM_KEY_RING_MAX_WAIT_MS = 2000;
inline constexpr std::uint32_t SIM_KEY_RING_WAIT_STEP_MS = 100;

// Window thread: puts the key's press / release into the ring. While the
// ring is full the window keeps processing its events (sim_window.h); an
// event that finds no room within SIM_KEY_RING_MAX_WAIT_MS, one put while
// the window is closing, and one put from inside another put's wait are
// dropped with a trace line. Returns whether the event was placed.
bool SIM_PutKeyPress(std::uint8_t keyCode);
bool SIM_PutKeyRelease(std::uint8_t keyCode);

// The SIM sub's start-up: empties the ring and creates "KEY_TASK".
void SIM_CreateKeyTask();
