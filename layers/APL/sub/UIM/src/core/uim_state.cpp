// uim_state.cpp - the UI main state and the diagnostic text of both UI
// setups.
#include <cstdint>
#include <cstdio>

#include "idb.h"
#include "isc.h"
#include "uim.h"
#include "uim_setup.h"

namespace {

// Written under "ISM_Sema".
UIM_MAIN_STATE sMainState = UIM_MAIN_STATE_OFF;

}  // namespace

void UIM_ResetMainState() { sMainState = UIM_MAIN_STATE_OFF; }

void UIM_InitMainState() {
  // Stores the start value directly; unlike UIM_SetMainState, it sends no notification.
  sMainState = ISC_IsPinProtectionActive() ? UIM_MAIN_STATE_PIN : UIM_MAIN_STATE_NORMAL;
}

UIM_MAIN_STATE UIM_GetMainState() { return sMainState; }

void UIM_SetMainState(UIM_MAIN_STATE state) {
  IDB_ASSERT_MSG(state < UIM_MAIN_STATE_MAX, "state < UIM_MAIN_STATE_MAX");
  sMainState = state;
  // The notification follows the store, so a receiver that asks UIM_GetMainState gets the new
  // state already.
  ISM_Notify(UIM_GetMainStateReport());
}

// Writes the current setup before the semicolon and the new one after it; pText must have room for
// UIM_STATE_TEXT_SIZE characters, the terminator included.
int UIM_FormatStateText(char* pText) {
  const UIM_SETUP c = UIM_GetCurrentSetup();
  const UIM_SETUP n = UIM_GetNewSetup();
  const int length = std::snprintf(
      pText, UIM_STATE_TEXT_SIZE, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d ; %d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
      c.PreviousButtonBar, c.SelectedButtonBar, c.SelectedButton, c.EntryObject,
      c.SelectedMenuItem, c.MessageBox, c.ShortMessage, c.FreqInfo, c.SelectDefaultButton,
      c.BarReselected, n.PreviousButtonBar, n.SelectedButtonBar, n.SelectedButton, n.EntryObject,
      n.SelectedMenuItem, n.MessageBox, n.ShortMessage, n.FreqInfo, n.SelectDefaultButton,
      n.BarReselected);
  if (length < 0) {
    pText[0] = '\0';
    return 0;
  }
  // snprintf returns the length of the uncut text. With a size of 100, a text of 120 characters is
  // cut to 99, and 99 is returned.
  return length < static_cast<int>(UIM_STATE_TEXT_SIZE) ? length
                                                        : static_cast<int>(UIM_STATE_TEXT_SIZE) - 1;
}
