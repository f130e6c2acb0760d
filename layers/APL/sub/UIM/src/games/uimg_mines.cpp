// uimg_mines.cpp - the mines game's core (uimg_mines_local.h).
#include <cstdio>
#include <utility>

#include "idb.h"
#include "ios_kbd.h"
#include "uimg_mines_local.h"

namespace {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLight = 1;
constexpr std::uint8_t kFace = 2;
constexpr std::uint8_t kShadow = 3;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kDarkRed = 5;
constexpr std::uint8_t kTextColor = kRed;
constexpr std::uint8_t kCursorColor = kRed;

constexpr std::int8_t kStartRow = 5;
constexpr std::int8_t kStartColumn = 8;

constexpr std::int16_t kTextY = 211;
constexpr std::int16_t kTextHeight = 12;
constexpr std::int16_t kMinesLeftX = 21, kMinesLeftWidth = 100;
constexpr std::int16_t kTimeX = 135, kTimeWidth = 53;
constexpr std::int16_t kBestTimeX = 216, kBestTimeWidth = 83;

// A best time of 0 or 1000 and above is shown and kept as 999.
std::uint16_t ShownBestTime(std::uint16_t time) {
  // Decide takes over only a time below the best one, so a stored 0 could never be beaten; it
  // becomes the maximum instead.
  return (time == 0 || time > UIMG_MINES_MAX_TIME) ? UIMG_MINES_MAX_TIME : time;
}

// The field has hard edges for counting and flood filling, although the cursor wraps around them.
bool InField(int row, int column) {
  return row >= 0 && row < UIMG_MINES_ROWS && column >= 0 && column < UIMG_MINES_COLUMNS;
}

// The second modulo is needed because the remainder of a negative value is negative: -1 with size
// 10 gives -1 + 10 = 9.
int Wrap(int value, int size) { return (value % size + size) % size; }

}  // namespace

// The maximum stands for no best time yet, since any win below it replaces it.
void uimg_Mines::Reset() { mState.bestTime = UIMG_MINES_MAX_TIME; }

// The panel has to be drawn before NewGame, which writes the three texts onto it.
void uimg_Mines::Start() {
  mState.bestTime = ShownBestTime(mState.bestTime);
  DrawStatusPanel();
  NewGame();
}

// Lays no mines: their places depend on where the cursor stands at the first Enter. Until then
// notStarted holds back both the clock and the flags.
void uimg_Mines::NewGame() {
  for (int row = 0; row < UIMG_MINES_ROWS; ++row) {
    for (int column = 0; column < UIMG_MINES_COLUMNS; ++column) {
      // The old content must go, because LayMines takes any mine it finds for one it has just
      // laid.
      mState.content[row][column] = 0;
      mState.cover[row][column] = UIMG_COVERED;
      DrawCell(row, column, false);
    }
  }
  mState.notStarted = true;
  mState.over = false;
  mState.minesLeft = UIMG_MINES_NR_OF_MINES;
  mState.time = 0;
  DrawMinesLeft();
  DrawTime();
  DrawBestTime();
  mState.cursorRow = kStartRow;
  mState.cursorColumn = kStartColumn;
  // The loop drew the cells without a cursor, which also removed the marks of the last game; only
  // the start cell gets them now.
  DrawCell(kStartRow, kStartColumn, true);
}

// Enter has three roles: after the end it starts a new game, on the first press it lays the mines
// and uncovers, and later it just uncovers. The other digits move the cursor by one row, one
// column or both.
void uimg_Mines::Key(std::uint8_t key) {
  switch (key) {
    case KEY_ENTER:
      if (mState.over) {
        NewGame();
        return;
      }
      // The mines must be laid before Uncover reads the cell's content; clearing notStarted also
      // lets Tick begin to count.
      if (mState.notStarted) {
        LayMines();
        mState.notStarted = false;
      }
      Uncover();
      break;
    case KEY_1: MoveCursor(-1, -1); break;
    case KEY_2: MoveCursor(-1, 0); break;
    case KEY_3: MoveCursor(-1, 1); break;
    case KEY_4: MoveCursor(0, -1); break;
    case KEY_6: MoveCursor(0, 1); break;
    case KEY_7: MoveCursor(1, -1); break;
    case KEY_8: MoveCursor(1, 0); break;
    case KEY_9: MoveCursor(1, 1); break;
    case KEY_5:
      // Flags wait for the first uncover, since before it there are no mines that Decide could
      // compare them with.
      if (!mState.notStarted && !mState.over) ToggleFlag();
      break;
    default: break;
  }
}

