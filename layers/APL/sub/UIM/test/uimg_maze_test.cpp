// uimg_maze_test.cpp - the maze game's core on a frame of colour numbers,
// with a scripted random source: moves, the wrap-around row, pellets behind
// ghosts, the power time, ghosts eaten and lives lost, the marker slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ios_kbd.h"
#include "uim_game_testing.h"
#include "uimg_maze_local.h"

namespace {

using uim_game_testing::FrameCanvas;
using uim_game_testing::ScriptedRandom;

// Closed boxes of empty cells in the template: a ghost parked there roams
// without ever meeting the player.
struct Box {
  std::int16_t x;
  std::int16_t y;
};
constexpr Box kBoxes[UIMG_MAZE_NR_OF_GHOSTS] = {{3, 12}, {21, 12}, {3, 3}, {21, 3}};

// A ghost body pixel: body colour when drawn normal, black when frightened
// (hollow).
constexpr int kBodyX = 5;
constexpr int kBodyY = 4;

class MazeCore : public ::testing::Test {
 protected:
  MazeCore() { maze.Start(); }

  uimg_MazeState& State() { return maze.MutableState(); }
  uimg_MazeFigure& Player() { return State().player; }
  uimg_MazeFigure& Ghost(int i) { return State().ghosts[static_cast<std::size_t>(i)]; }

  void ParkGhosts() {
    for (int i = 0; i < UIMG_MAZE_NR_OF_GHOSTS; ++i) {
      Ghost(i).x = kBoxes[i].x;
      Ghost(i).y = kBoxes[i].y;
      Ghost(i).state = UIMG_GHOST_NORMAL;
      Ghost(i).direction = UIMG_UP;
    }
  }
  void PlacePlayer(std::int16_t x, std::int16_t y, std::int32_t direction, std::int32_t wanted) {
    Player().x = x;
    Player().y = y;
    Player().direction = direction;
    Player().wantedDirection = wanted;
  }
  // The colour of pixel (dx, dy) of cell (x, y).
  std::uint8_t CellPixel(int x, int y, int dx, int dy) const {
    return canvas.At(uimg_Maze::CellPixelX(static_cast<std::int16_t>(x)) + dx,
                     uimg_Maze::CellPixelY(static_cast<std::int16_t>(y)) + dy);
  }
  int CellCount(int x, int y, std::uint8_t color) const {
    const int px = uimg_Maze::CellPixelX(static_cast<std::int16_t>(x));
    const int py = uimg_Maze::CellPixelY(static_cast<std::int16_t>(y));
    return canvas.Count(px, py, px + 11, py + 11, color);
  }
  std::string TextAt(int x, int y) const { return canvas.TextStringAt(x, y); }

