// uimg_mines_test.cpp - the mines game's core on a frame of colour numbers:
// the safe first uncover, the flood fill, flags, winning and losing, the
// clock and the best time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ios_kbd.h"
#include "uim_game_testing.h"
#include "uimg_mines_local.h"

namespace {

using uim_game_testing::FrameCanvas;
using uim_game_testing::ScriptedRandom;

using Cell = std::pair<int, int>;  // row, column

// 45 mines in the top three rows, off the start cursor's row 5 and column 8:
// rows 0 and 1 but column 8, row 2 columns 0 to 11 but 8.
std::vector<Cell> TopMines() {
  std::vector<Cell> mines;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < UIMG_MINES_COLUMNS; ++column) {
      if (column != 8) mines.emplace_back(row, column);
    }
  }
  for (int column = 0; column < 12; ++column) {
    if (column != 8) mines.emplace_back(2, column);
  }
  return mines;
}

bool IsMine(const uimg_MinesState& state, int row, int column) {
  return state.content[row][column] == UIMG_MINE || state.content[row][column] == UIMG_MINE_EXPLODED;
}

class MinesCore : public ::testing::Test {
 protected:
  MinesCore() { mines.Start(); }

  // The next laying draws exactly these mines; a few discarded draws (the
  // cursor's row, its column, a cell already mined) come in between.
  void ScriptMines(const std::vector<Cell>& cells) {
    random.Add({5, 3, 0, 8});  // in the cursor's row, in its column
    for (std::size_t i = 0; i < cells.size(); ++i) {
      random.Add({cells[i].first, cells[i].second});
      if (i == 0) random.Add({cells[0].first, cells[0].second});
    }
  }
  void MoveTo(int row, int column) {
    while (mines.State().cursorRow != row) mines.Key(KEY_8);
    while (mines.State().cursorColumn != column) mines.Key(KEY_6);
  }
  // Starts with the top mines and the first uncover at (5, 8).
  void Begin() {
    ScriptMines(TopMines());
    mines.Key(KEY_ENTER);
    ASSERT_EQ(random.Left(), 0u);
  }
  void Flag(int row, int column) {
    MoveTo(row, column);
    mines.Key(KEY_5);
  }
  std::string TextAt(int x, int y) const { return canvas.TextStringAt(x, y); }
  std::uint8_t CellPixel(int row, int column, int dx, int dy) const {
    return canvas.At(uimg_Mines::CellPixelX(column) + dx, uimg_Mines::CellPixelY(row) + dy);
  }

  FrameCanvas canvas;
  ScriptedRandom random;
  uimg_Mines mines{canvas, random};
};

TEST_F(MinesCore, StartDrawsTheStatusPanelAndACoveredField) {
  EXPECT_EQ(TextAt(21, 211), "Mines left: 45");
  EXPECT_EQ(TextAt(135, 211), "Time:   0");
  EXPECT_EQ(TextAt(216, 211), "Best time: 999");
  EXPECT_EQ(canvas.At(100, 215), 2);  // the panel's inside
  EXPECT_EQ(canvas.At(16, 215), 1);   // light left edge
  EXPECT_EQ(canvas.At(200, 224), 1);  // light top edge
  EXPECT_EQ(canvas.At(200, 209), 3);  // shadow bottom edge
  EXPECT_EQ(canvas.At(302, 215), 3);  // shadow right edge
  // A covered tile: light left edge, face, shadowed inner edges, black rims.
  EXPECT_EQ(CellPixel(0, 0, 0, 8), 1);
  EXPECT_EQ(CellPixel(0, 0, 7, 8), 2);
  EXPECT_EQ(CellPixel(0, 0, 14, 8), 3);
  EXPECT_EQ(CellPixel(0, 0, 15, 8), 0);
  EXPECT_EQ(CellPixel(0, 0, 7, 1), 3);
  // The cursor's corner marks at (5, 8).
  EXPECT_EQ(CellPixel(5, 8, 2, 1), 4);
  EXPECT_EQ(CellPixel(5, 8, 13, 12), 4);
  EXPECT_EQ(CellPixel(5, 7, 2, 1), 3);
  const uimg_MinesState& state = mines.State();
  EXPECT_TRUE(state.notStarted);
  EXPECT_EQ(state.cursorRow, 5);
  EXPECT_EQ(state.cursorColumn, 8);
}

TEST(MinesLaying, OverManySeedsTheFirstUncoverMeetsNoMineInItsRowOrColumn) {
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    FrameCanvas canvas;
    uimg_Generator random;
    random.Seed(seed);
    uimg_Mines mines(canvas, random);
    mines.Start();
    const int row = static_cast<int>(seed % UIMG_MINES_ROWS);
    const int column = static_cast<int>(seed * 7 % UIMG_MINES_COLUMNS);
    while (mines.State().cursorRow != row) mines.Key(KEY_2);
    while (mines.State().cursorColumn != column) mines.Key(KEY_4);
    mines.Key(KEY_ENTER);
    const uimg_MinesState& state = mines.State();
    EXPECT_FALSE(state.over);
    EXPECT_FALSE(state.notStarted);
    EXPECT_NE(state.cover[row][column], UIMG_COVERED);
    int laid = 0;
    for (int r = 0; r < UIMG_MINES_ROWS; ++r) {
      for (int c = 0; c < UIMG_MINES_COLUMNS; ++c) {
        if (!IsMine(state, r, c)) continue;
        ++laid;
        EXPECT_NE(r, row);
        EXPECT_NE(c, column);
      }
    }
    EXPECT_EQ(laid, UIMG_MINES_NR_OF_MINES);
  }
}

