// uim_game_drivers.cpp - binds the three game cores to the launcher's key
// hook and timer and to the display driver on the game layer.
//
// Every drawing raises the LCD frame request without waiting, so a game
// reaches the screen by itself. The cores run in "KBMKYPRC" (keys) and in
// timer context (ticks), never both at once (the launcher's step lock).
#include "dis.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "kbm.h"
#include "krn.h"
#include "sim_lcd.h"
#include "uim_game_local.h"
#include "uimg_blocks_local.h"
#include "uimg_maze_local.h"
#include "uimg_mines_local.h"

namespace {

// The game layer, active while a game runs.
class uim_DisplayCanvas final : public uimg_Canvas {
 public:
  void FillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint8_t color) override {
    DIS_SetDrawColor(color);
    DIS_DrawFilledRect(x1, y1, x2, y2, DIS_MODE_DRAW);
    SIM_RaiseLcdFrameRequest();
  }
  void Pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override {
    DIS_SetDrawColor(color);
    DIS_DrawPixel(x, y, DIS_MODE_DRAW);
    SIM_RaiseLcdFrameRequest();
  }
  void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
            std::uint8_t color) override {
    DIS_SetDrawColor(color);
    DIS_DrawLine(x1, y1, x2, y2, DIS_MODE_DRAW);
    SIM_RaiseLcdFrameRequest();
  }
  void Text(std::int16_t x, std::int16_t y, const char* pText, std::uint8_t color) override {
    DIS_SetDrawColor(color);
    GDI_DrawGlyphs(pText, GDR_GetDefaultFont(), x, y, GDI_GLYPHS_NORMAL);
    SIM_RaiseLcdFrameRequest();
  }
};

// The blocks game re-arms the timer and sleeps between the rows of a drop.
class uim_GameTimer final : public uimg_BlocksTimer {
 public:
  void SetDropInterval(std::uint32_t ms) override { UIM_GameSetTimerPeriod(ms); }
  void Sleep(std::uint32_t ticks) override { KRN_Sleep(ticks); }
};

uim_DisplayCanvas sCanvas;
uim_GameTimer sTimer;
uimg_Mines sMines(sCanvas, uim_GameRandom());
uimg_Maze sMaze(sCanvas, uim_GameRandom());
uimg_Blocks sBlocks(sCanvas, uim_GameRandom(), sTimer);

// The launcher hands over only presses (BACK and CANCEL are its own).
std::uint16_t uim_MinesKey(std::uint8_t kind, std::uint8_t, std::uint16_t keyData) {
  if (kind == KBM_KEY_PRESSED) sMines.Key(static_cast<std::uint8_t>(keyData & 0xFF));
  return 0;
}
void uim_MinesTick() { sMines.Tick(); }

std::uint16_t uim_MazeKey(std::uint8_t kind, std::uint8_t, std::uint16_t keyData) {
  if (kind == KBM_KEY_PRESSED) sMaze.Key(static_cast<std::uint8_t>(keyData & 0xFF));
  return 0;
}
void uim_MazeTick() { sMaze.Tick(); }

std::uint16_t uim_BlocksKey(std::uint8_t kind, std::uint8_t, std::uint16_t keyData) {
  if (kind == KBM_KEY_PRESSED) sBlocks.Key(static_cast<std::uint8_t>(keyData & 0xFF));
  return 0;
}
void uim_BlocksTick() { sBlocks.Tick(); }

}  // namespace

void uim_StartMinesGame() {
  UIM_GameSetKeyHook(uim_MinesKey);
  UIM_GameStartTimer(uim_MinesTick, UIMG_MINES_TICK_MS, 1);
  sMines.Start();
}

void uim_StartMazeGame() {
  sMaze.Start();
  UIM_GameSetKeyHook(uim_MazeKey);
  UIM_GameStartTimer(uim_MazeTick, UIMG_MAZE_TICK_MS, 1);
}

void uim_StartBlocksGame() {
  UIM_GameSetKeyHook(uim_BlocksKey);
  UIM_GameStartTimer(uim_BlocksTick, UIMG_BLOCKS_START_INTERVAL_MS, 1);
  sBlocks.Start();
}

void uim_ResetGameDrivers() {
  sMines.Reset();
  sMaze.Reset();
  sBlocks.Reset();
}
