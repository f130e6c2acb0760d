// uim_setup.h - the UI setup: which bar, button, entry object, menu item,
// message box, short message and frequency line the screen shows; the UI
// main state; the user interface's own reports and the request set through
// which open objects ask for notifications.
//
// Everybody writes the new setup; the switches read the current one.
// UIM_ApplySetup, at the end of every key and every notification round,
// makes a changed new setup current and notifies the setup report, so a
// change shows in the round that report starts. Every getter reads the
// current setup: a handler that sets a field and reads it back in the same
// round reads the old value. All of it runs under "ISM_Sema".
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir.h"

// 18 bytes, compared whole.
struct UIM_SETUP {
  std::uint16_t PreviousButtonBar;
  std::uint16_t SelectedButtonBar;
  std::uint16_t SelectedButton;
  std::uint16_t EntryObject;
  std::uint16_t SelectedMenuItem;
  std::uint16_t MessageBox;
  std::uint16_t ShortMessage;
  std::uint16_t FreqInfo;
  std::uint8_t SelectDefaultButton;
  std::uint8_t BarReselected;
};
static_assert(sizeof(UIM_SETUP) == 18);

// Setters (the new setup).
void UIM_SetButtonBar(UIR_HANDLE hBar);
void UIM_SetSelectedButton(UIR_HANDLE hButton);
void UIM_SetEntryObject(UIR_HANDLE hObj);
void UIM_SetSelectedMenuItem(UIR_HANDLE hItem);
// UIM_SetMessageBox and UIM_SetSelectDefaultButton: uim.h.
void UIM_SetShortMessage(UIR_HANDLE hMsg);
void UIM_SetFreqInfo(UIR_HANDLE hContainer);

// Getters (the current setup).
UIR_HANDLE UIM_GetButtonBar();
UIR_HANDLE UIM_GetPreviousButtonBar();
UIR_HANDLE UIM_GetSelectedButton();
UIR_HANDLE UIM_GetEntryObject();
UIR_HANDLE UIM_GetSelectedMenuItem();
UIR_HANDLE UIM_GetMessageBox();
UIR_HANDLE UIM_GetShortMessage();
UIR_HANDLE UIM_GetFreqInfo();
bool UIM_IsButtonBar(UIR_HANDLE h);
bool UIM_IsSelectedButton(UIR_HANDLE h);
bool UIM_IsEntryObject(UIR_HANDLE h);
bool UIM_IsSelectedMenuItem(UIR_HANDLE h);
bool UIM_IsMessageBox(UIR_HANDLE h);
bool UIM_IsSelectDefaultButton(std::uint8_t flag);
// The same tests on the new setup.
bool UIM_IsNewSelectedButton(UIR_HANDLE h);
bool UIM_IsNewSelectedMenuItem(UIR_HANDLE h);
// Returns the new setup's BarReselected flag and clears it (switch 18).
bool UIM_TakeBarReselected();
// A changed new setup becomes current, announced with the setup report.
void UIM_ApplySetup();
// The next start loads the default setup.
void UIM_ClearRamMarker();
// Copies of both setups (diagnostics and tests).
UIM_SETUP UIM_GetCurrentSetup();
UIM_SETUP UIM_GetNewSetup();

// Whole-setup presets (the new setup).
void UIM_SetDefaultSetup();   // first start: no bar
void UIM_SetPresetSetup();    // PRESET and factory defaults: bar 34
void UIM_SetPowerOffSetup();  // instrument off: main state 0
void UIM_SetPowerOnSetup();   // instrument on: a bar, main state by the PIN lock

// The UI main state.
using UIM_MAIN_STATE = std::uint32_t;
inline constexpr UIM_MAIN_STATE UIM_MAIN_STATE_OFF = 0;
inline constexpr UIM_MAIN_STATE UIM_MAIN_STATE_PIN = 1;
inline constexpr UIM_MAIN_STATE UIM_MAIN_STATE_NORMAL = 2;
inline constexpr UIM_MAIN_STATE UIM_MAIN_STATE_MAX = 3;
void UIM_ResetMainState();  // 0, no report
void UIM_InitMainState();   // 1 with the PIN lock, else 2; no report
UIM_MAIN_STATE UIM_GetMainState();
void UIM_SetMainState(UIM_MAIN_STATE state);  // notifies the main-state report

// The user interface's reports (ISM_NO_REPORT before UIM_StartNotification);
// UIM_GetSetupReport: uim.h.
ISM_REPORT UIM_GetMainStateReport();
ISM_REPORT UIM_GetLiveFocusReport();
ISM_REPORT UIM_GetRebuildReport();
ISM_REPORT UIM_GetEntryReport();

// The request set: what the open objects want to be notified of in the
// next round, and the set notified in the current round.
void UIM_RequestReportSet(ISM_REPORT_SET set);
void UIM_RequestReport(ISM_REPORT report);
bool UIM_IsReportNotified(ISM_REPORT report);
// Adds a report to a set; a report not allocated (ISM_NO_REPORT) adds
// nothing.
void UIM_JoinReport(ISM_REPORT_SET* pSet, ISM_REPORT report);

// The front-panel key hook (installed with ISM_SetKeyHook): hard keys 1 to
// 12 select bars or run PRESET, every other key goes to the root object.
// Returns the repeat wait, 400 ms.
std::uint16_t UIM_HandleFrontPanelKey(std::uint8_t kind, std::uint8_t single, std::uint16_t key);
inline constexpr std::uint16_t UIM_KEY_REPEAT_WAIT_MS = 400;
// The key code of a keypad letter made final.
inline constexpr std::uint8_t UIM_KEY_ALPHA_ACCEPTED = 254;
