// uim_power.cpp - the user interface at the instrument's power-on and
// power-off: the UI setup shows the screen or nothing, and key events
// reach the user interface only in between.
#include "ism.h"
#include "uim.h"
#include "uim_game_local.h"

void UIM_PowerOn() {
  UIM_SetPowerOnSetup();
  ISM_EnableKeyHook();
}

// Every switch-off (the ON/OFF key in a game included) ends a running game
// first: the user interface gets its display and keys back.
void UIM_PowerOff() {
  uim_EndGameAtPowerOff();
  ISM_DisableKeyHook();
  UIM_SetPowerOffSetup();
}
