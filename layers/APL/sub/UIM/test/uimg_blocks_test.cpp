// uimg_blocks_test.cpp - the falling-blocks game's core on a frame of
// colour numbers: the piece table, turning and pushing back, full rows, the
// end of a game, the drop interval, and a tick that falls due during a drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ios_kbd.h"
#include "uim_game_testing.h"
#include "uimg_blocks_local.h"

namespace {

using uim_game_testing::FrameCanvas;
using uim_game_testing::ScriptedRandom;

class FakeTimer final : public uimg_BlocksTimer {
 public:
  void SetDropInterval(std::uint32_t ms) override { intervals.push_back(ms); }
  void Sleep(std::uint32_t ticks) override {
    EXPECT_EQ(ticks, 2u);
    ++sleeps;
    if (onSleep) onSleep();
  }
  std::vector<std::uint32_t> intervals;
  int sleeps = 0;
  std::function<void()> onSleep;
};

constexpr int kDrawBar = 4;
constexpr int kDrawSquare = 3;
constexpr int kDrawT = 1;

uimg_BlocksPiece UprightBar(std::int16_t column, std::int16_t row) {
  return {{{column, row},
           {column, static_cast<std::int16_t>(row - 1)},
           {column, static_cast<std::int16_t>(row + 1)},
           {column, static_cast<std::int16_t>(row + 2)}}};
}

bool SameCells(uimg_BlocksPiece a, uimg_BlocksPiece b) {
  const auto less = [](const uimg_BlocksCell& l, const uimg_BlocksCell& r) {
    return l.x != r.x ? l.x < r.x : l.y < r.y;
  };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](const uimg_BlocksCell& l, const uimg_BlocksCell& r) { return l.x == r.x && l.y == r.y; });
}

class BlocksCore : public ::testing::Test {
 protected:
  // The first piece in play and the one shown next: both bars, colour 0.
  BlocksCore() {
    random.Add({0, kDrawBar, 0, kDrawBar});
    blocks.Start();
  }

  uimg_BlocksState& State() { return blocks.MutableState(); }
  // The colour number in the middle of well cell (column, row).
  std::uint8_t WellPixel(int column, int row) const {
    return canvas.At(5 + 12 * column + 6, 239 - (5 + 12 * row + 6));
  }
  std::string TextAt(int x, int y) const { return canvas.TextStringAt(x, y); }
  void Fill(int column, int row, std::int32_t code = 3) { State().content[column][row] = code; }
  // Empties the well but for the falling piece.
  void ClearAllButThePiece() {
    for (int c = 0; c < UIMG_WELL_COLUMNS; ++c) {
      for (int r = 0; r < UIMG_WELL_ROWS; ++r) {
        const bool piece = std::any_of(State().well.piece.begin(), State().well.piece.end(),
                                       [&](const uimg_BlocksCell& cell) { return cell.x == c && cell.y == r; });
        if (!piece) State().content[c][r] = UIMG_BLOCKS_EMPTY;
      }
    }
  }

  FrameCanvas canvas;
  ScriptedRandom random;
  FakeTimer timer;
  uimg_Blocks blocks{canvas, random, timer};
};

TEST(BlocksTables, TheColourCodesMapToColourNumbers) {
  struct ColorCase {
    std::int32_t code;
    std::uint8_t color;
  };
  constexpr ColorCase kCases[] = {{0, 1}, {1, 2}, {2, 4}, {7, 9}, {13, 15}, {15, 3}, {16, 0}};
  for (const ColorCase& c : kCases) EXPECT_EQ(uimg_BlocksColor(c.code), c.color) << c.code;
  EXPECT_DEATH(uimg_BlocksColor(14), "wrong color");
}

