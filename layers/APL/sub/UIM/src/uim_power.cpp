// uim_power.cpp - the user interface at the instrument's power-on and
// power-off: the UI setup shows the screen or nothing, and key events
// reach the user interface only in between.
#include "ism.h"
#include "uim.h"

void UIM_PowerOn() {
  UIM_SetPowerOnSetup();
  ISM_EnableKeyHook();
}

void UIM_PowerOff() {
  ISM_DisableKeyHook();
  UIM_SetPowerOffSetup();
}
