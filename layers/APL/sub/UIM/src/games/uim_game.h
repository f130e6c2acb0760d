// uim_game.h - the hidden game launcher: F1 and then 6, 7 or 8 on the
// status bar start a game on a full-screen layer of its own; BACK or
// CANCEL gives the display and the keys back to the user interface.
//
// While a game runs no window of the user interface is drawn and no key
// reaches it: the game has the key function, the ON/OFF key's client and
// the timer "GAME". The games use only the three operations below besides
// their drawing.
#pragma once

#include <cstdint>

#include "kbm.h"

// The front-panel key hook's last step, after every key event of every
// kind (the semaphore released): the key code is the low byte of keyData.
void UIM_CheckGameKeys(std::uint8_t single, std::uint16_t keyData);

// Installs the running game's key handler (null: none). It receives the
// pressed keys other than BACK and CANCEL.
void UIM_GameSetKeyHook(KBM_KEY_FUNCTION hook);

// The game's tick routine.
using UIM_GAME_TIMER_ROUTINE = void (*)();
// Re-arms the timer "GAME" with `routine` every periodMs (in whole 20 ms
// ticks: ms x 50 / 1000, at least 1), running when `enable` is set.
void UIM_GameStartTimer(UIM_GAME_TIMER_ROUTINE routine, std::uint32_t periodMs, std::uint8_t enable);
// Re-arms the timer with the stored routine and state and a new period.
void UIM_GameSetTimerPeriod(std::uint32_t periodMs);
