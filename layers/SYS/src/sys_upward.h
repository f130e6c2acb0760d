// sys_upward.h - the few calls from the SYS layer up into higher layers.
//
// SYS is the lowest firmware layer; these are deliberate exceptions, each
// made by the test tool, which drives every layer.
#pragma once

#include <cstdint>

// The test tool registers every layer's test menus; each returns 1 when one
// of its menus failed.
int HAL_RegisterTestMenus();
int ISP_RegisterTestMenus();
int APL_RegisterTestMenus();
int IDP_RegisterTestMenus();
int IMP_RegisterTestMenus();

// The test tool's controller ends the simulated hardware after its run.
void SIM_Terminate();
// "!DBUG+" blanks the simulated LCD around the debug monitor.
void SIM_SetLcdState(std::uint8_t state);
