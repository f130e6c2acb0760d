// uimo_clock_local.h - what the time box and the date box share: the
// fixed-width value text typed digit by digit, its cells and its cursor.
//
// A box's text holds digits and separators; typing walks the digit
// positions from left to right (the cursor states), BACK blanks the
// position under the cursor and moves it one place left. Accepting keeps
// the box open for its close timer and ends the edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ism.h"

// The blank digit place, where the conversion of a typed value stops.
inline constexpr char UIMO_CLOCK_PLACEHOLDER = '\x85';

enum class uimo_CLOCK_STEP : std::uint8_t {
  Stay,     // the state and the text stay as they are
  Moved,    // the text or the cursor changed
  Accepted  // the last position was typed, or ENTER: accept
};

// One key in cursor state `cursor` (0 = the first digit position of
// `positions`) of the text `buf`: ENTER accepts, BACK blanks the position
// and steps left (not beyond the first), a digit fills it and steps right
// (accepting after the last); other keys change nothing.
uimo_CLOCK_STEP uimo_ClockCursorKey(std::span<char> buf, std::span<const std::uint8_t> positions,
                                    std::size_t* pCursor, std::uint8_t key);

// Accepting: the box stays open while other objects take the same key, and
// its close timer starts.
void uimo_ClockAccept(ISM_TIMER_HANDLE hTimer);

// The decimal number at p, up to its first non-digit (0 when none).
unsigned uimo_ClockNumberAt(const char* p);

// Paints the value window: every character of `text` in its own 6-pixel
// cell from x 4, the characters whose bit is set in `highlight` inverted.
void uimo_ClockPaintValue(const char* text, std::size_t length, std::uint32_t highlight);
