// uimg_mines_local.h - the mines game's core: a field of 12 rows by 18
// columns hides 45 mines; the cursor moves with the digit keys, ENTER
// uncovers, 5 flags. Won when all 45 mines are flagged and no flag is
// wrong; the best winning time is kept. One tick a second.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "uimg_local.h"

inline constexpr int UIMG_MINES_ROWS = 12;     // row 0 at the top
inline constexpr int UIMG_MINES_COLUMNS = 18;
inline constexpr int UIMG_MINES_NR_OF_MINES = 45;
inline constexpr std::uint32_t UIMG_MINES_TICK_MS = 1000;
inline constexpr std::uint16_t UIMG_MINES_MAX_TIME = 999;

// Contents: 0..8 neighbouring mines, 9 a mine, 12 the mine that exploded.
inline constexpr std::int32_t UIMG_MINE = 9;
inline constexpr std::int32_t UIMG_MINE_EXPLODED = 12;
// Covers: 13 covered, 10 covered and flagged, otherwise the revealed content.
inline constexpr std::int32_t UIMG_COVERED = 13;
inline constexpr std::int32_t UIMG_FLAGGED = 10;

// ---------------------------------------------------------------------------
// Constant data (uimg_mines_tables.cpp)

// The 8 x 9 digit glyphs 1 to 8, rows from the top; bit 7 is the left pixel.
using uimg_MinesGlyph = std::array<std::uint8_t, 9>;
extern const std::array<uimg_MinesGlyph, 8> uimg_kMinesDigits;
// The colour number of each digit 1 to 8.
extern const std::array<std::uint8_t, 8> uimg_kMinesDigitColors;

// A pixel of a drawing relative to the cell's lower-left corner.
struct uimg_MinesPixel {
  std::int8_t x;
  std::int8_t y;
};
// The ring of a mine (12 pixels, in the ring colour) and its black points.
extern const std::array<uimg_MinesPixel, 12> uimg_kMineRing;
extern const std::array<uimg_MinesPixel, 4> uimg_kMinePoints;

// 16 x 16 text art in colour numbers ('0' to '9', 'A' to 'F'; '.' leaves
// the tile), the top row first: the flag and the cross of a wrong flag.
using uimg_MinesArt = std::array<std::string_view, 16>;
extern const uimg_MinesArt uimg_kMinesFlag;
extern const uimg_MinesArt uimg_kMinesCross;

// ---------------------------------------------------------------------------
// The game

struct uimg_MinesState {
  std::array<std::array<std::int32_t, UIMG_MINES_COLUMNS>, UIMG_MINES_ROWS> content;  // [row][column]
  std::array<std::array<std::int32_t, UIMG_MINES_COLUMNS>, UIMG_MINES_ROWS> cover;
  std::int8_t cursorRow;
  std::int8_t cursorColumn;
  bool notStarted;  // the mines are laid at the first uncover
  bool over;
  std::int8_t minesLeft;
  std::uint16_t time;
  std::uint16_t bestTime;  // the best winning time since power-on
};

class uimg_Mines {
 public:
  uimg_Mines(uimg_Canvas& canvas, uimg_Random& random) : mCanvas(canvas), mRandom(random) { Reset(); }

  // The best time back to 999 (power-on).
  void Reset();
  // The status panel, then a new game.
  void Start();
  void NewGame();
  // A pressed key: ENTER uncovers (a new game once decided), 1 to 9 move
  // the cursor, 5 flags.
  void Key(std::uint8_t key);
  // One second.
  void Tick();

  const uimg_MinesState& State() const { return mState; }
  uimg_MinesState& MutableState() { return mState; }

  // Lower-left screen pixel of a cell.
  static std::int16_t CellPixelX(int column) { return static_cast<std::int16_t>(16 + 16 * column); }
  static std::int16_t CellPixelY(int row) { return static_cast<std::int16_t>(190 - 16 * row); }

 private:
  void LayMines();
  void Uncover();
  void FloodFill(int row, int column);
  void ToggleFlag();
  void MoveCursor(int dRow, int dColumn);
  void Decide();

  void DrawStatusPanel();
  void DrawMinesLeft();
  void DrawTime();
  void DrawBestTime();
  void DrawField(std::int16_t x, std::int16_t y, std::int16_t width, const char* pText);
  void DrawCell(int row, int column, bool withCursor);
  void DrawTile(std::int16_t x, std::int16_t y);
  void DrawRevealed(std::int16_t x, std::int16_t y);
  void DrawDigit(std::int16_t x, std::int16_t y, std::int32_t digit);
  void DrawMine(std::int16_t x, std::int16_t y, std::uint8_t ringColor);
  void DrawArt(std::int16_t x, std::int16_t y, const uimg_MinesArt& art);
  void DrawCursorMarks(std::int16_t x, std::int16_t y);
  void Fill(std::int16_t x, std::int16_t y, int x1, int y1, int x2, int y2, std::uint8_t color);
  void Line(std::int16_t x, std::int16_t y, int x1, int y1, int x2, int y2, std::uint8_t color);

  uimg_Canvas& mCanvas;
  uimg_Random& mRandom;
  uimg_MinesState mState{};
  // The flood fill's worklist: cells revealed as 0 whose neighbours wait.
  std::array<std::pair<std::int8_t, std::int8_t>, UIMG_MINES_ROWS * UIMG_MINES_COLUMNS> mWork{};
};