void uimg_Mines::Tick() {
  if (mState.notStarted || mState.over) return;
  ++mState.time;
  DrawTime();
  // Running out of time cannot be a win: minesLeft is not 0 here, because ToggleFlag would already
  // have ended the game.
  if (mState.time >= UIMG_MINES_MAX_TIME) Decide();
}

// No mine in the cursor's row or column: the first uncover is safe and
// opens at least a little.
void uimg_Mines::LayMines() {
  // Draws cells until enough are accepted. This ends only if the cells outside the cursor's row
  // and column can hold all the mines, which matters when the field size or the number of mines
  // changes.
  int laid = 0;
  while (laid < UIMG_MINES_NR_OF_MINES) {
    const int row = mRandom.Next() % UIMG_MINES_ROWS;
    const int column = mRandom.Next() % UIMG_MINES_COLUMNS;
    // The four diagonal neighbours may still get a mine, so the first uncovered cell shows a
    // number from 0 to 4.
    if (row == mState.cursorRow || column == mState.cursorColumn) continue;
    // A cell drawn twice must not be counted twice, or fewer mines would lie in the field than
    // minesLeft says.
    if (mState.content[row][column] == UIMG_MINE) continue;
    mState.content[row][column] = UIMG_MINE;
    ++laid;
  }
  // A second pass, because a count is right only once the last mine is laid.
  for (int row = 0; row < UIMG_MINES_ROWS; ++row) {
    for (int column = 0; column < UIMG_MINES_COLUMNS; ++column) {
      if (mState.content[row][column] == UIMG_MINE) continue;
      std::int32_t count = 0;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          // InField comes first so that a neighbour beyond the edge is never read. The cell itself
          // is visited too but is no mine here, so the count stays within 0 to 8.
          if (InField(row + dr, column + dc) && mState.content[row + dr][column + dc] == UIMG_MINE) {
            ++count;
          }
        }
      }
      mState.content[row][column] = count;
    }
  }
}

// Works on the cursor's cell: a mine ends the game, a number is revealed, and a 0 also opens its
// surroundings. Uncovering alone never wins; that takes the flags.
void uimg_Mines::Uncover() {
  const int row = mState.cursorRow;
  const int column = mState.cursorColumn;
  if (mState.cover[row][column] != UIMG_COVERED) return;  // revealed or flagged
  if (mState.content[row][column] == UIMG_MINE) {
    // Marked before Decide runs, which paints this mine on red and the others on the plain face.
    mState.content[row][column] = UIMG_MINE_EXPLODED;
    Decide();
    return;
  }
  // A revealed cell's cover holds its number, so DrawCell needs nothing but the cover.
  mState.cover[row][column] = mState.content[row][column];
  DrawCell(row, column, true);
  if (mState.content[row][column] == 0) FloodFill(row, column);
}

// Reveals the covered neighbours of a revealed 0, and theirs where they are
// 0 too. A cell enters the worklist only when it is revealed, so the list
// never holds more than the field's cells.
void uimg_Mines::FloodFill(int row, int column) {
  // The start cell must already be revealed, as Uncover has done; otherwise the fill would meet it
  // again and enter it a second time.
  std::size_t count = 0;
  mWork[count++] = {static_cast<std::int8_t>(row), static_cast<std::int8_t>(column)};
  while (count > 0) {
    // The pair is copied out on purpose: the next cell pushed below lands in this very slot while
    // r and c are still in use.
    const auto [r, c] = mWork[--count];
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const int nr = r + dr;
        const int nc = c + dc;
        // Flagged cells stay as they are. No mine can turn up here, because the neighbours of a 0
        // hold none.
        if (!InField(nr, nc) || mState.cover[nr][nc] != UIMG_COVERED) continue;
        // Revealing the cell at once is what keeps it from being entered again by another
        // neighbour.
        mState.cover[nr][nc] = mState.content[nr][nc];
        DrawCell(nr, nc, false);
        // Cells with a number are shown but not followed, so they form the rim of the opened area.
        if (mState.content[nr][nc] == 0) {
          IDB_ASSERT(count < mWork.size());
          mWork[count++] = {static_cast<std::int8_t>(nr), static_cast<std::int8_t>(nc)};
        }
      }
    }
  }
}