TEST_F(MinesCore, TheFloodFillOpensEveryCellNextToARevealedZero) {
  Begin();
  const uimg_MinesState& state = mines.State();
  int revealed = 0;
  for (int row = 0; row < UIMG_MINES_ROWS; ++row) {
    for (int column = 0; column < UIMG_MINES_COLUMNS; ++column) {
      SCOPED_TRACE(testing::Message() << row << ", " << column);
      const std::int32_t cover = state.cover[row][column];
      if (cover != UIMG_COVERED) {
        ++revealed;
        EXPECT_FALSE(IsMine(state, row, column));
        EXPECT_EQ(cover, state.content[row][column]);
        continue;
      }
      if (IsMine(state, row, column)) continue;
      // A covered safe cell has no revealed 0 beside it.
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          const int r = row + dr;
          const int c = column + dc;
          if (r < 0 || r >= UIMG_MINES_ROWS || c < 0 || c >= UIMG_MINES_COLUMNS) continue;
          EXPECT_FALSE(state.cover[r][c] == 0);
        }
      }
    }
  }
  // Rows 3 to 11 open, and the safe cells of row 2 beside a 0 of row 3.
  EXPECT_GE(revealed, 9 * UIMG_MINES_COLUMNS);
  EXPECT_FALSE(state.over);
  // Row 3 under the mines: numbers; row 4: a flat dotted 0.
  EXPECT_EQ(state.cover[3][0], 2);
  EXPECT_EQ(state.cover[3][4], 3);
  EXPECT_EQ(CellPixel(4, 0, 1, 0), 0);
  EXPECT_EQ(CellPixel(4, 0, 2, 0), 2);
  EXPECT_EQ(CellPixel(4, 0, 15, 2), 0);
  EXPECT_EQ(CellPixel(4, 0, 15, 3), 2);
  // The 3 of (3, 4) in red: its glyph's top row 3E has bit 5 at x + 5.
  EXPECT_EQ(CellPixel(3, 4, 5, 12), 4);
  EXPECT_EQ(CellPixel(3, 4, 3, 12), 2);
  // The 2 of (3, 0) in dark green.
  EXPECT_EQ(CellPixel(3, 0, 5, 12), 9);
}

TEST_F(MinesCore, FlagsCountTheMinesLeftAndGuardTheirCells) {
  mines.Key(KEY_5);  // before the first uncover: nothing
  EXPECT_EQ(mines.State().cover[5][8], UIMG_COVERED);
  EXPECT_EQ(mines.State().minesLeft, 45);
  Begin();
  Flag(0, 0);
  EXPECT_EQ(mines.State().cover[0][0], UIMG_FLAGGED);
  EXPECT_EQ(mines.State().minesLeft, 44);
  EXPECT_EQ(TextAt(21, 211), "Mines left: 44");
  EXPECT_EQ(CellPixel(0, 0, 6, 9), 4);  // the cloth
  mines.Key(KEY_ENTER);                 // a flagged cell does not open
  EXPECT_FALSE(mines.State().over);
  EXPECT_EQ(mines.State().cover[0][0], UIMG_FLAGGED);
  mines.Key(KEY_5);
  EXPECT_EQ(mines.State().cover[0][0], UIMG_COVERED);
  EXPECT_EQ(mines.State().minesLeft, 45);
  Flag(5, 8);  // revealed: left alone
  EXPECT_EQ(mines.State().cover[5][8], 0);
  EXPECT_EQ(mines.State().minesLeft, 45);
}

TEST_F(MinesCore, TheCursorWrapsAroundTheField) {
  struct KeyCase {
    std::uint8_t key;
    int dRow, dColumn;
  };
  constexpr KeyCase kKeys[] = {{KEY_1, -1, -1}, {KEY_2, -1, 0}, {KEY_3, -1, 1}, {KEY_4, 0, -1},
                               {KEY_6, 0, 1},   {KEY_7, 1, -1}, {KEY_8, 1, 0},  {KEY_9, 1, 1}};
  for (const KeyCase& c : kKeys) {
    const int row = mines.State().cursorRow;
    const int column = mines.State().cursorColumn;
    mines.Key(c.key);
    EXPECT_EQ(mines.State().cursorRow, (row + c.dRow + UIMG_MINES_ROWS) % UIMG_MINES_ROWS);
    EXPECT_EQ(mines.State().cursorColumn,
              (column + c.dColumn + UIMG_MINES_COLUMNS) % UIMG_MINES_COLUMNS);
  }
  MoveTo(0, 0);
  mines.Key(KEY_1);
  EXPECT_EQ(mines.State().cursorRow, 11);
  EXPECT_EQ(mines.State().cursorColumn, 17);
  mines.Key(KEY_9);
  EXPECT_EQ(mines.State().cursorRow, 0);
  EXPECT_EQ(mines.State().cursorColumn, 0);
  // The old cell lost its marks.
  EXPECT_EQ(CellPixel(11, 17, 2, 1), 3);
  EXPECT_EQ(CellPixel(0, 0, 2, 1), 4);
}

