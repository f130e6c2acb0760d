// uimg_maze.cpp - the maze game's core (uimg_maze_local.h).
#include <cstdio>

#include "idb.h"
#include "ios_kbd.h"
#include "uimg_maze_local.h"

namespace {

constexpr std::int32_t kStartLives = 5;
constexpr std::uint8_t kWallColor = 6;
constexpr std::uint8_t kTextColor = 4;
constexpr std::uint8_t kBlack = 0;
// The 12 in CellPixelX and CellPixelY, the 12 rows of an art and the 11s in DrawLook are this same
// size, so they have to change together.
constexpr int kCellSize = 12;

// A ghost's two looks and its start cell; the frightened look is the normal one plus 4, for
// example 15 and 19.
struct uimg_GhostStart {
  std::int32_t normalFigure;
  std::int32_t frightenedFigure;
  std::int16_t x;
  std::int16_t y;
};
constexpr std::array<uimg_GhostStart, UIMG_MAZE_NR_OF_GHOSTS> kGhostStarts = {{
    {15, 19, 20, 1},
    {14, 18, 21, 1},
    {16, 20, 22, 1},
    {17, 21, 22, 1},
}};
constexpr std::int16_t kPlayerStartX = 1;
constexpr std::int16_t kPlayerStartY = 1;

// Texts: a 90 x 12 field is cleared before each.
constexpr std::int16_t kLivesX = 10, kLivesY = 209;
// The text lines lie above the board, whose top row y 16 ends at pixel 4 + 12 * 16 + 11 = 207.
constexpr std::int16_t kScoreX = 10, kScoreY = 224;
constexpr std::int16_t kHighScoreX = 110, kHighScoreY = 224;
constexpr std::int16_t kTextFieldWidth = 90;
constexpr std::int16_t kTextFieldHeight = 12;

// The remainder keeps the sign of the value in C++, hence the second modulo: -1 of 26 gives -1 +
// 26 = 25, and 26 gives 0.
std::int16_t Wrap(int value, int size) {
  return static_cast<std::int16_t>((value % size + size) % size);
}

}  // namespace

void uimg_Maze::Reset() { mState.highScore = 0; }

// Draws the texts and the board but not the figures; those appear with the first Tick, which is a
// moving one because movingTick starts false and is toggled before use.
void uimg_Maze::Start() {
  mState.lives = kStartLives;
  mState.score = 0;
  DrawLives();
  DrawScore();
  DrawHighScore();
  for (std::int16_t y = 0; y < UIMG_MAZE_ROWS; ++y) {
    for (std::int16_t x = 0; x < UIMG_MAZE_COLUMNS; ++x) {
      // The template lists the top row first while y 0 is the bottom row, so y 0 reads row 16 and
      // y 16 reads row 0.
      mState.board[x][y] = uimg_kMazeTemplate[UIMG_MAZE_ROWS - 1 - y][x];
      DrawCell(x, y);
    }
  }
  for (int i = 0; i < UIMG_MAZE_NR_OF_GHOSTS; ++i) {
    const uimg_GhostStart& start = kGhostStarts[i];
    mState.ghosts[i] = {start.normalFigure, start.frightenedFigure, UIMG_GHOST_NORMAL,
                        start.x,            start.y,                UIMG_LEFT,
                        UIMG_LEFT};
  }
  mState.player.x = kPlayerStartX;
  mState.player.y = kPlayerStartY;
  mState.markers = {};
  mState.powerTime = 0;
  mState.movingTick = false;
}

// Only notes the wish. MoveFigure takes it up on the first moving tick on which that neighbour
// cell is passable, so a turn pressed early waits for the next opening.
void uimg_Maze::Key(std::uint8_t key) {
  switch (key) {
    case KEY_2: mState.player.wantedDirection = UIMG_UP; break;
    case KEY_4: mState.player.wantedDirection = UIMG_LEFT; break;
    case KEY_6: mState.player.wantedDirection = UIMG_RIGHT; break;
    case KEY_8: mState.player.wantedDirection = UIMG_DOWN; break;
    default: break;
  }
}

