// uim_local.h - helpers shared inside the user interface (every folder of
// the sub sees this header; a folder's own *_local.h stays its own).
#pragma once

#include <cstdint>

// Report numbers to ISM_NO_REPORT (from UIM_Init).
void uim_InitReports();

// True when the UI setup's RAM marker was valid; marks it valid.
bool uim_TakeRamMarker();
// Both UI setups all 0, as a record never set up: a start without a valid
// RAM marker keeps nothing of an earlier start in the same process.
void uim_ClearSetups();

// Creates the five display layers of configuration 1 and their palettes
// (also after a game, which draws with layers of its own).
void uim_BuildLayers();
// Binds window layers 1 to 5 to the five display layers.
void uim_AssignLayers();
// A start has no display layers yet (UIM_Init): the next configuration
// applied builds them.
void uim_ForgetLayerConfiguration();

// The PIN code box's digit buffer (tests check that it is wiped).
#include <span>
std::span<const char> uimo_PinCodeBoxDigitBuffer();

// What the STATUS key does: the status bar of the setup in focus, or back
// to the bar before it.
void uim_KeyStatus();

// The game launcher (games/): power-on values (UIM_Init: no game, the best
// scores and times cleared), and a running game ended at any switch-off
// ("ISM_Sema" held).
void uim_ResetGames();
void uim_EndGameAtPowerOff();
// Display layer 5, the info boxes' layer, in background or transparent
// mode ("ISM_Sema" held). A running game has deleted the layer: the mode
// is kept and set when the game gives the display back.
void uim_SetPageLayerMode(std::uint8_t mode);
