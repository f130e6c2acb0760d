// uim_entry.h - what the entry objects share (entry boxes, date, time and
// PIN code boxes, the edit box), and what the soft-key buttons tell the
// objects they open.
//
// An entry object sits above the right half of the soft-key bar: a label
// window at x 171 and a value window right of it, together 147 pixels wide
// and 15 high, at the y of UIM_GetEntryBoxPosY. The soft key of the button
// that opened it confirms it (as KEY_ENTER), any other soft key cancels it
// (the bar closes it). After a confirmation it may stay open for 1 s on a
// close timer of its own, and every key it handles is announced with the
// entry report. All of it runs under "ISM_Sema".
#pragma once

#include <cstdint>

#include "ism.h"
#include "uir.h"
#include "wim.h"

// ---------------------------------------------------------------------------
// Position and windows

// The y of entry boxes and short messages: 37 over the distance-to-fault
// list page, 27 over any other page of the page switch; without a page 55
// in the channel-power and TDMA measurements with their power display on
// (its bar would lie there), else 37.
std::int16_t UIM_GetEntryBoxPosY();

inline constexpr std::int16_t UIM_ENTRY_LABEL_X = 171;
inline constexpr std::int16_t UIM_ENTRY_WIDTH = 147;  // label and value window: x 171..317
inline constexpr std::int16_t UIM_ENTRY_HEIGHT = 15;

// The two windows of an entry object, screen pixels.
struct UIM_ENTRY_GEOMETRY {
  std::int16_t PosY;
  std::int16_t LabelX;
  std::int16_t LabelWidth;  // the label's width in the default font + 4
  std::int16_t ValueX;
  std::int16_t ValueWidth;  // UIM_ENTRY_WIDTH - LabelWidth
};
UIM_ENTRY_GEOMETRY UIM_GetEntryGeometry(const char* pLabel, std::int16_t posY);

// Creates the label and the value window at the geometry, in the layer and
// priority given, painted by the callbacks with the arguments (hObj, 0).
void UIM_CreateEntryWindows(const UIM_ENTRY_GEOMETRY& geometry, std::uint8_t layer,
                            std::uint8_t priority, UIR_HANDLE hObj, WIM_WINDOW_FN paintLabel,
                            WIM_WINDOW_FN paintValue, std::uint16_t* phLabelWindow,
                            std::uint16_t* phValueWindow);
// Destroys both windows and forgets their handles.
void UIM_DestroyEntryWindows(std::uint16_t* phLabelWindow, std::uint16_t* phValueWindow);

// Paints an entry field into the active window: the whole window in
// colour 54, the text in colour 53 from x 4, left justified and vertically
// centred (null: no text).
void UIM_PaintEntryField(const char* pText);

// ---------------------------------------------------------------------------
// Keys

// A soft key is KEY_ENTER when it is the soft key of the current selected
// button (the one that opened the object), KEY_CANCEL when it is another;
// other keys are answered unchanged.
std::uint8_t UIM_TranslateEntryKey(std::uint8_t key);
// Keeps the object open over the bar's clearing for this key: the new
// setup's selected button and entry object become the current ones again.
void UIM_KeepEntryObject();
// Announces that an entry object handled a key (uim_EntryReport).
void UIM_NotifyEntryReport();

// ---------------------------------------------------------------------------
// The close timer: 5 steps of the application timers (1 s)

inline constexpr std::uint16_t UIM_ENTRY_CLOSE_STEPS = 5;

// Allocates the object's own report and a timer that notifies it after
// UIM_ENTRY_CLOSE_STEPS (not started).
void UIM_OpenEntryTimer(ISM_REPORT* pReport, ISM_TIMER_HANDLE* phTimer);
// Frees both; they read ISM_NO_REPORT and ISM_NO_TIMER afterwards.
void UIM_CloseEntryTimer(ISM_REPORT* pReport, ISM_TIMER_HANDLE* phTimer);
// When the report was notified in this round: closes the entry object
// through the UI setup (no entry object, no selected button) and answers
// true.
bool UIM_CloseEntryObjectOnTimer(ISM_REPORT report);

// ---------------------------------------------------------------------------
// The soft-key buttons (for the objects placed above a key)

// The button's soft key (KEY_F1..KEY_F5).
std::uint8_t UIMO_ButtonGetSoftKey(UIR_HANDLE hButton);
// The button's report set (taken at its open).
ISM_REPORT_SET UIMO_ButtonGetNotfReq(UIR_HANDLE hButton);
// The key area of the button's soft key, the part of the bar above which
// its objects join the bar: F1 0..61, F2 63..126, F3 128..191, F4 193..256,
// F5 258..319. UIR_NULL_OBJECT is taken as button 55 (F1), with a trace
// line.
std::int16_t UIMO_ButtonGetKeyX1(UIR_HANDLE hButton);
std::int16_t UIMO_ButtonGetKeyX2(UIR_HANDLE hButton);
std::int16_t UIMO_ButtonGetKeyWidth(UIR_HANDLE hButton);
// The soft-key bar's height: 23 (y 0..22); menus, dialogs and message
// boxes lie on top of it.
std::int16_t UIM_GetButtonBarHeight();