// Ghosts act first, then the markers, then the player, so later ones paint over earlier ones on a
// shared cell. Because the ghosts go first, a ghost that steps onto the player's cell is noticed
// before the player can leave it.
void uimg_Maze::Tick() {
  // With the lives used up the figures stand still until the game is left.
  if (mState.lives == 0) return;
  // Moving and still ticks alternate; a still tick only changes looks, which animates the player
  // and makes the ghosts flash.
  mState.movingTick = !mState.movingTick;
  const bool moving = mState.movingTick;
  for (uimg_MazeFigure& ghost : mState.ghosts) {
    // The player eats after this loop, so a power pellet frightens the ghosts one tick later. An
    // eaten ghost is not in the normal state and stays as eyes until the next Start.
    if (mState.powerTime > 0 && ghost.state == UIMG_GHOST_NORMAL) ghost.state = UIMG_GHOST_FRIGHTENED;
    if (moving) {
      MoveGhost(ghost);
    } else if (ghost.state == UIMG_GHOST_FRIGHTENED) {
      // Ghosts calm down on a still tick only. A pellet eaten on moving tick n leaves 49 after
      // that tick, so tick n + 50 reads 0 but is a moving one, and the ghosts turn normal on tick
      // n + 51.
      if (mState.powerTime == 0) {
        ghost.state = UIMG_GHOST_NORMAL;
      } else if (mState.powerTime <= UIMG_MAZE_FLASH_TICKS) {
        // The ghosts flash in the last ticks of the power time.
        DrawLook(ghost.normalFigure, ghost.x, ghost.y, 0);
      }
    }
  }
  for (uimg_MazeMarker& marker : mState.markers) {
    if (marker.remainingTicks <= 0) continue;
    // A fresh marker of 30 shows at 29 and 28, is blank at 27, and so on. The last count, 0, is a
    // multiple of 3 too, so the cell is left blank, as Bonus has left it in the board.
    --marker.remainingTicks;
    if (marker.remainingTicks % 3 != 0) {
      DrawLook(marker.figure, marker.x, marker.y, 0);
    } else {
      DrawLook(UIMG_MAZE_EMPTY, marker.x, marker.y, 0);
    }
  }
  if (moving) {
    MoveFigure(mState.player, true);
  } else {
    // The direction serves as the bitmap mode: 0 to 3 turn the figure to the left, up, right and
    // down.
    DrawLook(UIMG_MAZE_PLAYER_CLOSED, mState.player.x, mState.player.y,
             static_cast<std::uint8_t>(mState.player.direction));
  }
  // Counted down after the figures have read it; the test keeps the unsigned counter from wrapping
  // below 0.
  if (mState.powerTime > 0) --mState.powerTime;
}

// Moves the coordinates in place and wraps at the edges, so a step to the right from x 25 ends at
// x 0. Callers pass copies when they only want to look ahead.
void uimg_Maze::Step(std::int16_t* pX, std::int16_t* pY, std::int32_t direction) {
  switch (direction) {
    case UIMG_LEFT: *pX = Wrap(*pX - 1, UIMG_MAZE_COLUMNS); break;
    case UIMG_UP: *pY = Wrap(*pY + 1, UIMG_MAZE_ROWS); break;
    case UIMG_RIGHT: *pX = Wrap(*pX + 1, UIMG_MAZE_COLUMNS); break;
    case UIMG_DOWN: *pY = Wrap(*pY - 1, UIMG_MAZE_ROWS); break;
    default: IDB_FATAL("wrong direction"); break;
  }
}

// Walls (1 to 6) block; the figures (11 to 22) never stand in the board.
bool uimg_Maze::IsPassable(std::int16_t x, std::int16_t y) const {
  const std::int32_t value = mState.board[x][y];
  // The range 7 to 10 takes in the cherries, bonus B and both pellets. The coordinates must
  // already be wrapped, since they index the board unchecked.
  return value == UIMG_MAZE_EMPTY || (value >= UIMG_MAZE_CHERRIES && value <= UIMG_MAZE_POWER_PELLET);
}

// Picks a random open way other than straight back and turns round only in a dead end; the step
// itself is left to MoveFigure.
void uimg_Maze::MoveGhost(uimg_MazeFigure& ghost) {
  // Opposite directions are two apart: left 0 gives 2, down 3 gives 5 % 4 = 1, up.
  const std::int32_t reverse = (ghost.direction + 2) % 4;
  const auto passable = [&](std::int32_t direction) {
    std::int16_t x = ghost.x;
    std::int16_t y = ghost.y;
    Step(&x, &y, direction);
    return IsPassable(x, y);
  };
  // This search must come before the random one: it proves that an open way exists, without which
  // the do loop below would never end.
  bool deadEnd = true;
  for (std::int32_t direction = 0; direction < 4 && deadEnd; ++direction) {
    if (direction != reverse && passable(direction)) deadEnd = false;
  }
  if (deadEnd) {
    ghost.wantedDirection = reverse;
  } else {
    std::int32_t direction = 0;
    do {
      direction = mRandom.Next() % 4;
    } while (direction == reverse || !passable(direction));
    ghost.wantedDirection = direction;
  }
  MoveFigure(ghost, false);
}

