// uimg_blocks.cpp - the falling-blocks game's core (uimg_blocks_local.h).
#include <algorithm>
#include <cstdio>

#include "idb.h"
#include "ios_kbd.h"
#include "uimg_blocks_local.h"

namespace {

// Distance between grid lines in pixels. A cell's fill covers the 11 pixels between two lines:
// column 0 of the well lies between x = 5 and x = 17 and fills 6 to 16.
constexpr int kCellSize = 12;
constexpr int kTopLine = 239;  // the display's y of top-down row 0
// Moves a piece from preview columns to well columns: a cell in preview column 1 enters the well
// in column 3.
constexpr std::int16_t kNextColumnShift = 2;
constexpr std::int32_t kRowPoints = 10;
constexpr std::uint8_t kTextColor = 4;
constexpr std::uint8_t kTextFieldColor = 2;

// | grid | x0 | y0 | columns | rows | grid colour code |
constexpr uimg_BlocksGrid kWell = {5, 5, UIMG_WELL_COLUMNS, UIMG_WELL_ROWS, UIMG_BLOCKS_GRID, {}, 0, true};
constexpr uimg_BlocksGrid kNext = {130, 5, UIMG_NEXT_COLUMNS, UIMG_NEXT_ROWS, UIMG_BLOCKS_GRID, {}, 0, true};

}  // namespace

// The other values are set by Start and NewGame; the high score outlasts both, so it needs its own
// reset.
void uimg_Blocks::Reset() { mState.highScore = 0; }

void uimg_Blocks::Start() {
  mState.next = kNext;
  mState.well = kWell;
  DrawGrid(mState.next);
  DrawGrid(mState.well);
  for (auto& column : mState.content) column.fill(UIMG_BLOCKS_EMPTY);
  // Counts the empty cells as drawn already, so the first RedrawWell paints only the cells that
  // the piece occupies.
  mState.drawn = mState.content;
  NewGame();
}

void uimg_Blocks::NewGame() {
  mState.dropInterval = UIMG_BLOCKS_START_INTERVAL_MS;
  mState.pieceCounter = 0;
  // The drawn copy stays as it is, so the next RedrawWell still finds the old game's cells and
  // wipes them from the screen.
  for (auto& column : mState.content) column.fill(UIMG_BLOCKS_EMPTY);
  // The preview must be filled first, since PutNextIntoPlay takes its piece from there and then
  // generates the following one.
  GenerateNext();
  PutNextIntoPlay();
  mState.score = 0;
  DrawScore();
  DrawHighScore();
}

void uimg_Blocks::Key(std::uint8_t key) {
  switch (key) {
    case KEY_2: Rotate(); break;
    case KEY_4: Move(-1, 0); break;
    case KEY_6: Move(1, 0); break;
    case KEY_5: StepDown(); break;
    // Move returns false once the piece has landed. By then the next piece is in play, and ending
    // the loop keeps it from being dropped too.
    case KEY_8:
      // Row by row, so that the fall shows; the landing ends the drop.
      while (Move(0, 1)) mTimer.Sleep(UIMG_BLOCKS_DROP_SLEEP_TICKS);
      break;
    default: break;
  }
}

void uimg_Blocks::Tick() { StepDown(); }

// Replaces the falling piece but keeps the colour. The place is not checked with IsValid: occupied
// cells are overwritten and cells outside the well are skipped.
void uimg_Blocks::PlacePiece(const uimg_BlocksPiece& piece, bool rotatable) {
  WritePiece(UIMG_BLOCKS_EMPTY);
  mState.well.piece = piece;
  mState.well.rotatable = rotatable;
  WritePiece(mState.well.pieceColor);
  RedrawWell();
}

void uimg_Blocks::StepDown() {
  Move(0, 1);
  // Read after Move, because a landing may have changed the interval. Re-arming also gives a full
  // interval after a step by key.
  mTimer.SetDropInterval(mState.dropInterval);
}

