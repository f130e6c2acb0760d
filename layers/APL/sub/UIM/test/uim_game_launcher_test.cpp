// uim_game_launcher_test.cpp - the hidden game launcher in the whole
// firmware on the virtual clock: the key sequence on the status bar, what a
// running game holds, CANCEL and ON/OFF, and each game played by keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apl.h"
#include "cti.h"
#include "dis.h"
#include "dis_testing.h"
#include "gdi.h"
#include "gdr.h"
#include "imc.h"
#include "imc_dataset.h"
#include "ios_kbd.h"
#include "ism.h"
#include "sim_lcd.h"
#include "kbm.h"
#include "uim.h"
#include "uim_game_local.h"
#include "uim_testing.h"
#include "uimg_blocks_local.h"
#include "uir_table.h"
#include "wim.h"

namespace {

using uim_testing::UiHarness;

constexpr DIS_LAYER_HANDLE kGameLayer = 7;
constexpr DIS_LAYER_HANDLE kUiObjectLayer = 5;

// The key function installed in key processing (read and put back).
KBM_KEY_FUNCTION InstalledKeyFunction() {
  const KBM_KEY_FUNCTION function = KBM_SetupKeyFunction(nullptr);
  KBM_SetupKeyFunction(function);
  return function;
}

CTI_CLIENT OnOffClient() { return CTI_GetClient(CTI_SRC_ONOFF_KEY, CTI_HISR); }

void Keys(UiHarness& ui, std::initializer_list<std::uint8_t> keys) {
  for (const std::uint8_t key : keys) ui.Press(key);
}

bool OnlyGameColours(const UiHarness& ui) {
  return std::all_of(ui.Frame().begin(), ui.Frame().end(), [](std::uint8_t c) { return c < 16; });
}

// ---------------------------------------------------------------------------
// The key sequence

struct SequenceCase {
  const char* name;
  std::uint8_t bar;  // the hard key that shows the bar first
  std::vector<std::uint8_t> keys;
  uim_GAME game;
  UNSIGNED timerTicks;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class GameKeys : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GameKeys, OnlyF1ThenTheGameKeyOnTheStatusBarStartsAGame) {
  const SequenceCase& c = GetParam();
  UiHarness ui;
  ui.Press(c.bar);
  const KBM_KEY_FUNCTION uiKeyFunction = InstalledKeyFunction();
  for (const std::uint8_t key : c.keys) ui.Press(key);
  const uim_GAME_STATUS status = uim_GetGameStatus();
  EXPECT_EQ(status.game, c.game);
  if (c.game == uim_GAME::NONE) {
    EXPECT_EQ(InstalledKeyFunction(), uiKeyFunction);
    EXPECT_FALSE(dis_layerInfo[kGameLayer].inUse);
    return;
  }
  // The game holds the keys, the ON/OFF key and the running timer "GAME".
  EXPECT_EQ(InstalledKeyFunction(), uim_GameKeyFunction);
  EXPECT_EQ(status.savedKeyFunction, uiKeyFunction);
  EXPECT_EQ(OnOffClient(), uim_GameOnOffClient);
  EXPECT_EQ(KBM_QueryNumericMode(), 1u);
  EXPECT_TRUE(status.timerCreated);
  EXPECT_EQ(status.timerState, ENABLE);
  EXPECT_EQ(status.timerTicks, c.timerTicks);
  EXPECT_NE(status.timerRoutine, nullptr);
  EXPECT_NE(status.keyHook, nullptr);
  // Only the game layer is left.
  EXPECT_TRUE(dis_layerInfo[kGameLayer].inUse);
  EXPECT_TRUE(dis_layerInfo[kGameLayer].background);
  for (DIS_LAYER_HANDLE h = 1; h <= 5; ++h) EXPECT_FALSE(dis_layerInfo[h].inUse) << int{h};
  ui.Advance(500);
  ui.Settle();
  EXPECT_TRUE(OnlyGameColours(ui));
  // FREQ and the sequence again reach the game, not the user interface.
  Keys(ui, {KEY_FREQ, KEY_F1, KEY_7});
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_EQ(uim_GetGameStatus().game, c.game);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, GameKeys,
    ::testing::Values(SequenceCase{"Maze", KEY_STATUS, {KEY_F1, KEY_7}, uim_GAME::MAZE, 5},
                      SequenceCase{"Mines", KEY_STATUS, {KEY_F1, KEY_6}, uim_GAME::MINES, 50},
                      SequenceCase{"Blocks", KEY_STATUS, {KEY_F1, KEY_8}, uim_GAME::BLOCKS, 50},
                      SequenceCase{"F1FiveSeven", KEY_STATUS, {KEY_F1, KEY_5, KEY_7}, uim_GAME::NONE, 0},
                      SequenceCase{"SevenAlone", KEY_STATUS, {KEY_7}, uim_GAME::NONE, 0},
                      SequenceCase{"F1Nine", KEY_STATUS, {KEY_F1, KEY_9}, uim_GAME::NONE, 0},
                      SequenceCase{"FreqBar", KEY_FREQ, {KEY_F1, KEY_7}, uim_GAME::NONE, 0}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// The SAVE DATASET dialog's name entry turns the digit keys into letters;
// once the dialog is closed they are digits again, so the sequence still
// starts each game.
class GamesAfterASave : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GamesAfterASave, TheSequenceStartsTheGameAfterADatasetWasSaved) {
  const SequenceCase& c = GetParam();
  UiHarness ui;
  // A game played and left first, as a user finds them.
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_7});
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  ui.Press(KEY_BACK);
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  // SAVE, SAVE DATASET, ENTER: the proposed name is stored.
  Keys(ui, {KEY_SAVE, KEY_F1, KEY_ENTER});
  ASSERT_EQ(IMC_GetDatasetCnt(), 1u);
  ui.Press(c.bar);
  for (const std::uint8_t key : c.keys) ui.Press(key);
  EXPECT_EQ(uim_GetGameStatus().game, c.game);
  EXPECT_EQ(KBM_QueryNumericMode(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, GamesAfterASave,
    ::testing::Values(SequenceCase{"Mines", KEY_STATUS, {KEY_F1, KEY_6}, uim_GAME::MINES, 50},
                      SequenceCase{"Maze", KEY_STATUS, {KEY_F1, KEY_7}, uim_GAME::MAZE, 5},
                      SequenceCase{"Blocks", KEY_STATUS, {KEY_F1, KEY_8}, uim_GAME::BLOCKS, 50}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(GameTimer, PeriodsBecomeWholeTicks) {
  struct TicksCase {
    std::uint32_t ms;
    UNSIGNED ticks;
  };
  constexpr TicksCase kCases[] = {{0, 1}, {19, 1}, {20, 1}, {40, 2}, {100, 5},
                                  {900, 45}, {999, 49}, {1000, 50}};
  for (const TicksCase& c : kCases) EXPECT_EQ(uim_GameTimerTicks(c.ms), c.ticks) << c.ms;
}

// ---------------------------------------------------------------------------
// The screen during a game and after it

// A trace as a viewer shows it: a line across the screen at line 100, in
// colour-table entries 30 and 31.
void ShowFixtureTrace(std::uint8_t level) {
  DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, 19, 35, 301, 181);
  DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, 2);
  const DIS_TRACE_HANDLE hTrace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 3);
  DIS_SetTraceCycle(hTrace, 0);
  DIS_SetTraceColors(hTrace, 30, 31);
  DIS_SetTraceDotJoin(hTrace, 1);
  DIS_EnableTrace(hTrace, 1);
  std::uint8_t* pMemory = DIS_GetTraceMemory(hTrace);
  for (int i = 0; i < 301; ++i) {
    pMemory[2 * (19 + i)] = level;
    pMemory[2 * (19 + i) + 1] = level;
  }
  SIM_RaiseLcdFrameRequest();
}

TEST(GameScreen, TheGameLayerCoversTheTracesWhileTheyGoOn) {
  UiHarness ui;
  ui.Press(KEY_STATUS);
  ui.Call([] { ShowFixtureTrace(108); });
  ui.Advance(400);
  ui.Settle();
  // The trace is on the LCD, in a colour-table entry of its own above 15.
  ASSERT_GE(ui.Frame()[(239 - 100) * 320 + 160], 16);
  Keys(ui, {KEY_F1, KEY_7});
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  for (const std::uint8_t level : {120, 140, 90}) {
    ui.Call([level] {
      for (DIS_TRACE_HANDLE h = 1; h < DIS_MAX_NR_OF_TRACES; ++h) {
        std::uint8_t* pMemory = DIS_GetTraceMemory(h);
        for (int i = 19; i < 320; ++i) pMemory[2 * i] = pMemory[2 * i + 1] = level;
      }
      SIM_RaiseLcdFrameRequest();
    });
    ui.Advance(400);
    ui.Settle();
    EXPECT_TRUE(OnlyGameColours(ui)) << int{level};
  }
}

TEST(GameScreen, CancelGivesEverythingBackAndTheScreenAsItWas) {
  UiHarness ui;
  ui.Press(KEY_STATUS);
  // Letters mode before the game: the game runs in numeric mode 1.
  ui.Call([] { KBM_SetupNumericMode(0); });
  ui.Advance(400);
  ui.Settle();
  const auto before = ui.Frame();
  // The spectrum's status page with its rows.
  ASSERT_TRUE(ui.Find("INSTRUMENT STATUS"));
  ASSERT_TRUE(ui.Find("Detector"));
  const KBM_KEY_FUNCTION uiKeyFunction = InstalledKeyFunction();
  const CTI_CLIENT uiOnOffClient = OnOffClient();
  // The digits would be letters now: the sequence comes straight to the
  // launcher, outside "ISM_Sema" as from the key hook.
  ui.Call([] {
    ISM_ReleaseSemaphore();
    UIM_CheckGameKeys(1, KEY_F1);
    UIM_CheckGameKeys(1, KEY_7);
    ISM_ObtainSemaphore();
  });
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  EXPECT_EQ(KBM_QueryNumericMode(), 1u);
  EXPECT_EQ(uim_GetGameStatus().savedNumericMode, 0u);
  ui.Press(KEY_2);
  ui.Advance(1000);
  ui.Settle();
  ASSERT_NE(ui.Frame(), before);

  ui.Press(KEY_CANCEL);
  ui.Advance(400);
  ui.Settle();
  const uim_GAME_STATUS status = uim_GetGameStatus();
  EXPECT_EQ(status.game, uim_GAME::NONE);
  EXPECT_FALSE(status.timerCreated);
  EXPECT_EQ(InstalledKeyFunction(), uiKeyFunction);
  EXPECT_EQ(KBM_QueryNumericMode(), 0u);
  EXPECT_EQ(OnOffClient(), uiOnOffClient);
  EXPECT_FALSE(dis_layerInfo[kGameLayer].inUse);
  for (DIS_LAYER_HANDLE h = 1; h <= 5; ++h) EXPECT_TRUE(dis_layerInfo[h].inUse) << int{h};
  EXPECT_TRUE(dis_layerInfo[kUiObjectLayer].background);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  // The windows stayed: the redraw painted the page again, as it was.
  // The page's title line (image rows 0 to 12) shows the running clock.
  ASSERT_TRUE(ui.Find("INSTRUMENT STATUS"));
  ASSERT_TRUE(ui.Find("Detector"));
  constexpr std::size_t kBelowTitleLine = 13 * 320;
  EXPECT_TRUE(std::equal(ui.Frame().begin() + kBelowTitleLine, ui.Frame().end(),
                         before.begin() + kBelowTitleLine));
  // The user interface has its keys back.
  ui.Call([] { KBM_SetupNumericMode(1); });
  ui.Press(KEY_FREQ);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
}

// A notification round while a game runs (a remote command's change, or
// the round of the key before the game's) may close the status page and
// open another: the page layer is the game's then, and the mode the boxes
// ask for is set on it when the game ends.
struct PageChangeCase {
  const char* name;
  UIR_HANDLE bar;
  bool background;
  const char* title;  // shown after the game, or null
};

void PrintTo(const PageChangeCase& c, std::ostream* os) { *os << c.name; }

class GamePageChange : public ::testing::TestWithParam<PageChangeCase> {};

TEST_P(GamePageChange, ThePageChangedDuringTheGameIsShownAfterIt) {
  const PageChangeCase& c = GetParam();
  UiHarness ui;
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_7});
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  ui.Call([&c] {
    UIM_SetButtonBar(c.bar);
    UIM_ApplySetup();
  });
  ui.Advance(400);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  EXPECT_FALSE(dis_layerInfo[kUiObjectLayer].inUse);
  ui.Press(KEY_CANCEL);
  ui.Advance(400);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, c.bar);
  ASSERT_TRUE(dis_layerInfo[kUiObjectLayer].inUse);
  EXPECT_EQ(dis_layerInfo[kUiObjectLayer].background != 0, c.background);
  if (c.title != nullptr) {
    EXPECT_TRUE(ui.Find(c.title));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, GamePageChange,
    ::testing::Values(PageChangeCase{"SetupPage", UIR_BAR_SETUP, true, "INSTRUMENT SETUP"},
                      PageChangeCase{"NoPage", UIR_BAR_FREQ, false, nullptr}),
    [](const ::testing::TestParamInfo<PageChangeCase>& info) { return std::string(info.param.name); });