  FrameCanvas canvas;
  ScriptedRandom random;
  uimg_Maze maze{canvas, random};
};

TEST_F(MazeCore, StartDrawsTheTextsAndTheWallsOfTheTemplate) {
  EXPECT_EQ(TextAt(10, 209), "Lives: 5");
  EXPECT_EQ(TextAt(10, 224), "Score: 0");
  EXPECT_EQ(TextAt(110, 224), "HighScore: 0");
  EXPECT_EQ(canvas.TextAt(10, 209)->color, 4);
  for (int y = 0; y < UIMG_MAZE_ROWS; ++y) {
    for (int x = 0; x < UIMG_MAZE_COLUMNS; ++x) {
      SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
      const int value = uimg_kMazeTemplate[UIMG_MAZE_ROWS - 1 - y][x];
      const bool wall = value >= UIMG_MAZE_WALL_H && value <= UIMG_MAZE_CORNER_BOTTOM_RIGHT;
      EXPECT_EQ(CellCount(x, y, 6) > 0, wall);
      // A straight wall: a bar two pixels thick through the middle.
      if (value == UIMG_MAZE_WALL_H) {
        EXPECT_EQ(CellCount(x, y, 6), 24);
        EXPECT_EQ(CellPixel(x, y, 0, 5), 6);
        EXPECT_EQ(CellPixel(x, y, 11, 6), 6);
      }
      if (value == UIMG_MAZE_WALL_V) {
        EXPECT_EQ(CellCount(x, y, 6), 24);
        EXPECT_EQ(CellPixel(x, y, 5, 0), 6);
        EXPECT_EQ(CellPixel(x, y, 6, 11), 6);
      }
    }
  }
}

TEST_F(MazeCore, CornersJoinTheMiddlesOfTheirTwoEdges) {
  struct Corner {
    int value;
    bool left, right, top, bottom;  // edges whose middle the wall reaches
  };
  constexpr Corner kCorners[] = {
      {3, false, true, false, true},
      {4, true, false, false, true},
      {5, false, true, true, false},
      {6, true, false, true, false},
  };
  for (const Corner& corner : kCorners) {
    SCOPED_TRACE(corner.value);
    for (int y = 0; y < UIMG_MAZE_ROWS; ++y) {
      for (int x = 0; x < UIMG_MAZE_COLUMNS; ++x) {
        if (uimg_kMazeTemplate[UIMG_MAZE_ROWS - 1 - y][x] != corner.value) continue;
        EXPECT_EQ(CellPixel(x, y, 0, 5) == 6, corner.left);
        EXPECT_EQ(CellPixel(x, y, 11, 5) == 6, corner.right);
        EXPECT_EQ(CellPixel(x, y, 5, 11) == 6, corner.top);
        EXPECT_EQ(CellPixel(x, y, 5, 0) == 6, corner.bottom);
      }
    }
  }
}

TEST_F(MazeCore, TheDigitKeysSetTheWantedDirection) {
  struct KeyCase {
    std::uint8_t key;
    std::int32_t wanted;
  };
  constexpr KeyCase kKeys[] = {{KEY_2, UIMG_UP}, {KEY_4, UIMG_LEFT}, {KEY_6, UIMG_RIGHT},
                               {KEY_8, UIMG_DOWN}, {KEY_5, UIMG_DOWN}, {KEY_ENTER, UIMG_DOWN}};
  for (const KeyCase& c : kKeys) {
    maze.Key(c.key);
    EXPECT_EQ(Player().wantedDirection, c.wanted) << static_cast<int>(c.key);
  }
}

TEST_F(MazeCore, TheWantedDirectionIsTakenWhenItsCellIsFree) {
  struct MoveCase {
    std::int16_t x, y;
    std::int32_t direction, wanted;
    std::int16_t toX, toY;
    std::int32_t toDirection;
  };
  constexpr MoveCase kCases[] = {
      {1, 1, UIMG_RIGHT, UIMG_UP, 1, 2, UIMG_UP},        // free: taken
      {1, 1, UIMG_RIGHT, UIMG_DOWN, 2, 1, UIMG_RIGHT},   // wall below: on as before
      {1, 1, UIMG_LEFT, UIMG_DOWN, 1, 1, UIMG_LEFT},     // walls both ways: stays
      {6, 4, UIMG_UP, UIMG_RIGHT, 7, 4, UIMG_RIGHT},     // into a side corridor
      {11, 1, UIMG_RIGHT, UIMG_RIGHT, 11, 1, UIMG_RIGHT},  // a wall stops it
  };
  for (const MoveCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " wanted " << c.wanted);
    maze.Start();
    ParkGhosts();
    PlacePlayer(c.x, c.y, c.direction, c.wanted);
    maze.Tick();  // the first tick moves
    EXPECT_EQ(Player().x, c.toX);
    EXPECT_EQ(Player().y, c.toY);
    EXPECT_EQ(Player().direction, c.toDirection);
    // The player is drawn open-mouthed where it stands.
    EXPECT_GT(CellCount(c.toX, c.toY, 10), 0);
  }
}

TEST_F(MazeCore, HoldingNoKeyThePlayerRunsOnUntilAWallStopsIt) {
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_RIGHT, UIMG_RIGHT);
  for (int i = 0; i < 40; ++i) maze.Tick();
  EXPECT_EQ(Player().x, 11);
  EXPECT_EQ(Player().y, 1);
  // Every pellet on the way was eaten (the power pellet counts nothing).
  EXPECT_EQ(State().score, 8 + UIMG_MAZE_BONUS_POINTS);
}

TEST_F(MazeCore, Row8WrapsAroundBothWays) {
  struct WrapCase {
    std::int16_t x;
    std::int32_t direction;
    std::int16_t toX;
  };
  constexpr WrapCase kCases[] = {{0, UIMG_LEFT, 25}, {25, UIMG_RIGHT, 0}};
  for (const WrapCase& c : kCases) {
    SCOPED_TRACE(c.x);
    maze.Start();
    ParkGhosts();
    PlacePlayer(c.x, 8, c.direction, c.direction);
    maze.Tick();
    EXPECT_EQ(Player().x, c.toX);
    EXPECT_EQ(Player().y, 8);
  }
  // A ghost leaves at the left edge and appears at the right edge: only
  // left is open besides its way back.
  maze.Start();
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_LEFT, UIMG_LEFT);
  Ghost(0).x = 0;
  Ghost(0).y = 8;
  Ghost(0).direction = UIMG_LEFT;
  random.Add({UIMG_UP, UIMG_RIGHT, UIMG_DOWN, UIMG_LEFT});
  maze.Tick();
  EXPECT_EQ(Ghost(0).x, 25);
  EXPECT_EQ(Ghost(0).y, 8);
  EXPECT_EQ(random.Left(), 0u);
}