TEST(BlocksTables, EachDrawGivesItsPieceInTheNextBox) {
  struct PieceCase {
    std::vector<int> draws;  // shape, then the second rand() where there is one
    uimg_BlocksPiece cells;
    bool rotatable;
  };
  const PieceCase kCases[] = {
      {{0, 2}, {{{1, 0}, {1, 1}, {0, 1}, {2, 0}}}, true},
      {{0, 3}, {{{1, 0}, {0, 0}, {1, 1}, {2, 1}}}, true},
      {{1}, {{{1, 0}, {0, 0}, {2, 0}, {1, 1}}}, true},
      {{2, 4}, {{{1, 0}, {0, 0}, {2, 0}, {0, 1}}}, true},
      {{2, 7}, {{{1, 0}, {0, 0}, {2, 0}, {2, 1}}}, true},
      {{3}, {{{1, 0}, {2, 0}, {1, 1}, {2, 1}}}, false},
      {{9}, {{{1, 0}, {0, 0}, {2, 0}, {3, 0}}}, true},  // 9 modulo 5 is the bar
  };
  for (const PieceCase& c : kCases) {
    SCOPED_TRACE(c.draws[0]);
    FrameCanvas canvas;
    ScriptedRandom random({0, kDrawBar, 19});  // the first piece; colour 19 modulo 14 is 5
    for (const int draw : c.draws) random.Add(draw);
    FakeTimer timer;
    uimg_Blocks blocks(canvas, random, timer);
    blocks.Start();
    const uimg_BlocksGrid& next = blocks.State().next;
    EXPECT_TRUE(SameCells(next.piece, c.cells));
    EXPECT_EQ(next.piece[0].x, 1);  // the centre of rotation first
    EXPECT_EQ(next.piece[0].y, 0);
    EXPECT_EQ(next.rotatable, c.rotatable);
    EXPECT_EQ(next.pieceColor, 5);
    for (int column = 0; column < UIMG_NEXT_COLUMNS; ++column) {
      for (int row = 0; row < UIMG_NEXT_ROWS; ++row) {
        const bool inPiece = std::any_of(c.cells.begin(), c.cells.end(), [&](const uimg_BlocksCell& cell) {
          return cell.x == column && cell.y == row;
        });
        EXPECT_EQ(canvas.At(130 + 12 * column + 6, 239 - (5 + 12 * row + 6)), inPiece ? 7 : 0);
      }
    }
  }
}

TEST_F(BlocksCore, TheStartDrawsTheGridsInColour3AndTheTexts) {
  for (int i = 0; i <= UIMG_WELL_COLUMNS; ++i) EXPECT_EQ(canvas.At(5 + 12 * i, 239 - 100), 3) << i;
  for (int j = 0; j <= UIMG_WELL_ROWS; ++j) EXPECT_EQ(canvas.At(60, 239 - (5 + 12 * j)), 3) << j;
  EXPECT_EQ(canvas.At(4, 239 - 100), 3);           // the frame, one pixel outside
  EXPECT_EQ(canvas.At(60, 239 - 4), 3);
  EXPECT_EQ(canvas.At(60, 239 - (5 + 228 + 1)), 3);
  EXPECT_EQ(canvas.At(130 + 48 + 1, 239 - 10), 3);  // the next-piece box's frame
  EXPECT_EQ(canvas.At(60, 239 - 103), 0);           // inside an empty cell
  EXPECT_EQ(TextAt(200, 207), "Score: 0");
  EXPECT_EQ(TextAt(200, 224), "HighScore: 0");
  EXPECT_EQ(canvas.At(250, 210), 2);
  // The bar in play in row 0, columns 2 to 5, colour code 0: colour 1.
  for (int column = 2; column <= 5; ++column) EXPECT_EQ(WellPixel(column, 0), 1) << column;
  EXPECT_EQ(WellPixel(1, 0), 0);
  EXPECT_EQ(timer.intervals.back(), 1000u);
}

TEST_F(BlocksCore, MovesStopAtTheWalls) {
  for (int i = 0; i < 5; ++i) blocks.Key(KEY_4);
  EXPECT_TRUE(SameCells(State().well.piece, {{{1, 0}, {0, 0}, {2, 0}, {3, 0}}}));
  for (int i = 0; i < 10; ++i) blocks.Key(KEY_6);
  EXPECT_TRUE(SameCells(State().well.piece, {{{7, 0}, {6, 0}, {8, 0}, {9, 0}}}));
  EXPECT_EQ(WellPixel(9, 0), 1);
  EXPECT_EQ(WellPixel(3, 0), 0);
  blocks.Key(KEY_5);
  EXPECT_EQ(State().well.piece[0].y, 1);
}

TEST_F(BlocksCore, AnUprightBarTurnedFlatIsPushedBackIntoTheWell) {
  struct TurnCase {
    std::int16_t column;
    bool blocked;  // a cell of the pushed-back position is taken
    uimg_BlocksPiece after;
  };
  const TurnCase kCases[] = {
      {0, false, {{{0, 5}, {1, 5}, {2, 5}, {3, 5}}}},
      {9, false, {{{6, 5}, {7, 5}, {8, 5}, {9, 5}}}},
      {0, true, UprightBar(0, 5)},
      {4, false, {{{2, 5}, {3, 5}, {4, 5}, {5, 5}}}},
  };
  for (const TurnCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << (c.blocked ? " blocked" : ""));
    blocks.PlacePiece(UprightBar(c.column, 5), true);
    if (c.blocked) Fill(2, 5);
    blocks.Key(KEY_2);
    EXPECT_TRUE(SameCells(State().well.piece, c.after));
    for (const uimg_BlocksCell& cell : c.after) EXPECT_EQ(WellPixel(cell.x, cell.y), 1);
    ClearAllButThePiece();
  }
  // Turning the flat bar back gives the upright bar again.
  blocks.PlacePiece({{{4, 5}, {3, 5}, {5, 5}, {6, 5}}}, true);
  blocks.Key(KEY_2);
  EXPECT_TRUE(SameCells(State().well.piece, UprightBar(4, 5)));
}