TEST_F(MinesCore, FortyFiveCorrectFlagsWinAndTheBestTimeDropsOnlyOnAFasterWin) {
  struct Game {
    int seconds;
    std::uint16_t bestAfter;
  };
  constexpr Game kGames[] = {{12, 12}, {20, 12}, {3, 3}};
  for (const Game& game : kGames) {
    SCOPED_TRACE(game.seconds);
    Begin();
    for (int i = 0; i < game.seconds; ++i) mines.Tick();
    EXPECT_EQ(mines.State().time, game.seconds);
    for (const Cell& mine : TopMines()) Flag(mine.first, mine.second);
    EXPECT_TRUE(mines.State().over);
    EXPECT_EQ(mines.State().minesLeft, 0);
    EXPECT_EQ(mines.State().bestTime, game.bestAfter);
    char best[32];
    std::snprintf(best, sizeof best, "Best time: %3d", game.bestAfter);
    EXPECT_EQ(TextAt(216, 211), best);
    mines.Key(KEY_ENTER);  // a new game
    EXPECT_FALSE(mines.State().over);
    EXPECT_TRUE(mines.State().notStarted);
  }
}

TEST_F(MinesCore, OneWrongFlagLosesAndIsCrossed) {
  Begin();
  for (int i = 0; i < 5; ++i) mines.Tick();
  std::vector<Cell> flags = TopMines();
  flags.pop_back();           // (2, 11) stays unflagged
  flags.emplace_back(0, 8);   // a covered safe cell instead
  for (const Cell& flag : flags) Flag(flag.first, flag.second);
  const uimg_MinesState& state = mines.State();
  EXPECT_TRUE(state.over);
  EXPECT_EQ(state.bestTime, 999);
  EXPECT_EQ(CellPixel(0, 8, 2, 13), 4);  // the cross
  EXPECT_EQ(CellPixel(0, 8, 2, 12), 5);
  // Every mine is shown: a black body, the ring in grey.
  EXPECT_EQ(CellPixel(2, 11, 7, 8), 0);
  EXPECT_EQ(CellPixel(2, 11, 2, 8), 3);
  EXPECT_EQ(CellPixel(0, 0, 12, 8), 3);
}

TEST_F(MinesCore, TheClockStopsAt999AndDecidesTheGame) {
  Begin();
  for (int i = 0; i < 1005; ++i) mines.Tick();
  EXPECT_EQ(mines.State().time, 999);
  EXPECT_TRUE(mines.State().over);
  EXPECT_EQ(TextAt(135, 211), "Time: 999");
  EXPECT_EQ(mines.State().bestTime, 999);
}

TEST_F(MinesCore, AfterTheEndOnlyEnterActs) {
  Begin();
  MoveTo(0, 3);
  mines.Key(KEY_ENTER);  // a mine
  const uimg_MinesState& state = mines.State();
  ASSERT_TRUE(state.over);
  EXPECT_EQ(state.content[0][3], UIMG_MINE_EXPLODED);
  EXPECT_EQ(CellPixel(0, 3, 0, 1), 4);   // the exploded mine's red cell
  EXPECT_EQ(CellPixel(0, 3, 2, 8), 5);   // its dark-red ring
  EXPECT_EQ(CellPixel(0, 3, 7, 8), 0);
  const uimg_MinesState before = state;
  const int writes = canvas.Writes();
  for (const std::uint8_t key : {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9}) {
    mines.Key(key);
  }
  mines.Tick();
  EXPECT_EQ(state.cursorRow, before.cursorRow);
  EXPECT_EQ(state.cursorColumn, before.cursorColumn);
  EXPECT_EQ(state.cover, before.cover);
  EXPECT_EQ(state.time, before.time);
  EXPECT_EQ(canvas.Writes(), writes);
  mines.Key(KEY_ENTER);
  EXPECT_FALSE(state.over);
  EXPECT_TRUE(state.notStarted);
  EXPECT_EQ(state.minesLeft, 45);
  EXPECT_EQ(state.cover[0][3], UIMG_COVERED);
  EXPECT_EQ(state.content[0][3], 0);
}

TEST_F(MinesCore, ABestTimeOfZeroOrAbove999IsShownAndKeptAs999) {
  for (const std::uint16_t kept : {std::uint16_t{0}, std::uint16_t{1000}}) {
    mines.MutableState().bestTime = kept;
    mines.Start();
    EXPECT_EQ(mines.State().bestTime, 999);
    EXPECT_EQ(TextAt(216, 211), "Best time: 999");
  }
}

}  // namespace