TEST_F(MazeCore, PelletsReappearAfterAGhost) {
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_LEFT, UIMG_LEFT);
  // Ghost 0 in the corridor of column 1, heading down over the pellets.
  Ghost(0).x = 1;
  Ghost(0).y = 6;
  Ghost(0).direction = UIMG_DOWN;
  random.Add({UIMG_DOWN, UIMG_DOWN});
  maze.Tick();
  maze.Tick();
  maze.Tick();
  ASSERT_EQ(Ghost(0).y, 4);
  for (const int y : {5, 6}) {
    EXPECT_EQ(State().board[1][y], UIMG_MAZE_PELLET);
    EXPECT_EQ(CellPixel(1, y, 5, 6), 8) << y;  // the diamond is back
    EXPECT_EQ(CellCount(1, y, 4), 0) << y;     // no ghost left there
  }
  EXPECT_GT(CellCount(1, 4, 4), 0);  // ghost 0 is red
}

TEST_F(MazeCore, APowerPelletFrightensTheGhostsFor50TicksAndTheyFlashInTheLast15) {
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_RIGHT, UIMG_RIGHT);
  maze.Tick();  // eats the power pellet at (2, 1)
  ASSERT_EQ(Player().x, 2);
  EXPECT_EQ(State().board[2][1], UIMG_MAZE_EMPTY);
  EXPECT_EQ(State().powerTime, UIMG_MAZE_POWER_TICKS - 1);
  EXPECT_EQ(State().score, 0);
  int frightened = 0;
  std::vector<int> shownNormal;
  for (int tick = 1; tick <= 60; ++tick) {
    maze.Tick();
    const uimg_MazeFigure& ghost = Ghost(0);
    if (ghost.state != UIMG_GHOST_FRIGHTENED) continue;
    ++frightened;
    if (CellPixel(ghost.x, ghost.y, kBodyX, kBodyY) == 4) shownNormal.push_back(tick);
  }
  EXPECT_EQ(frightened, 50);
  // On the first tick the ghosts are frightened but still drawn as before
  // their next move; then they flash (shown normal on every other tick)
  // once at most 15 ticks are left.
  const std::vector<int> expected = {1, 35, 37, 39, 41, 43, 45, 47, 49};
  EXPECT_EQ(shownNormal, expected);
  for (int i = 0; i < UIMG_MAZE_NR_OF_GHOSTS; ++i) EXPECT_EQ(Ghost(i).state, UIMG_GHOST_NORMAL);
}

class MazeCollision : public MazeCore {
 protected:
  // Ghost 0 comes down column 1 onto the player, who stands at (1, 2).
  void GhostComesDown(std::int32_t state) {
    ParkGhosts();
    PlacePlayer(1, 2, UIMG_LEFT, UIMG_LEFT);
    Ghost(0).x = 1;
    Ghost(0).y = 3;
    Ghost(0).direction = UIMG_DOWN;
    Ghost(0).state = state;
    random.Add(UIMG_DOWN);
    if (state == UIMG_GHOST_FRIGHTENED) State().powerTime = 40;
    maze.Tick();
    ASSERT_EQ(Ghost(0).y, 2);
  }
};

TEST_F(MazeCollision, AFrightenedGhostEatenGives25PointsABlinkingMarkerAndRoamingEyes) {
  GhostComesDown(UIMG_GHOST_FRIGHTENED);
  EXPECT_EQ(Ghost(0).state, UIMG_GHOST_EATEN);
  EXPECT_EQ(State().score, UIMG_MAZE_BONUS_POINTS);
  EXPECT_EQ(TextAt(10, 224), "Score: 25");
  EXPECT_EQ(State().lives, 5);
  const uimg_MazeMarker& marker = State().markers[0];
  // The marker step of the same tick counted once.
  EXPECT_EQ(marker.remainingTicks, UIMG_MAZE_MARKER_TICKS - 1);
  EXPECT_EQ(marker.x, 1);
  EXPECT_EQ(marker.y, 2);
  EXPECT_EQ(marker.figure, UIMG_MAZE_MARKER_25);
  EXPECT_EQ(State().board[1][2], UIMG_MAZE_EMPTY);  // the pellet went with the bonus
  // The player walks off; the marker blinks where the ghost was eaten.
  maze.Key(KEY_2);
  const std::int16_t eyesX = Ghost(0).x;
  const std::int16_t eyesY = Ghost(0).y;
  bool eyesMoved = false;
  for (int tick = 1; tick <= 32; ++tick) {
    maze.Tick();
    eyesMoved = eyesMoved || Ghost(0).x != eyesX || Ghost(0).y != eyesY;
    EXPECT_EQ(Ghost(0).state, UIMG_GHOST_EATEN);
    if (tick < 3) continue;  // the player is still on the cell
    const int left = marker.remainingTicks;
    if (Ghost(0).x == 1 && Ghost(0).y == 2) continue;
    SCOPED_TRACE(tick);
    EXPECT_EQ(left, std::max(0, UIMG_MAZE_MARKER_TICKS - 1 - tick));
    EXPECT_EQ(CellCount(1, 2, 4) > 0, left % 3 != 0);
  }
  EXPECT_TRUE(eyesMoved);
  EXPECT_EQ(marker.remainingTicks, 0);
  // The eyes alone: no body pixel.
  const uimg_MazeFigure& eyes = Ghost(0);
  if (eyes.x != Player().x || eyes.y != Player().y) {
    EXPECT_EQ(CellPixel(eyes.x, eyes.y, kBodyX, kBodyY), 0);
    EXPECT_GT(CellCount(eyes.x, eyes.y, 6), 0);
  }
}

