// uimg_maze_local.h - the maze game's core: a round figure steered through
// a maze of 26 x 17 cells eats pellets, bonus items and, after a power
// pellet, the four ghosts that roam the maze at random. One tick every
// 100 ms; the figures move on every second tick.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "uimg_local.h"

inline constexpr int UIMG_MAZE_COLUMNS = 26;  // x 0..25
inline constexpr int UIMG_MAZE_ROWS = 17;     // y 0..16, y 0 at the bottom
inline constexpr int UIMG_MAZE_NR_OF_GHOSTS = 4;
inline constexpr int UIMG_MAZE_NR_OF_MARKERS = 6;
inline constexpr std::uint32_t UIMG_MAZE_TICK_MS = 100;

// Cell values of the board.
enum uimg_MAZE_CELL : std::int32_t {
  UIMG_MAZE_EMPTY = 0,
  UIMG_MAZE_WALL_H = 1,
  UIMG_MAZE_WALL_V = 2,
  UIMG_MAZE_CORNER_TOP_LEFT = 3,  // 3 to 6: the corners, drawn in orientations 5 to 8
  UIMG_MAZE_CORNER_BOTTOM_RIGHT = 6,
  UIMG_MAZE_CHERRIES = 7,
  UIMG_MAZE_BONUS_B = 8,
  UIMG_MAZE_PELLET = 9,
  UIMG_MAZE_POWER_PELLET = 10,
};

// Figures drawn over the board (never stored in it).
enum uimg_MAZE_FIGURE : std::int32_t {
  UIMG_MAZE_MARKER_25 = 11,
  UIMG_MAZE_PLAYER_OPEN = 12,
  UIMG_MAZE_PLAYER_CLOSED = 13,
  UIMG_MAZE_GHOST_FIRST = 14,       // 14 to 17 normal ghosts
  UIMG_MAZE_FRIGHTENED_FIRST = 18,  // 18 to 21 frightened ghosts
  UIMG_MAZE_EYES = 22,
};
inline constexpr int UIMG_MAZE_NR_OF_LOOKS = 23;

enum uimg_MAZE_GHOST_STATE : std::int32_t {
  UIMG_GHOST_NORMAL = 0,
  UIMG_GHOST_EATEN = 1,  // only the eyes
  UIMG_GHOST_FRIGHTENED = 2,
};

// Directions: 0 left (x - 1), 1 up (y + 1), 2 right (x + 1), 3 down (y - 1).
enum uimg_MAZE_DIRECTION : std::int32_t {
  UIMG_LEFT = 0,
  UIMG_UP = 1,
  UIMG_RIGHT = 2,
  UIMG_DOWN = 3,
};

inline constexpr std::uint32_t UIMG_MAZE_POWER_TICKS = 50;
inline constexpr std::uint32_t UIMG_MAZE_FLASH_TICKS = 15;
inline constexpr std::int32_t UIMG_MAZE_MARKER_TICKS = 30;
inline constexpr std::int32_t UIMG_MAZE_BONUS_POINTS = 25;

// ---------------------------------------------------------------------------
// Constant data (uimg_maze_tables.cpp)

// Rows from the top (y 16) down to y 0, columns x 0..25.
using uimg_MazeTemplate = std::array<std::array<std::int8_t, UIMG_MAZE_COLUMNS>, UIMG_MAZE_ROWS>;
extern const uimg_MazeTemplate uimg_kMazeTemplate;

// A 12 x 12 bitmap as text art, the top row first: '.' is colour index 0
// (drawn black), '1' to '8' index the look's palette.
using uimg_MazeArt = std::array<std::string_view, 12>;

// How a cell value 3..10 or a figure 11..22 is drawn: its bitmap, the
// orientation mode and the colour numbers of palette indices 1 to 8.
struct uimg_MazeLook {
  const uimg_MazeArt* pArt;
  std::uint8_t mode;
  std::array<std::uint8_t, 8> palette;
};
// Indexed by cell value or figure number; entries 0 to 2 (empty and the
// straight walls, drawn as bars) have no bitmap.
extern const std::array<uimg_MazeLook, UIMG_MAZE_NR_OF_LOOKS> uimg_kMazeLooks;

// ---------------------------------------------------------------------------
// The game

struct uimg_MazeFigure {
  std::int32_t normalFigure;
  std::int32_t frightenedFigure;
  std::int32_t state;  // ghosts: uimg_MAZE_GHOST_STATE
  std::int16_t x;
  std::int16_t y;
  std::int32_t direction;
  std::int32_t wantedDirection;
};

struct uimg_MazeMarker {
  std::int32_t remainingTicks;  // 0: the slot is free
  std::int16_t x;
  std::int16_t y;
  std::int32_t figure;
};

struct uimg_MazeState {
  std::array<std::array<std::int32_t, UIMG_MAZE_ROWS>, UIMG_MAZE_COLUMNS> board;  // [x][y]
  std::array<uimg_MazeFigure, UIMG_MAZE_NR_OF_GHOSTS> ghosts;
  uimg_MazeFigure player;
  std::array<uimg_MazeMarker, UIMG_MAZE_NR_OF_MARKERS> markers;
  std::int32_t lives;
  std::int32_t score;
  std::int32_t highScore;  // the best score since power-on
  std::uint32_t powerTime;
  bool movingTick;  // the half-step flag: figures move when it is set
};

class uimg_Maze {
 public:
  uimg_Maze(uimg_Canvas& canvas, uimg_Random& random) : mCanvas(canvas), mRandom(random) {}

  // The best score back to 0 (power-on).
  void Reset();
  // A new game: lives 5, score 0, the board copied and drawn, the figures
  // at their start cells (the player keeps its directions).
  void Start();
  // A pressed key: 2 up, 4 left, 6 right, 8 down; others are ignored.
  void Key(std::uint8_t key);
  void Tick();

  const uimg_MazeState& State() const { return mState; }
  // Tests place figures and cells through it.
  uimg_MazeState& MutableState() { return mState; }

  // The cell one step from (x, y) in `direction`, wrapped around the board.
  static void Step(std::int16_t* pX, std::int16_t* pY, std::int32_t direction);
  // Lower-left screen pixel of a cell.
  static std::int16_t CellPixelX(std::int16_t x) { return static_cast<std::int16_t>(4 + 12 * x); }
  static std::int16_t CellPixelY(std::int16_t y) { return static_cast<std::int16_t>(4 + 12 * y); }

 private:
  bool IsPassable(std::int16_t x, std::int16_t y) const;
  void MoveGhost(uimg_MazeFigure& ghost);
  void MoveFigure(uimg_MazeFigure& figure, bool isPlayer);
  void Eat(std::int16_t x, std::int16_t y);
  void Bonus(std::int16_t x, std::int16_t y);
  // pArrivedGhost null: the player arrived.
  void CheckCollisions(const uimg_MazeFigure* pArrivedGhost);
  void AddScore(std::int32_t points);
  std::int32_t GhostLook(const uimg_MazeFigure& ghost) const;

  void DrawCell(std::int16_t x, std::int16_t y);
  void DrawLook(std::int32_t look, std::int16_t x, std::int16_t y, std::uint8_t mode);
  void DrawLine(std::int16_t x, std::int16_t y, const char* pFormat, std::int32_t value);
  void DrawLives();
  void DrawScore();
  void DrawHighScore();

  uimg_Canvas& mCanvas;
  uimg_Random& mRandom;
  uimg_MazeState mState{};
};
