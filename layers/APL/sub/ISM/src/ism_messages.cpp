// ism_messages.cpp - the message boxes that the application state shows.
#include "apl.h"
#include "isc.h"
#include "ism_local.h"
#include "uim.h"
#include "uir.h"

namespace {

// Message boxes of the UI object table.
constexpr UIR_HANDLE kRemoteControlledBox = 310;  // "Instrument remote controlled."
constexpr UIR_HANDLE kServiceModeBox = 319;
constexpr UIR_HANDLE kWarmingUpBusyBox = 322;   // "\n\nWarming up busy"
constexpr UIR_HANDLE kWarmingUpReadyBox = 323;  // "Warming up Ready"

void ism_ShowBox(UIR_HANDLE hBox) {
  UIM_SetMessageBox(hBox);
  ISM_Notify(UIM_GetSetupReport());
}

void ism_RemoveBox() {
  UIM_SetMessageBox(UIR_NULL_OBJECT);
  UIM_SetSelectDefaultButton(0);
  ISM_Notify(UIM_GetSetupReport());
}

void ism_ShowRemoteState(std::uint8_t remoteState) {
  if (remoteState == 1) {
    ism_ShowBox(kRemoteControlledBox);
  } else {
    ism_RemoveBox();
  }
}

}  // namespace

void ISM_ShowWarmingUpBusy() { ism_ShowBox(kWarmingUpBusyBox); }

void ISM_ShowWarmingUpReady() { ism_ShowBox(kWarmingUpReadyBox); }

void ISM_ShowStateMessage() {
  if (APL_GetState() == APL_STATE_SERVICE) {
    ism_ShowBox(kServiceModeBox);
  } else {
    ism_RemoveBox();
  }
}

void ISM_RegisterRemoteStateHook() { ISC_SetRemoteStateHook(ism_ShowRemoteState); }
