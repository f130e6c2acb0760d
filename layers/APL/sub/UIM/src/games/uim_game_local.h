// uim_game_local.h - the launcher and the game drivers inside the user
// interface.
#pragma once

#include <cstdint>

#include "cti.h"
#include "kbm.h"
#include "krn.h"
#include "kvx_types.h"
#include "uim_game.h"
#include "uim_local.h"
#include "uimg_local.h"

// Which game runs.
enum class uim_GAME : std::uint8_t { NONE = 0, MINES = 6, MAZE = 7, BLOCKS = 8 };

// The launcher's random source, seeded at every game start.
uimg_Random& uim_GameRandom();

// The drivers: each game's own start, after the launcher's game start.
void uim_StartMinesGame();
void uim_StartMazeGame();
void uim_StartBlocksGame();
// The drivers' power-on values (uim_ResetGames).
void uim_ResetGameDrivers();

// A timer period in whole 20 ms ticks: ms x 50 / 1000, at least 1.
UNSIGNED uim_GameTimerTicks(std::uint32_t ms);

// Ends a running game ("ISM_Sema" held); the next update pass repaints
// the screen. CANCEL, BACK and the switch-off end a game so.
void uim_EndGameAndRepaint();

// The game's key function and ON/OFF client while a game runs.
std::uint16_t uim_GameKeyFunction(std::uint8_t kind, std::uint8_t single, std::uint16_t keyData);
void uim_GameOnOffClient();

// What the launcher holds, for tests.
struct uim_GAME_STATUS {
  uim_GAME game;
  bool timerCreated;
  CONTROL_TYPE timerState;
  UNSIGNED timerTicks;
  UIM_GAME_TIMER_ROUTINE timerRoutine;
  KBM_KEY_FUNCTION keyHook;
  KBM_KEY_FUNCTION savedKeyFunction;
  std::uint32_t savedNumericMode;
  CTI_CLIENT savedOnOffClient;
};
uim_GAME_STATUS uim_GetGameStatus();