// A PC's change during a game may still wait for its notification round
// when the game ends: "ISM_TASK" may be waiting for a frame while the key
// task's CANCEL (or the state task's switch-off) takes "ISM_Sema" first.
// The screen the game gives back is painted after that round, from windows
// made for the new type: the title box is as wide as its new text.
TEST(GameScreen, TheScreenAfterTheGameIsPaintedAfterTheRoundStillPending) {
  UiHarness ui;
  ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_DTF); });
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_7});
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MAZE);
  ASSERT_TRUE(ui.Find("DTF"));
  ui.Call([] {
    IMC_msSetMeasurementType(MEASUREMENT_CHP);
    ASSERT_FALSE(ISM_IsPendingSetEmpty());
    uim_EndGameAndRepaint();
  });
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  EXPECT_FALSE(dis_layerInfo[kGameLayer].inUse);
  EXPECT_TRUE(ui.Find("3GPP WCDMA"));
  EXPECT_FALSE(ui.Find("DTF"));
  // The traces' and the boxes' windows are all painted again.
  EXPECT_FALSE(OnlyGameColours(ui));
}

TEST(GameScreen, OnOffInAGameSwitchesOffAndTheNextOnShowsTheUserInterface) {
  UiHarness ui({.simulator = true, .afterStart = {}});
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  ui.Press(KEY_STATUS);
  const KBM_KEY_FUNCTION uiKeyFunction = InstalledKeyFunction();
  const CTI_CLIENT uiOnOffClient = OnOffClient();
  Keys(ui, {KEY_F1, KEY_6});
  ASSERT_EQ(uim_GetGameStatus().game, uim_GAME::MINES);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  // The state reads STANDBY at once; the switch-off (its redraw waits for a
  // frame) follows.
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  EXPECT_FALSE(uim_GetGameStatus().timerCreated);
  EXPECT_EQ(InstalledKeyFunction(), uiKeyFunction);
  EXPECT_EQ(OnOffClient(), uiOnOffClient);
  EXPECT_FALSE(dis_layerInfo[kGameLayer].inUse);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  for (DIS_LAYER_HANDLE h = 1; h <= 5; ++h) EXPECT_TRUE(dis_layerInfo[h].inUse) << int{h};
  ui.Press(KEY_SPAN);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SPAN);
}