// The colour first, then the shape (and its form).
void uimg_Blocks::GenerateNext() {
  mState.next.pieceColor = mRandom.Next() % UIMG_BLOCKS_NR_OF_PIECE_COLORS;
  const uimg_BlocksShape& shape = uimg_kBlocksShapes[static_cast<std::size_t>(mRandom.Next() % 5)];
  // The form is drawn only for shapes that have two, so the number of random values used depends
  // on the shape.
  const bool odd = shape.twoForms && mRandom.Next() % 2 != 0;
  mState.next.piece = odd ? shape.odd : shape.even;
  mState.next.rotatable = shape.rotatable;
  DrawNext();
}

// A piece that finds its cells taken ends the game, as a landing in the
// top row does.
void uimg_Blocks::PutNextIntoPlay() {
  uimg_BlocksGrid& well = mState.well;
  well.piece = mState.next.piece;
  for (uimg_BlocksCell& cell : well.piece) cell.x = static_cast<std::int16_t>(cell.x + kNextColumnShift);
  well.pieceColor = mState.next.pieceColor;
  well.rotatable = mState.next.rotatable;
  // Must come before WritePiece, or the piece would collide with its own cells.
  if (!IsValid(well.piece)) {
    GameOver();
    // GameOver has already started a new game with a piece of its own in play; going on would
    // write this one's cells over it.
    return;
  }
  WritePiece(well.pieceColor);
  RedrawWell();
  GenerateNext();
  ++mState.pieceCounter;
  // Every second piece takes 1 ms off, the first time at the second piece of a game. The timer
  // counts whole 20 ms ticks, so 400 ms gives 20 ticks and 399 down to 380 ms give 19.
  if (mState.pieceCounter % 2 == 0 && mState.dropInterval > 0) --mState.dropInterval;
  mTimer.SetDropInterval(mState.dropInterval);
}

bool uimg_Blocks::IsValid(const uimg_BlocksPiece& piece) const {
  // The bounds are tested before the content is indexed. The falling piece must have been taken
  // out of the content first, or its own cells count as occupied.
  return std::all_of(piece.begin(), piece.end(), [this](const uimg_BlocksCell& cell) {
    return cell.x >= 0 && cell.x < UIMG_WELL_COLUMNS && cell.y >= 0 && cell.y < UIMG_WELL_ROWS &&
           mState.content[cell.x][cell.y] == UIMG_BLOCKS_EMPTY;
  });
}

void uimg_Blocks::WritePiece(std::int32_t code) {
  for (const uimg_BlocksCell& cell : mState.well.piece) {
    if (cell.x >= 0 && cell.x < UIMG_WELL_COLUMNS && cell.y >= 0 && cell.y < UIMG_WELL_ROWS) {
      mState.content[cell.x][cell.y] = code;
    }
  }
}

// Returns whether the piece moved; a refused move downwards lands it.
bool uimg_Blocks::Move(std::int16_t dx, std::int16_t dy) {
  uimg_BlocksGrid& well = mState.well;
  // Without this, a piece moving down would be stopped by its own lower cells.
  WritePiece(UIMG_BLOCKS_EMPTY);
  uimg_BlocksPiece moved = well.piece;
  for (uimg_BlocksCell& cell : moved) {
    cell.x = static_cast<std::int16_t>(cell.x + dx);
    cell.y = static_cast<std::int16_t>(cell.y + dy);
  }
  const bool valid = IsValid(moved);
  if (valid) well.piece = moved;
  WritePiece(well.pieceColor);
  RedrawWell();
  // The piece is back in the content at its old place here, as Landed needs for its row tests. A
  // refused sideways move changes nothing.
  if (!valid && dy > 0) Landed();
  return valid;
}