TEST(BlocksSquare, TheSquareNeverTurns) {
  FrameCanvas canvas;
  ScriptedRandom random({0, kDrawSquare, 0, kDrawBar});
  FakeTimer timer;
  uimg_Blocks blocks(canvas, random, timer);
  blocks.Start();
  const uimg_BlocksPiece square = blocks.State().well.piece;
  EXPECT_FALSE(blocks.State().well.rotatable);
  EXPECT_TRUE(SameCells(square, {{{3, 0}, {4, 0}, {3, 1}, {4, 1}}}));
  for (int i = 0; i < 4; ++i) {
    blocks.Key(KEY_2);
    EXPECT_TRUE(SameCells(blocks.State().well.piece, square));
  }
}

TEST_F(BlocksCore, TwoFullRowsGive20PointsAndTheRowsAboveComeDown) {
  for (int column = 0; column < 8; ++column) {
    Fill(column, 17);
    Fill(column, 18);
  }
  Fill(0, 16, 5);
  blocks.PlacePiece({{{8, 15}, {9, 15}, {8, 16}, {9, 16}}}, false);
  blocks.Key(KEY_8);
  EXPECT_EQ(timer.sleeps, 2);  // after each row it fell
  EXPECT_EQ(State().score, 20);
  EXPECT_EQ(TextAt(200, 207), "Score: 20");
  EXPECT_EQ(State().content[0][18], 5);
  EXPECT_EQ(WellPixel(0, 18), uimg_BlocksColor(5));
  for (int column = 1; column < UIMG_WELL_COLUMNS; ++column) {
    EXPECT_EQ(State().content[column][18], UIMG_BLOCKS_EMPTY) << column;
    EXPECT_EQ(WellPixel(column, 18), 0) << column;
  }
  for (int column = 0; column < UIMG_WELL_COLUMNS; ++column) {
    EXPECT_EQ(State().content[column][17], UIMG_BLOCKS_EMPTY);
    EXPECT_EQ(State().content[column][16], UIMG_BLOCKS_EMPTY);
  }
  // The next piece is in play at the top.
  EXPECT_TRUE(SameCells(State().well.piece, {{{3, 0}, {2, 0}, {4, 0}, {5, 0}}}));
}

TEST_F(BlocksCore, ALandingInRow0StartsANewGameAndKeepsTheBetterHighScore) {
  random.Add({0, kDrawBar, 0, kDrawBar, 0, kDrawBar, 0, kDrawBar});  // two new games
  for (const std::int32_t score : {30, 10}) {
    SCOPED_TRACE(score);
    State().score = score;
    for (int column = 2; column <= 5; ++column) Fill(column, 1);
    blocks.Key(KEY_5);  // the bar in row 0 cannot move: it lands there
    EXPECT_EQ(State().highScore, 30);
    EXPECT_EQ(State().score, 0);
    EXPECT_EQ(TextAt(200, 224), "HighScore: 30");
    EXPECT_EQ(TextAt(200, 207), "Score: 0");
    EXPECT_EQ(State().pieceCounter, 1u);
    EXPECT_EQ(State().dropInterval, 1000u);
    for (int column = 2; column <= 5; ++column) {
      EXPECT_EQ(State().content[column][1], UIMG_BLOCKS_EMPTY);
      EXPECT_EQ(WellPixel(column, 1), 0);
    }
  }
  blocks.Reset();
  EXPECT_EQ(State().highScore, 0);
}

TEST(BlocksNewPiece, ANewPieceOnTakenCellsEndsTheGame) {
  FrameCanvas canvas;
  // A bar in play, a T next; bars in the new game.
  ScriptedRandom random({0, kDrawBar, 0, kDrawT, 0, kDrawBar, 0, kDrawBar});
  FakeTimer timer;
  uimg_Blocks blocks(canvas, random, timer);
  blocks.Start();
  uimg_BlocksState& state = blocks.MutableState();
  blocks.PlacePiece({{{3, 10}, {2, 10}, {4, 10}, {5, 10}}}, true);
  state.content[3][1] = 3;  // where the T's stem will appear
  state.score = 40;
  blocks.Key(KEY_8);
  EXPECT_EQ(state.highScore, 40);
  EXPECT_EQ(state.score, 0);
  EXPECT_EQ(state.pieceCounter, 1u);
  // A fresh well: the landed bar and the taken cell are gone.
  for (int column = 0; column < UIMG_WELL_COLUMNS; ++column) {
    EXPECT_EQ(state.content[column][18], UIMG_BLOCKS_EMPTY);
  }
  EXPECT_EQ(state.content[3][1], UIMG_BLOCKS_EMPTY);
  EXPECT_TRUE(SameCells(state.well.piece, {{{3, 0}, {2, 0}, {4, 0}, {5, 0}}}));
  EXPECT_EQ(random.Left(), 0u);
}

