// uim_power.cpp - the user interface at the instrument's power-on and
// power-off: the UI setup shows the screen or nothing, key events reach the
// user interface only in between, and the display with its backlight is
// lit only while the instrument is on.
#include "drv_cham.h"
#include "drv_misc.h"
#include "idc.h"
#include "isc.h"
#include "ism.h"
#include "uim.h"
#include "uim_local.h"
#include "uims_pin.h"

namespace {
constexpr std::uint32_t kBacklightOff = 0;
}  // namespace

// A switch-on is a new start for the PIN lock: its three attempts are back.
void UIM_PowerOn() {
  ISC_ResetPinAttempts();
  UIM_SetPowerOnSetup();
  ISM_EnableKeyHook();
  DRV_SetBacklightMode(IDC_GetBacklight());
  DRV_ChamSetDisplayEnable(1);
  DRV_Beep();
}

// Every switch-off (the ON/OFF key in a game included) ends a running game
// first: the user interface gets its display and keys back. A PIN change
// left half done forgets its new PIN.
void UIM_PowerOff() {
  uim_EndGameAtPowerOff();
  UIM_SetPowerOffSetup();
  ISM_DisableKeyHook();
  DRV_SetBacklightMode(kBacklightOff);
  DRV_ChamSetDisplayEnable(0);
  uims_PinForgetNewPin();
}