// A quarter turn clockwise on the screen about cell 0; a turn that sticks
// out of the well is pushed back inside once.
void uimg_Blocks::Rotate() {
  uimg_BlocksGrid& well = mState.well;
  if (!well.rotatable) return;
  WritePiece(UIMG_BLOCKS_EMPTY);
  const uimg_BlocksCell centre = well.piece[0];
  uimg_BlocksPiece turned = well.piece;
  for (std::size_t i = 1; i < turned.size(); ++i) {
    const uimg_BlocksCell cell = well.piece[i];
    // With y growing downwards, centre (4,5) and a cell to its right at (5,5) give x = 4 + 5 - 5 =
    // 4 and y = 5 + 5 - 4 = 6, the cell below.
    turned[i] = {static_cast<std::int16_t>(centre.x + centre.y - cell.y),
                 static_cast<std::int16_t>(centre.y + cell.x - centre.x)};
  }
  if (IsValid(turned)) {
    well.piece = turned;
  } else {
    // Gives the signed distance outside the range, 0 when inside. Columns -1 to 1 give -1, and
    // subtracting that shifts the piece one to the right.
    const auto overshoot = [&turned](auto coordinate, int last) {
      int low = 0;
      int high = 0;
      for (const uimg_BlocksCell& cell : turned) {
        low = std::min(low, static_cast<int>(coordinate(cell)));
        high = std::max(high, static_cast<int>(coordinate(cell)) - last);
      }
      return low < 0 ? low : high;
    };
    const int dx = overshoot([](const uimg_BlocksCell& c) { return c.x; }, UIMG_WELL_COLUMNS - 1);
    const int dy = overshoot([](const uimg_BlocksCell& c) { return c.y; }, UIMG_WELL_ROWS - 1);
    for (uimg_BlocksCell& cell : turned) {
      cell.x = static_cast<std::int16_t>(cell.x - dx);
      cell.y = static_cast<std::int16_t>(cell.y - dy);
    }
    // A turn blocked by occupied cells inside the well has no overshoot, so it fails here again
    // and the piece keeps its old position.
    if (IsValid(turned)) well.piece = turned;
  }
  WritePiece(well.pieceColor);
  RedrawWell();
}

// A piece in the top row ends the game; otherwise full rows go, each
// worth 10 points, and the next piece comes.
void uimg_Blocks::Landed() {
  for (int column = 0; column < UIMG_WELL_COLUMNS; ++column) {
    if (mState.content[column][0] != UIMG_BLOCKS_EMPTY) {
      GameOver();
      return;
    }
  }
  // Row 0 is empty here, so every full row lies below it.
  for (int row = UIMG_WELL_ROWS - 1; row >= 1;) {
    const bool full = std::all_of(mState.content.begin(), mState.content.end(),
                                  [row](const auto& column) { return column[row] != UIMG_BLOCKS_EMPTY; });
    // The row index moves up only past a row that is not full. After a removal the same index
    // holds the row from above, which may be full as well.
    if (!full) {
      --row;
      continue;
    }
    mState.score += kRowPoints;
    DrawScore();
    for (auto& column : mState.content) {
      // Copies from the bottom upwards, so no row is overwritten before it is read. The empty row
      // 0 moves into row 1, which lets the loop end.
      for (int r = row; r > 0; --r) column[r] = column[r - 1];
    }
  }
  PutNextIntoPlay();
}

void uimg_Blocks::GameOver() {
  // Must come before NewGame, which sets the score to 0 and draws the high score.
  mState.highScore = std::max(mState.highScore, mState.score);
  NewGame();
}

// ---------------------------------------------------------------------------
// Drawing

