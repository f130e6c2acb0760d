// uim_setup.cpp - the two UI setups, their accessors and the whole-setup
// presets.
#include <cstring>

#include "idb.h"
#include "isc.h"
#include "ism.h"
#include "uim.h"
#include "uim_local.h"
#include "uim_setup.h"
#include "uir_table.h"

namespace {

// Holds the UI setup twice: setters and presets write the new copy, most getters read the current
// one, and UIM_ApplySetup copies new to current and announces the change. Several writes before an
// apply therefore merge into one change, the last value of a field winning. A marker value tells a
// start whether the setups can be kept or must be cleared and given defaults first.
constexpr std::uint32_t kRamMarkerValid = 0xA5A5A5A5;

// Kept over a warm restart (the RAM marker tells whether they were set up).
// Written by firmware threads under "ISM_Sema".
UIM_SETUP sNewSetup{};
// Assigned only by UIM_ApplySetup and uim_ClearSetups; a write elsewhere would bypass the setup
// report.
UIM_SETUP sCurrentSetup{};
std::uint32_t sRamMarker = 0;

// The fields every preset shares: nothing selected, the centre line, the
// next bar selects its default button.
void ClearSelections(UIM_SETUP& setup) {
  setup.SelectedButton = UIR_NULL_OBJECT;
  setup.EntryObject = UIR_NULL_OBJECT;
  setup.ShortMessage = UIR_NULL_OBJECT;
  setup.FreqInfo = UIR_CONTAINER_CENTER_LINE;
  setup.SelectDefaultButton = 1;
}

}  // namespace

void UIM_SetButtonBar(UIR_HANDLE hBar) {
  // Compared with the new setup, not the current one: going from bar A to B and back to A before
  // an apply leaves B as the previous bar. Selecting the same bar again keeps the previous bar.
  if (hBar != sNewSetup.SelectedButtonBar) sNewSetup.PreviousButtonBar = sNewSetup.SelectedButtonBar;
  sNewSetup.SelectedButtonBar = hBar;
  // Choosing the bar already shown may change no other field; the flag makes the setups differ, so
  // that UIM_ApplySetup still notifies.
  if (hBar == sCurrentSetup.SelectedButtonBar) sNewSetup.BarReselected = 1;
}

void UIM_SetSelectedButton(UIR_HANDLE hButton) { sNewSetup.SelectedButton = hButton; }
void UIM_SetEntryObject(UIR_HANDLE hObj) { sNewSetup.EntryObject = hObj; }
void UIM_SetSelectedMenuItem(UIR_HANDLE hItem) { sNewSetup.SelectedMenuItem = hItem; }
void UIM_SetMessageBox(UIR_HANDLE hBox) { sNewSetup.MessageBox = hBox; }
void UIM_SetShortMessage(UIR_HANDLE hMsg) { sNewSetup.ShortMessage = hMsg; }
void UIM_SetFreqInfo(UIR_HANDLE hContainer) { sNewSetup.FreqInfo = hContainer; }
void UIM_SetSelectDefaultButton(std::uint8_t flag) { sNewSetup.SelectDefaultButton = flag; }

UIR_HANDLE UIM_GetButtonBar() { return sCurrentSetup.SelectedButtonBar; }
UIR_HANDLE UIM_GetPreviousButtonBar() { return sCurrentSetup.PreviousButtonBar; }
UIR_HANDLE UIM_GetSelectedButton() { return sCurrentSetup.SelectedButton; }
UIR_HANDLE UIM_GetEntryObject() { return sCurrentSetup.EntryObject; }
UIR_HANDLE UIM_GetSelectedMenuItem() { return sCurrentSetup.SelectedMenuItem; }
UIR_HANDLE UIM_GetMessageBox() { return sCurrentSetup.MessageBox; }
UIR_HANDLE UIM_GetShortMessage() { return sCurrentSetup.ShortMessage; }
UIR_HANDLE UIM_GetFreqInfo() { return sCurrentSetup.FreqInfo; }