// Tries the wanted direction, then the current one, and otherwise stays. A player whose wish is
// blocked therefore runs on straight and keeps the wish for later.
void uimg_Maze::MoveFigure(uimg_MazeFigure& figure, bool isPlayer) {
  std::int16_t x = figure.x;
  std::int16_t y = figure.y;
  Step(&x, &y, figure.wantedDirection);
  if (IsPassable(x, y)) {
    figure.direction = figure.wantedDirection;
  } else {
    x = figure.x;
    y = figure.y;
    Step(&x, &y, figure.direction);
    if (!IsPassable(x, y)) {
      x = figure.x;
      y = figure.y;
    }
  }
  // Has to be worked out before the figure's coordinates are overwritten below.
  const bool moved = x != figure.x || y != figure.y;
  if (isPlayer) Eat(x, y);
  // The old cell comes back from the board: pellets reappear behind a ghost.
  DrawCell(figure.x, figure.y);
  figure.x = x;
  figure.y = y;
  // The figure is drawn after its old cell: when it did not move both are the same cell, and the
  // other order would wipe it out.
  if (isPlayer) {
    DrawLook(UIMG_MAZE_PLAYER_OPEN, x, y, static_cast<std::uint8_t>(figure.direction));
  } else {
    DrawLook(GhostLook(figure), x, y, 0);
  }
  // Without this condition a player standing at a wall with a ghost on its cell would be charged
  // again on each moving tick.
  if (moved) CheckCollisions(isPlayer ? nullptr : &figure);
}

void uimg_Maze::Eat(std::int16_t x, std::int16_t y) {
  switch (mState.board[x][y]) {
    case UIMG_MAZE_PELLET:
      mState.board[x][y] = UIMG_MAZE_EMPTY;
      AddScore(1);
      break;
    case UIMG_MAZE_POWER_PELLET:
      mState.board[x][y] = UIMG_MAZE_EMPTY;
      // Sets the time afresh instead of adding to it, so a second pellet during the power time
      // brings it back to 50.
      mState.powerTime = UIMG_MAZE_POWER_TICKS;
      break;
    case UIMG_MAZE_CHERRIES:
    case UIMG_MAZE_BONUS_B: Bonus(x, y); break;
    default: break;
  }
}

// With all marker slots in use the points still count; no marker shows.
void uimg_Maze::Bonus(std::int16_t x, std::int16_t y) {
  AddScore(UIMG_MAZE_BONUS_POINTS);
  for (uimg_MazeMarker& marker : mState.markers) {
    // A slot with ticks left is in use; the first free one is taken.
    if (marker.remainingTicks > 0) continue;
    marker = {UIMG_MAZE_MARKER_TICKS, x, y, UIMG_MAZE_MARKER_25};
    break;
  }
  mState.board[x][y] = UIMG_MAZE_EMPTY;
}

// A meeting counts once: for the figure that arrived, a ghost on the
// player's cell or the player on the cells of the ghosts.
void uimg_Maze::CheckCollisions(const uimg_MazeFigure* pArrivedGhost) {
  // When the player arrives, each ghost on the cell is dealt with, so two frightened ones bring 25
  // points each.
  for (uimg_MazeFigure& ghost : mState.ghosts) {
    if (pArrivedGhost != nullptr && pArrivedGhost != &ghost) continue;
    if (ghost.x != mState.player.x || ghost.y != mState.player.y) continue;
    if (ghost.state == UIMG_GHOST_NORMAL) {
      // Two normal ghosts on one cell could take two lives at once. The test stops at 0, the exact
      // value Tick looks for to freeze the game.
      if (mState.lives > 0) --mState.lives;
      DrawLives();
    } else if (ghost.state == UIMG_GHOST_FRIGHTENED) {
      // The ghost was drawn before this check, so its eyes first show at its next move.
      ghost.state = UIMG_GHOST_EATEN;
      Bonus(ghost.x, ghost.y);
    }
  }
}

// The high score follows within the same call, so during a record game both texts are redrawn with
// each gain.
void uimg_Maze::AddScore(std::int32_t points) {
  mState.score += points;
  DrawScore();
  if (mState.score > mState.highScore) {
    mState.highScore = mState.score;
    DrawHighScore();
  }
}