// A revealed cell matches neither branch and is merely redrawn. minesLeft is the number of mines
// minus the flags set, whether these are right or wrong.
void uimg_Mines::ToggleFlag() {
  std::int32_t& cover = mState.cover[mState.cursorRow][mState.cursorColumn];
  if (cover == UIMG_COVERED) {
    cover = UIMG_FLAGGED;
    --mState.minesLeft;
  } else if (cover == UIMG_FLAGGED) {
    cover = UIMG_COVERED;
    ++mState.minesLeft;
  }
  DrawCell(mState.cursorRow, mState.cursorColumn, true);
  DrawMinesLeft();
  // Setting as many flags as there are mines ends the game at once; Decide then finds out whether
  // they are all in the right places.
  if (mState.minesLeft == 0) Decide();
}

// Wraps at the edges, so a step to the left from column 0 arrives in the last column of the same
// row.
void uimg_Mines::MoveCursor(int dRow, int dColumn) {
  // After the end DrawCell would paint the covers over the mines that Decide has shown, as Decide
  // leaves the covers unchanged.
  if (mState.over) return;
  // The marks are painted into the cell, so the old one must be redrawn without them before the
  // position changes.
  DrawCell(mState.cursorRow, mState.cursorColumn, false);
  mState.cursorRow = static_cast<std::int8_t>(Wrap(mState.cursorRow + dRow, UIMG_MINES_ROWS));
  mState.cursorColumn = static_cast<std::int8_t>(Wrap(mState.cursorColumn + dColumn, UIMG_MINES_COLUMNS));
  DrawCell(mState.cursorRow, mState.cursorColumn, true);
}

// Shows every mine and crosses every flag without one; a win lowers the
// best time when it was faster.
void uimg_Mines::Decide() {
  mState.over = true;
  int wrongFlags = 0;
  for (int row = 0; row < UIMG_MINES_ROWS; ++row) {
    for (int column = 0; column < UIMG_MINES_COLUMNS; ++column) {
      const std::int16_t x = CellPixelX(column);
      const std::int16_t y = CellPixelY(row);
      const std::int32_t content = mState.content[row][column];
      // The content is tested before the cover, so a rightly flagged mine shows as a mine and only
      // flags on other cells reach the last branch.
      if (content == UIMG_MINE) {
        DrawRevealed(x, y);
        DrawMine(x, y, kShadow);
      } else if (content == UIMG_MINE_EXPLODED) {
        DrawRevealed(x, y);
        // Leaves out the bottom row and the right column, so the dotted grid stays visible around
        // the red.
        Fill(x, y, 0, 1, 14, 15, kRed);
        DrawMine(x, y, kDarkRed);
      } else if (mState.cover[row][column] == UIMG_FLAGGED) {
        DrawTile(x, y);
        DrawArt(x, y, uimg_kMinesFlag);
        DrawArt(x, y, uimg_kMinesCross);
        ++wrongFlags;
      }
    }
  }
  // As many flags as mines and none of them wrong means that each mine is flagged. The minesLeft
  // test is needed because an explosion or the time limit can also end a game without wrong flags.
  const bool won = wrongFlags == 0 && mState.minesLeft == 0;
  if (won && mState.time < mState.bestTime) {
    mState.bestTime = ShownBestTime(mState.time);
    DrawBestTime();
  }
}

// ---------------------------------------------------------------------------
// Drawing