bool UIM_IsButtonBar(UIR_HANDLE h) { return sCurrentSetup.SelectedButtonBar == h; }
bool UIM_IsSelectedButton(UIR_HANDLE h) { return sCurrentSetup.SelectedButton == h; }
bool UIM_IsEntryObject(UIR_HANDLE h) { return sCurrentSetup.EntryObject == h; }
bool UIM_IsSelectedMenuItem(UIR_HANDLE h) { return sCurrentSetup.SelectedMenuItem == h; }
bool UIM_IsMessageBox(UIR_HANDLE h) { return sCurrentSetup.MessageBox == h; }
bool UIM_IsSelectDefaultButton(std::uint8_t flag) { return sCurrentSetup.SelectDefaultButton == flag; }
// Sees a choice made earlier in the same round, which UIM_IsSelectedButton misses until the apply.
bool UIM_IsNewSelectedButton(UIR_HANDLE h) { return sNewSetup.SelectedButton == h; }
bool UIM_IsNewSelectedMenuItem(UIR_HANDLE h) { return sNewSetup.SelectedMenuItem == h; }

bool UIM_TakeBarReselected() {
  const bool reselected = sNewSetup.BarReselected != 0;
  // Cleared in the new setup only. If the flag had already become current, the next UIM_ApplySetup
  // finds 1 against 0 and notifies once more.
  sNewSetup.BarReselected = 0;
  return reselected;
}

void UIM_ApplySetup() {
  // A bytewise compare is valid because the fields fill all 18 bytes; padding added to the struct
  // could make equal setups look different.
  if (std::memcmp(&sNewSetup, &sCurrentSetup, sizeof(UIM_SETUP)) == 0) return;
  // Copied before the notification, so that handlers of the report read the new values through the
  // getters.
  sCurrentSetup = sNewSetup;
  ISM_Notify(UIM_GetSetupReport());
}

void UIM_ClearRamMarker() { sRamMarker = 0; }

// Leaves both copies equal, so an apply right after it would announce nothing; UIM_SetDefaultSetup
// then makes them differ by setting SelectDefaultButton to 1.
void uim_ClearSetups() {
  sNewSetup = UIM_SETUP{};
  sCurrentSetup = UIM_SETUP{};
}

// Reading also sets the marker, so a second call answers true; call it once per start and act on
// that answer.
bool uim_TakeRamMarker() {
  const bool valid = sRamMarker == kRamMarkerValid;
  sRamMarker = kRamMarkerValid;
  return valid;
}

UIM_SETUP UIM_GetCurrentSetup() { return sCurrentSetup; }
UIM_SETUP UIM_GetNewSetup() { return sNewSetup; }

// The presets write the bar field directly, not through UIM_SetButtonBar, so PreviousButtonBar and
// BarReselected keep their values, as does SelectedMenuItem.
void UIM_SetDefaultSetup() {
  sNewSetup.SelectedButtonBar = UIR_NULL_OBJECT;
  sNewSetup.MessageBox = UIR_NULL_OBJECT;
  ClearSelections(sNewSetup);
}

void UIM_SetPresetSetup() {
  sNewSetup.SelectedButtonBar = UIR_BAR_FREQ;
  sNewSetup.MessageBox = UIR_NULL_OBJECT;
  ClearSelections(sNewSetup);
}

// The selected bar is kept, for UIM_SetPowerOnSetup to start from.
void UIM_SetPowerOffSetup() {
  sNewSetup.MessageBox = UIR_NULL_OBJECT;
  ClearSelections(sNewSetup);
  UIM_SetMainState(UIM_MAIN_STATE_OFF);
}

void UIM_SetPowerOnSetup() {
  UIM_SetMainState(ISC_IsPinProtectionActive() ? UIM_MAIN_STATE_PIN : UIM_MAIN_STATE_NORMAL);
  switch (sNewSetup.SelectedButtonBar) {
    case UIR_NULL_OBJECT: sNewSetup.SelectedButtonBar = UIR_BAR_FREQ; break;
    // The recall bars need a recalled dataset, the list bars their list:
    // back to the bars they were reached from.
    case UIR_BAR_RECALL:
    case UIR_BAR_DATASET_LIST:
    case UIR_BAR_RECALL_STATUS: sNewSetup.SelectedButtonBar = UIR_BAR_SAVE; break;
    case UIR_BAR_CABLE_LIST:
    case UIR_BAR_DTF_LIST: sNewSetup.SelectedButtonBar = UIR_BAR_DTF; break;
    default: break;
  }
  IDB_ASSERT_MSG(sNewSetup.SelectedButtonBar != UIR_NULL_OBJECT,
                 "NewSetup.SelectedButtonBar != UIR_NULL_OBJECT");
  // Drops the button and entry object of the earlier bar, which need not belong to the bar chosen
  // above.
  ClearSelections(sNewSetup);
}