TEST_F(BlocksCore, TheDropIntervalFallsByOneMsEverySecondPiece) {
  ASSERT_EQ(State().pieceCounter, 1u);
  EXPECT_EQ(State().dropInterval, 1000u);
  while (State().pieceCounter < 200) {
    blocks.Key(KEY_8);
    ClearAllButThePiece();
    if (State().pieceCounter == 2) {
      EXPECT_EQ(timer.intervals.back(), 999u);
    }
  }
  EXPECT_EQ(State().dropInterval, 900u);
  EXPECT_EQ(timer.intervals.back(), 900u);
  // KEY_5 re-arms with the interval as well.
  timer.intervals.clear();
  blocks.Key(KEY_5);
  EXPECT_EQ(timer.intervals, std::vector<std::uint32_t>{900u});
  blocks.NewGame();
  EXPECT_EQ(State().dropInterval, 1000u);
}

// The launcher runs the key step under its step lock; the timer context
// offers ticks while the drop sleeps.
TEST_F(BlocksCore, ATickThatFallsDueDuringADropRunsAfterTheDropNeverBetweenTwoRows) {
  uimg_StepLock lock;
  std::vector<std::string> log;
  const auto row = [this] { return std::to_string(State().well.piece[0].y); };
  const auto tick = [&] {
    log.push_back("tick@" + row());
    blocks.Tick();
  };
  int sleeps = 0;
  timer.onSleep = [&] {
    log.push_back("row " + row());
    if (++sleeps == 3) lock.OfferTick(tick);  // due in the middle of the drop
  };
  blocks.PlacePiece({{{3, 10}, {2, 10}, {4, 10}, {5, 10}}}, true);
  ASSERT_TRUE(lock.RunStep([&] { blocks.Key(KEY_8); }, tick));
  const std::vector<std::string> expected = {"row 11", "row 12", "row 13", "row 14", "row 15",
                                             "row 16", "row 17", "row 18", "tick@0"};
  EXPECT_EQ(log, expected);
  // The tick moved the next piece one row down.
  EXPECT_EQ(State().well.piece[0].y, 1);
  EXPECT_FALSE(lock.IsBusy());
  // Without a step running a tick runs at once.
  lock.OfferTick(tick);
  EXPECT_EQ(log.back(), "tick@1");
  // A task that holds the lock (the game's end) drops steps and ticks.
  ASSERT_TRUE(lock.TryAcquire());
  EXPECT_FALSE(lock.RunStep([&] { blocks.Key(KEY_5); }, tick));
  lock.OfferTick(tick);
  EXPECT_TRUE(lock.IsTickPending());
  lock.Release();
  EXPECT_FALSE(lock.IsTickPending());
  EXPECT_EQ(State().well.piece[0].y, 2);
}

// Landed cells leave the well only with a full row (10 cells for 10
// points) or with the new game that a full well starts: at every moment
// the well holds 4 cells for each piece of the game so far, less the score.
// Long random play with drops (8) among the other keys and the ticks.
TEST_F(BlocksCore, LandedCellsGoOnlyWithAFullRowOrANewGame) {
  uimg_Generator play;
  play.Seed(7);
  int newGames = 0;
  for (int i = 0; i < 20000; ++i) {
    const int draw = play.Next() % 7;
    const std::uint32_t pieces = State().pieceCounter;
    if (draw == 6) {
      blocks.Tick();
    } else {
      blocks.Key(static_cast<std::uint8_t>("245688"[draw]));
    }
    if (State().pieceCounter < pieces) ++newGames;
    int occupied = 0;
    for (const auto& column : State().content) {
      occupied += static_cast<int>(std::count_if(column.begin(), column.end(),
                                                 [](std::int32_t code) { return code != UIMG_BLOCKS_EMPTY; }));
    }
    ASSERT_EQ(occupied, 4 * static_cast<int>(State().pieceCounter) - State().score) << "step " << i;
  }
  EXPECT_GT(newGames, 0);
}

}  // namespace
