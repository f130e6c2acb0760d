// uim_power.cpp - the user interface at the instrument's power-on and
// power-off.
#include "ism.h"
#include "uim.h"

void UIM_PowerOn() { ISM_EnableKeyHook(); }

void UIM_PowerOff() { ISM_DisableKeyHook(); }
