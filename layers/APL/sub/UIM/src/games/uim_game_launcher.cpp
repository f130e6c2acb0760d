// uim_game_launcher.cpp - the hidden game launcher: it recognises the key
// sequence on the status bar, takes the display and the keys away from the
// user interface for a game, offers the game a key hook and the timer
// "GAME", and gives everything back when the game ends.
//
// Locks: the game start and end run with "ISM_Sema" held (so no update
// pass of "ISM_TASK" runs meanwhile) and with "WIM_Sema" held while the
// display layers are deleted and built. The game's key steps run in
// "KBMKYPRC", its ticks in timer context; the step lock keeps them apart.
// The ON/OFF key only asks for the switch-off: the game ends at the start
// of UIM_PowerOff, in the state task, since an interrupt client may not
// wait for the semaphores.
#include "apl.h"
#include "cti.h"
#include "dis.h"
#include "drv_power.h"
#include "idb.h"
#include "ios_kbd.h"
#include "ism.h"
#include "kbm.h"
#include "krn.h"
#include "lib_time.h"
#include "uim.h"
#include "uim_game_local.h"
#include "uim_local.h"
#include "uim_setup.h"
#include "uir_table.h"
#include "wim.h"

namespace {

constexpr DIS_LAYER_HANDLE kGameLayer = 7;
constexpr std::uint8_t kGamePlanes = 4;  // 16 colours
constexpr std::uint8_t kGameFirstPriority = 8;
constexpr DIS_LAYER_HANDLE kUiObjectLayer = 5;
constexpr UNSIGNED kStartTimerTicks = 50;

// The launcher's state. Written by "KBMKYPRC" (the start, BACK and CANCEL)
// and by the state task (the end at power-off), each with "ISM_Sema" held;
// the timer routine reads only the routine and the step lock.
struct uim_LAUNCHER {
  std::uint8_t previousKey = KEY_NOKEY;
  uim_GAME game = uim_GAME::NONE;
  KBM_KEY_FUNCTION savedKeyFunction = nullptr;
  std::uint32_t savedNumericMode = 1;
  CTI_CLIENT savedOnOffClient = nullptr;
  KBM_KEY_FUNCTION keyHook = nullptr;
  bool timerCreated = false;
  UIM_GAME_TIMER_ROUTINE timerRoutine = nullptr;
  CONTROL_TYPE timerState = DISABLE;
  UNSIGNED timerTicks = kStartTimerTicks;
};

uim_LAUNCHER sLauncher;
// The mode of layer 5 that the info boxes asked for last; a game's end sets
// it on the rebuilt layer.
std::uint8_t sPageLayerMode = DIS_BACKGROUND;
KRN_TIMER sGameTimer{};
uimg_StepLock sStepLock;
uimg_Generator sGenerator;

void uim_CheckStatus(STATUS status) {
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

void uim_RunTick() {
  if (sLauncher.timerRoutine != nullptr) sLauncher.timerRoutine();
}

// Timer context: must not wait.
void uim_GameTimerExpired(UNSIGNED) { sStepLock.OfferTick(uim_RunTick); }

void uim_RearmTimer() {
  uim_CheckStatus(KRN_ControlTimer(&sGameTimer, KRN_DISABLE_TIMER));
  const OPTION enable = sLauncher.timerState == ENABLE ? KRN_ENABLE_TIMER : KRN_DISABLE_TIMER;
  uim_CheckStatus(KRN_ResetTimer(&sGameTimer, uim_GameTimerExpired, sLauncher.timerTicks,
                                 sLauncher.timerTicks, enable));
}

// Takes the display, the ON/OFF key and the keys for the game ("ISM_Sema"
// held).
void uim_GameStart() {
  WIM_EnableUpdate(0);
  WIM_ObtainSemaphore();
  DIS_DeleteAllLayers();
  DIS_CreateLayer(kGameLayer, kGamePlanes, DIS_BACKGROUND, kGameFirstPriority,
                  DIS_RECTANGLE{0, 0, DIS_DISPLAY_X_SIZE, DIS_DISPLAY_Y_SIZE});
  for (std::uint8_t index = 0; index < DIS_MAX_COLORS_IN_LAYER; ++index) {
    DIS_SetLayerColor(kGameLayer, index, index);
  }
  // Texts in screen coordinates, and none of them for a window.
  WIM_SetDrawingOrigin(0, 0);
  WIM_SetActiveWindow(WIM_NO_WINDOW);
  DIS_SetActiveLayer(kGameLayer);
  DIS_EnableActiveLayer(ENABLE);
  WIM_ReleaseSemaphore();

  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  sGenerator.Seed(now.milliseconds);

  DRV_ClearOnOffInterrupt();
  DRV_EnableOnOffInterrupt();
  sLauncher.savedOnOffClient = CTI_GetClient(CTI_SRC_ONOFF_KEY, CTI_HISR);
  CTI_RegisterClient(uim_GameOnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);

  sLauncher.savedKeyFunction = KBM_SetupKeyFunction(uim_GameKeyFunction);
  sLauncher.savedNumericMode = KBM_QueryNumericMode();
  KBM_SetupNumericMode(1);

  sLauncher.keyHook = nullptr;
  sLauncher.timerRoutine = nullptr;
  sLauncher.timerState = DISABLE;
  sLauncher.timerTicks = kStartTimerTicks;
  uim_CheckStatus(KRN_CreateTimer(&sGameTimer, "GAME", uim_GameTimerExpired, 0, kStartTimerTicks,
                                  kStartTimerTicks, KRN_DISABLE_TIMER));
  sLauncher.timerCreated = true;
}

// Gives the display, the ON/OFF key and the keys back ("ISM_Sema" held).
// A key step that runs (the blocks game's drop sleeps) finishes first.
void uim_GameEnd() {
  if (sLauncher.game == uim_GAME::NONE) return;
  while (!sStepLock.TryAcquire()) KRN_Sleep(1);
  uim_CheckStatus(KRN_ControlTimer(&sGameTimer, KRN_DISABLE_TIMER));
  uim_CheckStatus(KRN_DeleteTimer(&sGameTimer));
  sLauncher.timerCreated = false;

  KBM_SetupKeyFunction(sLauncher.savedKeyFunction);
  KBM_SetupNumericMode(sLauncher.savedNumericMode);

  DRV_ClearOnOffInterrupt();
  DRV_EnableOnOffInterrupt();
  if (sLauncher.savedOnOffClient != nullptr) {
    CTI_RegisterClient(sLauncher.savedOnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  } else {
    CTI_UnregisterClient(uim_GameOnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  }

  // The windows and their layer bindings stayed: the layers come back with
  // the same handles.
  WIM_ObtainSemaphore();
  DIS_DeleteAllLayers();
  uim_BuildLayers();
  DIS_SetLayerMode(kUiObjectLayer, sPageLayerMode);
  WIM_ReleaseSemaphore();
  WIM_EnableUpdate(1);

  sLauncher.game = uim_GAME::NONE;
  sLauncher.keyHook = nullptr;
  sLauncher.timerRoutine = nullptr;
  sStepLock.Release();
}

void uim_Launch(uim_GAME game) {
  ISM_ObtainSemaphore();
  uim_GameStart();
  sLauncher.game = game;
  sStepLock.RunStep(
      [game] {
        switch (game) {
          case uim_GAME::MINES: uim_StartMinesGame(); break;
          case uim_GAME::MAZE: uim_StartMazeGame(); break;
          case uim_GAME::BLOCKS: uim_StartBlocksGame(); break;
          case uim_GAME::NONE: break;
        }
      },
      uim_RunTick);
  ISM_ReleaseSemaphore();
}

}  // namespace

UNSIGNED uim_GameTimerTicks(std::uint32_t ms) {
  const UNSIGNED ticks = static_cast<UNSIGNED>(ms) * 50u / 1000u;
  return ticks == 0 ? 1 : ticks;
}

// Ends the game ("ISM_Sema" held) and leaves the screen to the next update
// pass of "ISM_TASK": a round still pending (a PC's change during the game)
// re-creates its windows first, so that no window is painted for a state it
// was not made for (a title box narrower than its new text).
void uim_EndGameAndRepaint() {
  if (sLauncher.game == uim_GAME::NONE) return;
  uim_GameEnd();
  ISM_RepaintAllAtNextPass();
}

void UIM_CheckGameKeys(std::uint8_t, std::uint16_t keyData) {
  const auto key = static_cast<std::uint8_t>(keyData & 0xFF);
  if (sLauncher.game == uim_GAME::NONE && UIM_GetButtonBar() == UIR_BAR_STATUS &&
      sLauncher.previousKey == KEY_F1) {
    switch (key) {
      case KEY_6: uim_Launch(uim_GAME::MINES); break;
      case KEY_7: uim_Launch(uim_GAME::MAZE); break;
      case KEY_8: uim_Launch(uim_GAME::BLOCKS); break;
      default: break;
    }
  }
  sLauncher.previousKey = key;
}

void UIM_GameSetKeyHook(KBM_KEY_FUNCTION hook) { sLauncher.keyHook = hook; }

void UIM_GameStartTimer(UIM_GAME_TIMER_ROUTINE routine, std::uint32_t periodMs, std::uint8_t enable) {
  IDB_ASSERT(sLauncher.timerCreated);
  sLauncher.timerRoutine = routine;
  sLauncher.timerState = enable != 0 ? ENABLE : DISABLE;
  sLauncher.timerTicks = uim_GameTimerTicks(periodMs);
  uim_RearmTimer();
}

void UIM_GameSetTimerPeriod(std::uint32_t periodMs) {
  IDB_ASSERT(sLauncher.timerCreated);
  sLauncher.timerTicks = uim_GameTimerTicks(periodMs);
  uim_RearmTimer();
}

// Only presses count; a key pair is none of the games' keys. No repeats.
std::uint16_t uim_GameKeyFunction(std::uint8_t kind, std::uint8_t single, std::uint16_t keyData) {
  if (kind != KBM_KEY_PRESSED || single != 1) return 0;
  const auto key = static_cast<std::uint8_t>(keyData & 0xFF);
  if (key == KEY_BACK || key == KEY_CANCEL) {
    ISM_ObtainSemaphore();
    uim_EndGameAndRepaint();
    ISM_ReleaseSemaphore();
    return 0;
  }
  if (sLauncher.game != uim_GAME::NONE && sLauncher.keyHook != nullptr) {
    const KBM_KEY_FUNCTION hook = sLauncher.keyHook;
    sStepLock.RunStep([&] { hook(kind, single, keyData); }, uim_RunTick);
  }
  return 0;
}

// High-level interrupt client of the ON/OFF key during a game: only the
// switch-off request; the state task ends the game.
void uim_GameOnOffClient() { APL_PostEvent(APL_EV_POWER_OFF); }

void uim_EndGameAtPowerOff() { uim_EndGameAndRepaint(); }

// A notification round may open or close an info box while a game runs.
void uim_SetPageLayerMode(std::uint8_t mode) {
  sPageLayerMode = mode;
  if (sLauncher.game == uim_GAME::NONE) DIS_SetLayerMode(kUiObjectLayer, mode);
}

void uim_ResetGames() {
  sLauncher = uim_LAUNCHER{};
  sPageLayerMode = DIS_BACKGROUND;
  uim_ResetGameDrivers();
}

uimg_Random& uim_GameRandom() { return sGenerator; }

uim_GAME_STATUS uim_GetGameStatus() {
  return {sLauncher.game,         sLauncher.timerCreated, sLauncher.timerState,
          sLauncher.timerTicks,   sLauncher.timerRoutine, sLauncher.keyHook,
          sLauncher.savedKeyFunction, sLauncher.savedNumericMode, sLauncher.savedOnOffClient};
}