// ---------------------------------------------------------------------------
// Each game from the status screen by keys, a few moves, and back

std::string LooseText(const UiHarness& ui, std::int16_t x, std::int16_t y) {
  const auto line = ui.LooseLineAt(x, y);
  return line ? line->text : "";
}

void Leave(UiHarness& ui) {
  ui.Press(KEY_BACK);
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_FALSE(dis_layerInfo[kGameLayer].inUse);
}

TEST(GamePlay, TheMazeEatsPelletsUpTheLeftCorridor) {
  UiHarness ui;
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_7});
  EXPECT_EQ(LooseText(ui, 10, 209), "Lives: 5");
  EXPECT_EQ(LooseText(ui, 10, 224), "Score: 0");
  ui.Press(KEY_2);
  ui.Advance(1000);
  ui.Settle();
  const std::string score = LooseText(ui, 10, 224);
  EXPECT_NE(score, "Score: 0");
  EXPECT_EQ(score.rfind("Score: ", 0), 0u);
  // The walls in colour 6 on the LCD: the bottom wall's bar (cell (5, 0)).
  EXPECT_EQ(ui.Frame()[(239 - (4 + 5)) * 320 + 4 + 12 * 5], 6);
  Leave(ui);
  // A second game starts with score 0 again and keeps the best.
  Keys(ui, {KEY_F1, KEY_7});
  EXPECT_EQ(LooseText(ui, 10, 224), "Score: 0");
  EXPECT_EQ(LooseText(ui, 110, 224), "High" + score);
  Leave(ui);
}

