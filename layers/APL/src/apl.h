// apl.h - the application layer APL: its phase routines and the
// instrument's power state.
#pragma once

#include <cstdint>

#include "kvx_types.h"

void APL_Init();
void APL_Startup();
void APL_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void APL_Calibrate(CONTROL_TYPE control);
void APL_Shutdown();

// Power states (APL_GetState).
inline constexpr std::uint32_t APL_STATE_INIT = 0;
inline constexpr std::uint32_t APL_STATE_ON = 1;
inline constexpr std::uint32_t APL_STATE_SERVICE = 2;
inline constexpr std::uint32_t APL_STATE_STANDBY = 3;
inline constexpr std::uint32_t APL_STATE_OFF = 4;  // final: the layers have shut down

// Power events of "APL_EvGr" (APL_PostEvent).
inline constexpr std::uint32_t APL_EV_POWER_ON = 1;
inline constexpr std::uint32_t APL_EV_POWER_OFF = 2;
inline constexpr std::uint32_t APL_EV_SERVICE = 4;
inline constexpr std::uint32_t APL_EV_SHUTDOWN = 8;
inline constexpr std::uint32_t APL_EV_STANDBY = 16;
inline constexpr std::uint32_t APL_EV_SUPPLY_REMOVED = 32;

std::uint32_t APL_GetState();
// ORs power events in for the task "State"; safe from any task and from
// interrupt-level routines.
void APL_PostEvent(std::uint32_t flags);

// Warm-up rounds left divided by 2: the seconds left while the background
// task runs a round every 500 ms.
std::uint32_t APL_GetWarmUpCount();

// The state of a new program (INITIAL, no warm-up), as APL's INIT sets it;
// for a start that runs no layer's INIT (the test tool's) after an earlier
// start in the same process.
void APL_ForgetState();

// Registers the test menus "APL", "UIR", "UIM", "ISM", "IMC", "IDC" and
// "ISC", each with its "MAIN" command; 1 when a registration failed (the
// series stops there), else 0.
int APL_RegisterTestMenus();
