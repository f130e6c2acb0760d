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

#include "ios_kbd.h"
#include "ism.h"
#include "kbm.h"
#include "uim_entry.h"
#include "uim_setup.h"
#include "uir_table.h"
#include "wim.h"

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

// Typing at cursor index `cursor` in state `state`: the state that follows
// (firstCursor + the new index, or `done` after accepting, which keeps the
// box open while other objects take the same key and starts its close
// timer).
std::uint8_t uimo_ClockType(std::span<char> buf, std::span<const std::uint8_t> positions,
                            std::size_t cursor, std::uint8_t key, std::uint8_t state,
                            std::uint8_t firstCursor, std::uint8_t done, ISM_TIMER_HANDLE hTimer);

// The decimal number at p, up to its first non-digit (0 when none).
unsigned uimo_ClockNumberAt(const char* p);

// Paints the value window: every character of `text` in its own 6-pixel
// cell from x 4, the characters whose bit is set in `highlight` inverted.
void uimo_ClockPaintValue(const char* text, std::size_t length, std::uint32_t highlight);

// ---------------------------------------------------------------------------
// Open, close, update, notify and the key's frame, alike for both boxes
// (their variable records share these fields).

// Label and value window at the entry position, the close timer (not
// started) with its report, number keys as digits.
template <typename Var>
void uimo_ClockOpen(UIR_HANDLE hObj, Var* pVar, std::uint8_t layer, std::uint8_t priority,
                    const char* pLabel, WIM_WINDOW_FN paintLabel, WIM_WINDOW_FN paintValue) {
  const UIM_ENTRY_GEOMETRY g = UIM_GetEntryGeometry(pLabel, UIM_GetEntryBoxPosY());
  pVar->LabelRect = {g.LabelX, g.PosY, g.LabelWidth, UIM_ENTRY_HEIGHT};
  pVar->ValueRect = {g.ValueX, g.PosY, g.ValueWidth, UIM_ENTRY_HEIGHT};
  UIM_CreateEntryWindows(g, layer, priority, hObj, paintLabel, paintValue, &pVar->hLabelWindow,
                         &pVar->hValueWindow);
  UIM_OpenEntryTimer(&pVar->Report, &pVar->hTimer);
  pVar->NotfReq = ISM_MakeReportSet(pVar->Report);
  KBM_SetupNumericMode(1);
  UIM_RequestReportSet(pVar->NotfReq);
}

template <typename Var>
void uimo_ClockClose(Var* pVar) {
  UIM_CloseEntryTimer(&pVar->Report, &pVar->hTimer);
  UIM_DestroyEntryWindows(&pVar->hLabelWindow, &pVar->hValueWindow);
}

template <typename Var>
void uimo_ClockUpdate(const Var* pVar) {
  WIM_InvalidateWindow(pVar->hLabelWindow);
  WIM_InvalidateWindow(pVar->hValueWindow);
}

// Accepted 1 s ago: the box closes itself through the UI setup.
template <typename Var>
void uimo_ClockNotify(const Var* pVar) {
  if (UIM_CloseEntryObjectOnTimer(pVar->Report)) return;
  UIM_RequestReportSet(pVar->NotfReq);
}

// One key: the opening button's soft key confirms what is shown, any other
// soft key and CANCEL end the edit; otherwise `step` takes the key. Once
// the edit has ended, every key but CANCEL sets the value shown (`set`).
// As every entry object, the key is announced with the entry report, whose
// round shows the change.
template <typename Var, typename StepFn, typename SetFn>
void uimo_ClockHandleKey(const Var* pVar, std::uint8_t key, std::uint8_t* pState,
                         std::uint8_t done, StepFn step, SetFn set) {
  const bool softKey = key >= KEY_F1 && key <= KEY_F5;
  key = UIM_TranslateEntryKey(key);
  if ((softKey && key == KEY_ENTER) || key == KEY_CANCEL) *pState = done;
  if (*pState != done) {
    step(key);
    WIM_InvalidateWindow(pVar->hValueWindow);
  }
  if (*pState == done && key != KEY_CANCEL) {
    set();
    WIM_InvalidateWindow(pVar->hValueWindow);
  }
  UIM_NotifyEntryReport();
}