// A raised frame above the field.
void uimg_Mines::DrawStatusPanel() {
  // The y axis points upwards: 224 is the top line. Light edges left and top, shadow and black
  // edges right and bottom make the panel look raised.
  mCanvas.FillRect(17, 210, 301, 223, kFace);
  mCanvas.Line(16, 209, 16, 224, kLight);
  mCanvas.Line(16, 224, 302, 224, kLight);
  mCanvas.Line(17, 209, 302, 209, kShadow);
  mCanvas.Line(302, 209, 302, 223, kShadow);
  mCanvas.Line(16, 208, 303, 208, kBlack);
  mCanvas.Line(303, 208, 303, 224, kBlack);
}

// Clears with the panel's face colour first, or a shorter text would leave parts of the old one
// behind.
void uimg_Mines::DrawField(std::int16_t x, std::int16_t y, std::int16_t width, const char* pText) {
  mCanvas.FillRect(x, y, static_cast<std::int16_t>(x + width - 1),
                   static_cast<std::int16_t>(y + kTextHeight - 1), kFace);
  mCanvas.Text(x, y, pText, kTextColor);
}

void uimg_Mines::DrawMinesLeft() {
  char text[32];
  std::snprintf(text, sizeof text, "Mines left: %d", static_cast<int>(mState.minesLeft));
  DrawField(kMinesLeftX, kTextY, kMinesLeftWidth, text);
}

void uimg_Mines::DrawTime() {
  char text[32];
  // The width of 3 pads with blanks, so 7 and 120 take the same number of characters.
  std::snprintf(text, sizeof text, "Time: %3d", static_cast<int>(mState.time));
  DrawField(kTimeX, kTextY, kTimeWidth, text);
}

void uimg_Mines::DrawBestTime() {
  char text[32];
  std::snprintf(text, sizeof text, "Best time: %3d", static_cast<int>(ShownBestTime(mState.bestTime)));
  DrawField(kBestTimeX, kTextY, kBestTimeWidth, text);
}

// Decides by the cover alone and so never gives away a mine. A revealed 0 stays blank, and the
// cursor comes last to lie on top.
void uimg_Mines::DrawCell(int row, int column, bool withCursor) {
  const std::int16_t x = CellPixelX(column);
  const std::int16_t y = CellPixelY(row);
  const std::int32_t cover = mState.cover[row][column];
  if (cover == UIMG_COVERED) {
    DrawTile(x, y);
  } else if (cover == UIMG_FLAGGED) {
    DrawTile(x, y);
    DrawArt(x, y, uimg_kMinesFlag);
  } else {
    DrawRevealed(x, y);
    if (cover >= 1 && cover <= 8) DrawDigit(x, y, cover);
  }
  if (withCursor) DrawCursorMarks(x, y);
}

// A raised tile: light left and top edges, shadowed inner bottom and right
// edges, a black bottom row and right column.
void uimg_Mines::DrawTile(std::int16_t x, std::int16_t y) {
  // The numbers are offsets in a cell of 16 x 16 with y 0 at the bottom. The fill and the six
  // lines cover each pixel, so no cursor mark or flag shines through.
  Fill(x, y, 1, 2, 13, 14, kFace);
  Line(x, y, 0, 1, 0, 15, kLight);
  Line(x, y, 0, 15, 14, 15, kLight);
  Line(x, y, 1, 1, 14, 1, kShadow);
  Line(x, y, 14, 1, 14, 14, kShadow);
  Line(x, y, 0, 0, 15, 0, kBlack);
  Line(x, y, 15, 0, 15, 15, kBlack);
}

// Flat, with every second pixel of the bottom row and the right column
// black: the revealed cells form a dotted grid.
void uimg_Mines::DrawRevealed(std::int16_t x, std::int16_t y) {
  Fill(x, y, 0, 0, 15, 15, kFace);
  for (int i = 1; i <= 15; i += 2) {
    mCanvas.Pixel(static_cast<std::int16_t>(x + i), y, kBlack);
  }
  // Starts at 2 because the corner pixel at offset 0 was set by the first loop; the dots thus keep
  // their spacing around the corner.
  for (int i = 2; i <= 15; i += 2) {
    mCanvas.Pixel(static_cast<std::int16_t>(x + 15), static_cast<std::int16_t>(y + i), kBlack);
  }
}