std::int32_t uimg_Maze::GhostLook(const uimg_MazeFigure& ghost) const {
  switch (ghost.state) {
    case UIMG_GHOST_EATEN: return UIMG_MAZE_EYES;
    case UIMG_GHOST_FRIGHTENED: return ghost.frightenedFigure;
    default: return ghost.normalFigure;
  }
}

// ---------------------------------------------------------------------------
// Drawing

void uimg_Maze::DrawCell(std::int16_t x, std::int16_t y) {
  const std::int32_t value = mState.board[x][y];
  const std::int16_t px = CellPixelX(x);
  const std::int16_t py = CellPixelY(y);
  switch (value) {
    case UIMG_MAZE_WALL_H:
      // Straight walls have no bitmap: the empty look blackens the cell, then a bar two pixels
      // thick runs through its middle, so neighbouring bars join up.
      DrawLook(UIMG_MAZE_EMPTY, x, y, 0);
      mCanvas.FillRect(px, static_cast<std::int16_t>(py + 5), static_cast<std::int16_t>(px + 11),
                       static_cast<std::int16_t>(py + 6), kWallColor);
      break;
    case UIMG_MAZE_WALL_V:
      DrawLook(UIMG_MAZE_EMPTY, x, y, 0);
      mCanvas.FillRect(static_cast<std::int16_t>(px + 5), py, static_cast<std::int16_t>(px + 6),
                       static_cast<std::int16_t>(py + 11), kWallColor);
      break;
    default: DrawLook(value, x, y, uimg_kMazeLooks[value].mode); break;
  }
}

// A look over a cell: the cell in black, then the bitmap's coloured pixels
// in the orientation of `mode`.
void uimg_Maze::DrawLook(std::int32_t look, std::int16_t x, std::int16_t y, std::uint8_t mode) {
  // The look indexes the table directly, so cell values and figure numbers share one range, 0 to
  // 22.
  IDB_ASSERT(look >= 0 && look < UIMG_MAZE_NR_OF_LOOKS);
  const std::int16_t px = CellPixelX(x);
  const std::int16_t py = CellPixelY(y);
  mCanvas.FillRect(px, py, static_cast<std::int16_t>(px + kCellSize - 1),
                   static_cast<std::int16_t>(py + kCellSize - 1), kBlack);
  const uimg_MazeLook& entry = uimg_kMazeLooks[look];
  if (entry.pArt == nullptr) return;
  for (int r = 0; r < kCellSize; ++r) {
    const std::string_view row = (*entry.pArt)[kCellSize - 1 - r];  // row 0 is the bottom row
    for (int c = 0; c < kCellSize; ++c) {
      if (row[c] == '.') continue;
      int dx = c;
      int dy = r;
      // The art's leftmost column lands on the left, top, right and bottom edge in modes 0 to 3.
      // The pixel c 0, r 5 goes to (0, 5), (6, 11), (11, 5) and (5, 0).
      switch (mode) {
        case 0:
        case 5: break;
        case 1: dx = 11 - r; dy = 11 - c; break;
        case 2:
        case 6: dx = 11 - c; break;
        case 3:
        case 8: dx = r; dy = c; break;
        case 7: dy = 11 - r; break;
        default: IDB_FATAL("wrong bitmap mode"); break;
      }
      // The character '1' selects palette entry 0; the dots were skipped because the cell is
      // already black.
      mCanvas.Pixel(static_cast<std::int16_t>(px + dx), static_cast<std::int16_t>(py + dy),
                    entry.palette[row[c] - '1']);
    }
  }
}

// The format must take exactly one int. The field is cleared first because a new text can be
// shorter, as when a score of 120 goes back to 0.
void uimg_Maze::DrawLine(std::int16_t x, std::int16_t y, const char* pFormat, std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, pFormat, static_cast<int>(value));
  mCanvas.FillRect(x, y, static_cast<std::int16_t>(x + kTextFieldWidth),
                   static_cast<std::int16_t>(y + kTextFieldHeight), kBlack);
  mCanvas.Text(x, y, text, kTextColor);
}

void uimg_Maze::DrawLives() { DrawLine(kLivesX, kLivesY, "Lives: %d", mState.lives); }

void uimg_Maze::DrawScore() { DrawLine(kScoreX, kScoreY, "Score: %d", mState.score); }

void uimg_Maze::DrawHighScore() {
  DrawLine(kHighScoreX, kHighScoreY, "HighScore: %d", mState.highScore);
}
