// uimg_blocks_local.h - the falling-blocks game's core: pieces of four
// cells fall into a well of 10 columns by 19 rows; the player moves,
// turns and drops them; full rows disappear. The game starts again by
// itself when the well is full; the high score is kept.
//
// Coordinates here are top-down (y downwards from the top of the screen);
// the drawing turns them into the display's upward y (239 - y).
#pragma once

#include <array>
#include <cstdint>

#include "uimg_local.h"

inline constexpr int UIMG_WELL_COLUMNS = 10;
inline constexpr int UIMG_WELL_ROWS = 19;
inline constexpr int UIMG_NEXT_COLUMNS = 4;
inline constexpr int UIMG_NEXT_ROWS = 2;
inline constexpr std::uint32_t UIMG_BLOCKS_START_INTERVAL_MS = 1000;
inline constexpr std::uint32_t UIMG_BLOCKS_DROP_SLEEP_TICKS = 2;  // 40 ms after each row of a drop

// Colour codes: 0 to 13 the pieces, 15 the grid, 16 empty.
inline constexpr std::int32_t UIMG_BLOCKS_NR_OF_PIECE_COLORS = 14;
inline constexpr std::int32_t UIMG_BLOCKS_GRID = 15;
inline constexpr std::int32_t UIMG_BLOCKS_EMPTY = 16;

struct uimg_BlocksCell {
  std::int16_t x;
  std::int16_t y;
};
using uimg_BlocksPiece = std::array<uimg_BlocksCell, 4>;  // cell 0 is the centre of rotation

// ---------------------------------------------------------------------------
// Constant data (uimg_blocks_tables.cpp)

// One row per draw (rand() modulo 5), in the 4 x 2 cells of the next-piece
// box. A shape with two forms takes the second rand(): even, odd.
struct uimg_BlocksShape {
  bool twoForms;
  uimg_BlocksPiece even;
  uimg_BlocksPiece odd;
  bool rotatable;
};
extern const std::array<uimg_BlocksShape, 5> uimg_kBlocksShapes;

// The colour number of a colour code; another code asserts "wrong color".
std::uint8_t uimg_BlocksColor(std::int32_t code);

// ---------------------------------------------------------------------------
// The game

// What the core asks of its driver besides drawing.
class uimg_BlocksTimer {
 public:
  // Re-arms the game timer with the drop interval.
  virtual void SetDropInterval(std::uint32_t ms) = 0;
  // Between two rows of a drop; the screen shows the row meanwhile.
  virtual void Sleep(std::uint32_t ticks) = 0;

 protected:
  ~uimg_BlocksTimer() = default;
};

struct uimg_BlocksGrid {
  std::int16_t x0;
  std::int16_t y0;
  std::int16_t columns;
  std::int16_t rows;
  std::int16_t gridColor;
  uimg_BlocksPiece piece;
  std::int32_t pieceColor;
  bool rotatable;
};

struct uimg_BlocksState {
  uimg_BlocksGrid well;
  uimg_BlocksGrid next;
  std::array<std::array<std::int32_t, UIMG_WELL_ROWS>, UIMG_WELL_COLUMNS> content;  // [column][row]
  std::array<std::array<std::int32_t, UIMG_WELL_ROWS>, UIMG_WELL_COLUMNS> drawn;    // on the screen
  std::int32_t score;
  std::int32_t highScore;  // the best score since power-on
  std::uint32_t dropInterval;  // ms
  std::uint32_t pieceCounter;
};

class uimg_Blocks {
 public:
  uimg_Blocks(uimg_Canvas& canvas, uimg_Random& random, uimg_BlocksTimer& timer)
      : mCanvas(canvas), mRandom(random), mTimer(timer) {}

  // The high score back to 0 (power-on).
  void Reset();
  // The two grids drawn, the well empty, then a new game.
  void Start();
  void NewGame();
  // A pressed key: 2 turns, 4 and 6 move, 5 one row down, 8 drops.
  void Key(std::uint8_t key);
  // The game timer: one row down.
  void Tick();

  const uimg_BlocksState& State() const { return mState; }
  // Tests fill the well and place the piece through it (the drawn copy
  // follows at the next redraw).
  uimg_BlocksState& MutableState() { return mState; }
  // Writes the falling piece into the well and redraws what changed.
  void PlacePiece(const uimg_BlocksPiece& piece, bool rotatable);

 private:
  void GenerateNext();
  void PutNextIntoPlay();
  bool Move(std::int16_t dx, std::int16_t dy);
  void Rotate();
  void StepDown();
  void Landed();
  void GameOver();
  bool IsValid(const uimg_BlocksPiece& piece) const;
  void WritePiece(std::int32_t code);

  void DrawGrid(const uimg_BlocksGrid& grid);
  void DrawCell(const uimg_BlocksGrid& grid, int column, int row, std::int32_t code);
  void RedrawWell();
  void DrawNext();
  void DrawScore();
  void DrawHighScore();
  void FillTopDown(int x1, int y1, int x2, int y2, std::uint8_t color);
  void LineTopDown(int x1, int y1, int x2, int y2, std::uint8_t color);

  uimg_Canvas& mCanvas;
  uimg_Random& mRandom;
  uimg_BlocksTimer& mTimer;
  uimg_BlocksState mState{};
};