TEST_F(MazeCollision, ANormalGhostCostsOneLifeAndTheLivesStopAtZero) {
  GhostComesDown(UIMG_GHOST_NORMAL);
  // One touch, one life: the moves of the other figures in the same tick
  // (the player stays against its wall) do not count it again.
  EXPECT_EQ(State().lives, 4);
  EXPECT_EQ(TextAt(10, 209), "Lives: 4");
  // One life left: the next touch ends the moves.
  maze.Start();
  State().lives = 1;
  GhostComesDown(UIMG_GHOST_NORMAL);
  EXPECT_EQ(State().lives, 0);
  EXPECT_EQ(TextAt(10, 209), "Lives: 0");
  const uimg_MazeState before = State();
  const int writes = canvas.Writes();
  maze.Key(KEY_2);
  for (int i = 0; i < 10; ++i) maze.Tick();
  EXPECT_EQ(State().lives, 0);
  EXPECT_EQ(State().player.x, before.player.x);
  EXPECT_EQ(State().player.y, before.player.y);
  for (int i = 0; i < UIMG_MAZE_NR_OF_GHOSTS; ++i) {
    EXPECT_EQ(State().ghosts[i].x, before.ghosts[i].x);
    EXPECT_EQ(State().ghosts[i].y, before.ghosts[i].y);
  }
  EXPECT_EQ(canvas.Writes(), writes);
}

TEST_F(MazeCore, ASeventhBonusWithSixMarkersShownCountsItsPointsAndShowsNoMarker) {
  ParkGhosts();
  for (int i = 0; i < UIMG_MAZE_NR_OF_MARKERS; ++i) {
    State().markers[static_cast<std::size_t>(i)] = {20, static_cast<std::int16_t>(14 + i), 15,
                                                    UIMG_MAZE_MARKER_25};
  }
  const auto markers = State().markers;
  PlacePlayer(4, 15, UIMG_LEFT, UIMG_LEFT);
  ASSERT_EQ(State().board[3][15], UIMG_MAZE_CHERRIES);
  maze.Tick();
  EXPECT_EQ(Player().x, 3);
  EXPECT_EQ(State().score, UIMG_MAZE_BONUS_POINTS);
  EXPECT_EQ(State().board[3][15], UIMG_MAZE_EMPTY);
  for (std::size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(State().markers[i].x, markers[i].x);
    EXPECT_EQ(State().markers[i].remainingTicks, markers[i].remainingTicks - 1);
  }
}

TEST_F(MazeCore, TheScoreStartsAtZeroInEveryGameAndTheHighScoreKeepsTheBest) {
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_UP, UIMG_UP);
  for (int i = 0; i < 6; ++i) maze.Tick();  // three pellets up column 1
  EXPECT_EQ(State().score, 3);
  EXPECT_EQ(State().highScore, 3);
  maze.Start();
  EXPECT_EQ(State().score, 0);
  EXPECT_EQ(State().highScore, 3);
  EXPECT_EQ(TextAt(10, 224), "Score: 0");
  EXPECT_EQ(TextAt(110, 224), "HighScore: 3");
  EXPECT_EQ(State().board[1][2], UIMG_MAZE_PELLET);  // a fresh board
  ParkGhosts();
  PlacePlayer(1, 1, UIMG_UP, UIMG_UP);
  maze.Tick();
  EXPECT_EQ(State().highScore, 3);
  maze.Reset();
  EXPECT_EQ(State().highScore, 0);
}

}  // namespace