TEST(GamePlay, TheMinesClockRunsAfterTheFirstUncover) {
  UiHarness ui;
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_6});
  EXPECT_EQ(LooseText(ui, 21, 211), "Mines left: 45");
  EXPECT_EQ(LooseText(ui, 135, 211), "Time:   0");
  Keys(ui, {KEY_ENTER, KEY_6, KEY_6});
  ui.Advance(3000);
  ui.Settle();
  EXPECT_NE(LooseText(ui, 135, 211), "Time:   0");
  // The cursor is two columns on: its corner marks in colour 4.
  const int x = 16 + 16 * 10;
  const int y = 190 - 16 * 5;
  EXPECT_EQ(ui.Frame()[(239 - (y + 1)) * 320 + x + 2], 4);
  Leave(ui);
}

TEST(GamePlay, TheBlocksDropToTheBottomOfTheWell) {
  UiHarness ui;
  Keys(ui, {KEY_STATUS, KEY_F1, KEY_8});
  EXPECT_EQ(LooseText(ui, 200, 207), "Score: 0");
  // The well's grid in colour 3 (a vertical line at x 17).
  EXPECT_EQ(ui.Frame()[100 * 320 + 17], 3);
  Keys(ui, {KEY_4, KEY_4, KEY_8});
  ui.Advance(1000);  // the drop sleeps between rows
  ui.Settle();
  // Something landed in the bottom row (top-down y 227) of the well.
  int filled = 0;
  for (int column = 0; column < UIMG_WELL_COLUMNS; ++column) {
    const std::uint8_t c = ui.Frame()[227 * 320 + 5 + 12 * column + 6];
    if (c != 0) ++filled;
  }
  EXPECT_GT(filled, 0);
  Leave(ui);
}

}  // namespace