// Takes 1 to 8, stored at index 0 to 7; DrawCell keeps other values out.
void uimg_Mines::DrawDigit(std::int16_t x, std::int16_t y, std::int32_t digit) {
  const uimg_MinesGlyph& glyph = uimg_kMinesDigits[digit - 1];
  const std::uint8_t color = uimg_kMinesDigitColors[digit - 1];
  for (int i = 0; i < static_cast<int>(glyph.size()); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      if ((glyph[i] >> bit & 1) == 0) continue;
      // Bit 7 is the leftmost pixel at x + 3 and bit 0 lies at x + 10; glyph row 0 is the top one
      // at y + 12.
      mCanvas.Pixel(static_cast<std::int16_t>(x + 3 + 7 - bit), static_cast<std::int16_t>(y + 12 - i),
                    color);
    }
  }
}

// Draws no background, so the caller paints the cell first. The two lines cross at the centre (7,
// 8), and the light pixel comes last because it lies on the black body.
void uimg_Mines::DrawMine(std::int16_t x, std::int16_t y, std::uint8_t ringColor) {
  Fill(x, y, 5, 6, 9, 10, kBlack);
  Line(x, y, 3, 8, 11, 8, kBlack);
  Line(x, y, 7, 4, 7, 12, kBlack);
  for (const uimg_MinesPixel& p : uimg_kMinePoints) {
    mCanvas.Pixel(static_cast<std::int16_t>(x + p.x), static_cast<std::int16_t>(y + p.y), kBlack);
  }
  for (const uimg_MinesPixel& p : uimg_kMineRing) {
    mCanvas.Pixel(static_cast<std::int16_t>(x + p.x), static_cast<std::int16_t>(y + p.y), ringColor);
  }
  mCanvas.Pixel(static_cast<std::int16_t>(x + 6), static_cast<std::int16_t>(y + 9), kLight);
}

void uimg_Mines::DrawArt(std::int16_t x, std::int16_t y, const uimg_MinesArt& art) {
  for (int line = 0; line < static_cast<int>(art.size()); ++line) {
    const std::string_view row = art[line];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      const char ch = row[c];
      // Dots are left unpainted, which lets Decide lay the cross over the flag.
      if (ch == '.') continue;
      // One hexadecimal digit per pixel: '9' gives 9, 'A' gives 10 and 'F' gives 15. Letters must
      // be capitals.
      const int color = ch <= '9' ? ch - '0' : ch - 'A' + 10;
      mCanvas.Pixel(static_cast<std::int16_t>(x + c), static_cast<std::int16_t>(y + 15 - line),
                    static_cast<std::uint8_t>(color));
    }
  }
}

// Two strokes along each corner's horizontal edge and two along its
// vertical edge.
void uimg_Mines::DrawCursorMarks(std::int16_t x, std::int16_t y) {
  // The marks stay within x 0 to 14 and y 1 to 15, clear of the bottom row and the right column;
  // the gap from 5 to 9 splits each edge into corners.
  for (const int row : {1, 2, 14, 15}) {
    Line(x, y, 0, row, 4, row, kCursorColor);
    Line(x, y, 10, row, 14, row, kCursorColor);
  }
  for (const int column : {0, 1, 13, 14}) {
    Line(x, y, column, 3, column, 5, kCursorColor);
    Line(x, y, column, 11, column, 13, kCursorColor);
  }
}

// Offsets are relative to the cell's lower-left pixel, and both corners belong to the rectangle.
void uimg_Mines::Fill(std::int16_t x, std::int16_t y, int x1, int y1, int x2, int y2,
                      std::uint8_t color) {
  mCanvas.FillRect(static_cast<std::int16_t>(x + x1), static_cast<std::int16_t>(y + y1),
                   static_cast<std::int16_t>(x + x2), static_cast<std::int16_t>(y + y2), color);
}

// The offsets must keep the canvas's rule: horizontal or vertical, with the smaller coordinate
// first.
void uimg_Mines::Line(std::int16_t x, std::int16_t y, int x1, int y1, int x2, int y2,
                      std::uint8_t color) {
  mCanvas.Line(static_cast<std::int16_t>(x + x1), static_cast<std::int16_t>(y + y1),
               static_cast<std::int16_t>(x + x2), static_cast<std::int16_t>(y + y2), color);
}