void uimg_Blocks::DrawGrid(const uimg_BlocksGrid& grid) {
  const std::uint8_t color = uimg_BlocksColor(grid.gridColor);
  const int right = grid.x0 + kCellSize * grid.columns;
  const int bottom = grid.y0 + kCellSize * grid.rows;
  // One line more than there are columns, to close the last cell.
  for (int i = 0; i <= grid.columns; ++i) {
    LineTopDown(grid.x0 + kCellSize * i, grid.y0, grid.x0 + kCellSize * i, bottom, color);
  }
  for (int j = 0; j <= grid.rows; ++j) {
    LineTopDown(grid.x0, grid.y0 + kCellSize * j, right, grid.y0 + kCellSize * j, color);
  }
  // The frame one pixel outside.
  LineTopDown(grid.x0 - 1, grid.y0 - 1, right + 1, grid.y0 - 1, color);
  LineTopDown(grid.x0 - 1, bottom + 1, right + 1, bottom + 1, color);
  LineTopDown(grid.x0 - 1, grid.y0 - 1, grid.x0 - 1, bottom + 1, color);
  LineTopDown(right + 1, grid.y0 - 1, right + 1, bottom + 1, color);
}

void uimg_Blocks::DrawCell(const uimg_BlocksGrid& grid, int column, int row, std::int32_t code) {
  const int x = grid.x0 + kCellSize * column;
  const int y = grid.y0 + kCellSize * row;
  FillTopDown(x + 1, y + 1, x + 11, y + 11, uimg_BlocksColor(code));
}

// Draws only the cells whose content changed since the last redraw.
void uimg_Blocks::RedrawWell() {
  // Changes reach the screen only through this comparison, so erasing and rewriting a cell with
  // the same code draws nothing.
  for (int column = 0; column < UIMG_WELL_COLUMNS; ++column) {
    for (int row = 0; row < UIMG_WELL_ROWS; ++row) {
      if (mState.content[column][row] == mState.drawn[column][row]) continue;
      DrawCell(mState.well, column, row, mState.content[column][row]);
      mState.drawn[column][row] = mState.content[column][row];
    }
  }
}

void uimg_Blocks::DrawNext() {
  for (int column = 0; column < UIMG_NEXT_COLUMNS; ++column) {
    for (int row = 0; row < UIMG_NEXT_ROWS; ++row) DrawCell(mState.next, column, row, UIMG_BLOCKS_EMPTY);
  }
  for (const uimg_BlocksCell& cell : mState.next.piece) {
    DrawCell(mState.next, cell.x, cell.y, mState.next.pieceColor);
  }
}

void uimg_Blocks::DrawScore() {
  char text[32];
  std::snprintf(text, sizeof text, "Score: %d", static_cast<int>(mState.score));
  // Clears the field first, since a shorter text would leave parts of the old one. These are
  // display coordinates, with y growing upwards, not top-down ones.
  mCanvas.FillRect(200, 205, 300, 219, kTextFieldColor);
  mCanvas.Text(200, 207, text, kTextColor);
}

void uimg_Blocks::DrawHighScore() {
  char text[32];
  std::snprintf(text, sizeof text, "HighScore: %d", static_cast<int>(mState.highScore));
  mCanvas.FillRect(200, 222, 300, 236, kTextFieldColor);
  mCanvas.Text(200, 224, text, kTextColor);
}

void uimg_Blocks::FillTopDown(int x1, int y1, int x2, int y2, std::uint8_t color) {
  // Flipping swaps the two edges, so the lower y still comes first: rows 6 to 16 become 223 to
  // 233.
  mCanvas.FillRect(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(kTopLine - y2),
                   static_cast<std::int16_t>(x2), static_cast<std::int16_t>(kTopLine - y1), color);
}

void uimg_Blocks::LineTopDown(int x1, int y1, int x2, int y2, std::uint8_t color) {
  // For horizontal and vertical lines only: swapping the y values while flipping would turn a
  // slanted line into the opposite diagonal.
  IDB_ASSERT(x1 <= x2);
  IDB_ASSERT(y1 <= y2);
  mCanvas.Line(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(kTopLine - y2),
               static_cast<std::int16_t>(x2), static_cast<std::int16_t>(kTopLine - y1), color);
}
