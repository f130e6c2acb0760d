// uim_front_panel_test.cpp - the user interface on the whole firmware:
// the UI setup after the start and after ON/OFF, the hard keys through the
// key ring, PRESET, message boxes and short messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apl.h"
#include "imc.h"
#include "ism.h"
#include "ios_kbd.h"
#include "kbm.h"
#include "uim.h"
#include "uim_game_local.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"

namespace {

using uim_testing::UiHarness;

std::string StateText() {
  char text[UIM_STATE_TEXT_SIZE];
  UIM_FormatStateText(text);
  return text;
}

TEST(UimStart, SwitchedOnTheFreqBarIsUpWithItsDefaultButtonToSelect) {
  UiHarness ui;
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
  const UIM_SETUP setup = ui.CurrentSetup();
  EXPECT_EQ(setup.SelectedButtonBar, UIR_BAR_FREQ);
  EXPECT_EQ(setup.SelectDefaultButton, 1);
  EXPECT_EQ(setup.FreqInfo, UIR_CONTAINER_CENTER_LINE);
  EXPECT_EQ(setup.MessageBox, UIR_NULL_OBJECT);
}

TEST(UimStart, OnOffInTheSimulatorShowsTheScreenAndHidesItAgain) {
  UiHarness ui({.simulator = true, .afterStart = {}});
  EXPECT_EQ(APL_GetState(), APL_STATE_STANDBY);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_NULL_OBJECT);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  // The state reads ON at once; the switch-on follows after 500 ms.
  ui.Advance(600);
  EXPECT_TRUE(ui.Settle());
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  EXPECT_EQ(ui.CurrentSetup().SelectDefaultButton, 1);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  // The bar is kept for the next switch-on.
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
}

struct HardKeyCase {
  std::uint8_t key;
  UIR_HANDLE bar;
};

TEST(UimKeys, EachHardKeySelectsItsBar) {
  UiHarness ui;
  constexpr HardKeyCase kCases[] = {
      {KEY_AMPT, UIR_BAR_AMPT},   {KEY_SPAN, UIR_BAR_SPAN},   {KEY_FREQ, UIR_BAR_FREQ},
      {KEY_BW, UIR_BAR_BW},       {KEY_SWEEP, UIR_BAR_SWEEP}, {KEY_TRACE, UIR_BAR_TRACE},
      {KEY_MKR, UIR_BAR_MKR},     {KEY_SAVE, UIR_BAR_SAVE},   {KEY_SETUP, UIR_BAR_SETUP},
      {KEY_MEAS, UIR_BAR_MEAS},
  };
  for (const HardKeyCase& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    ui.Press(c.key);
    EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, c.bar);
  }
  // MEAS in the spectrum measurement, pressed on its own bar: bar 38 again.
  ui.Press(KEY_MEAS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_MEAS);
}

TEST(UimKeys, StatusGoesToTheStatusBarAndBackAndDoesNothingOnAListBar) {
  UiHarness ui;
  ui.Press(KEY_SPAN);
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  // STATUS asks the next bar to select no button; the bar, once open, takes
  // the request back.
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, UIR_NULL_OBJECT);
  EXPECT_EQ(ui.CurrentSetup().SelectDefaultButton, 1);
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SPAN);
  for (const UIR_HANDLE listBar : {UIR_BAR_DTF_LIST, UIR_BAR_DATASET_LIST, UIR_BAR_CABLE_LIST}) {
    ui.Call([listBar] {
      UIM_SetButtonBar(listBar);
      UIM_SetSelectDefaultButton(1);
      UIM_ApplySetup();
    });
    ui.Press(KEY_STATUS);
    EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, listBar);
    EXPECT_EQ(ui.CurrentSetup().SelectDefaultButton, 1);
  }
}

TEST(UimKeys, PresetRebuildsWithThePresetSetup) {
  UiHarness ui;
  ui.Press(KEY_SPAN);
  ui.Press(KEY_STATUS);
  ui.Press(KEY_PRESET);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  // The preset setup leaves the previous bar as the last bar change left it;
  // the FREQ bar selects its default button, CENTER FREQ, with its box.
  EXPECT_EQ(StateText(), "35,34,55,137,0,0,0,5,1,0 ; 35,34,55,137,0,0,0,5,1,0");
}

TEST(UimKeys, WhileAMessageBoxIsShownTheHardKeysSelectNoBar) {
  UiHarness ui;
  ui.Call([] {
    UIM_SetMessageBox(295);
    UIM_ApplySetup();
  });
  ui.Press(KEY_SPAN);
  ui.Press(KEY_PRESET);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 295);
}

TEST(UimKeys, APressRemovesTheShortMessage) {
  UiHarness ui;
  ui.Call([] {
    UIM_SetShortMessage(446);
    UIM_ApplySetup();
  });
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, 446);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, UIR_NULL_OBJECT);
}

TEST(UimKeys, TheHookAnswersTheRepeatWait) {
  UiHarness ui;
  // A two-key event takes no semaphore and reaches only the game launcher.
  EXPECT_EQ(UIM_HandleFrontPanelKey(KBM_KEY_PRESSED, 0, KEY_F1), 400);
}

TEST(UimSetup, ApplyingAnUnchangedOrRestoredSetupNotifiesNothing) {
  UiHarness ui;
  ui.Call([] {
    UIM_ApplySetup();
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    UIM_SetShortMessage(446);
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    UIM_SetEntryObject(137);
    UIM_SetEntryObject(UIR_NULL_OBJECT);
    UIM_ApplySetup();
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    UIM_SetShortMessage(446);
    UIM_ApplySetup();
    EXPECT_FALSE(ISM_IsPendingSetEmpty());
  });
}

TEST(UimSetup, SelectingTheShownBarMarksItReselected) {
  UiHarness ui;
  ui.Call([] {
    UIM_SetButtonBar(UIR_BAR_FREQ);
    EXPECT_EQ(UIM_GetNewSetup().BarReselected, 1);
    UIM_ApplySetup();
  });
  // Switch 18 took the flag and reopened the bar.
  EXPECT_EQ(ui.NewSetup().BarReselected, 0);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
}

struct PowerOnCase {
  UIR_HANDLE barBefore;
  UIR_HANDLE barAfter;
};

TEST(UimSetup, PowerOnMapsTheKeptBar) {
  UiHarness ui;
  constexpr PowerOnCase kCases[] = {
      {UIR_NULL_OBJECT, UIR_BAR_FREQ}, {UIR_BAR_RECALL, UIR_BAR_SAVE},
      {UIR_BAR_DATASET_LIST, UIR_BAR_SAVE}, {UIR_BAR_RECALL_STATUS, UIR_BAR_SAVE},
      {UIR_BAR_CABLE_LIST, UIR_BAR_DTF}, {UIR_BAR_DTF_LIST, UIR_BAR_DTF},
      {UIR_BAR_TRACE, UIR_BAR_TRACE},
  };
  for (const PowerOnCase& c : kCases) {
    SCOPED_TRACE(c.barBefore);
    ui.Call([&c] {
      UIM_SetButtonBar(c.barBefore);
      UIM_SetPowerOnSetup();
      EXPECT_EQ(UIM_GetNewSetup().SelectedButtonBar, c.barAfter);
      UIM_ApplySetup();
    });
  }
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_NORMAL);
}

}  // namespace

namespace {

void Notify(IMC_REPORT_ID id) { ISM_Notify(IMC_GetReport(id)); }

TEST(UimRound, TheManagersListReportsLeaveTheDtfListAndAnActivatedDatasetShowsSave) {
  UiHarness ui;
  ui.Call([] {
    UIM_SetButtonBar(UIR_BAR_DTF_LIST);
    UIM_ApplySetup();
  });
  ui.Call([] { Notify(IMC_REPORT_CABLE_LIST); });
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DTF);
  ui.Call([] {
    UIM_SetEntryObject(137);
    UIM_SetShortMessage(446);
    UIM_SetSelectDefaultButton(0);
    UIM_ApplySetup();
  });
  ui.Call([] { Notify(IMC_REPORT_DATASET_ACTIVATED); });
  const UIM_SETUP setup = ui.CurrentSetup();
  EXPECT_EQ(setup.SelectedButtonBar, UIR_BAR_SAVE);
  EXPECT_EQ(setup.EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(setup.ShortMessage, UIR_NULL_OBJECT);
  EXPECT_EQ(setup.SelectDefaultButton, 1);
}

TEST(UimKeys, AHardKeyBringsTheLiveSetupBackIntoFocus) {
  UiHarness ui;
  ui.Call([] { IMC_SetFocus(IMC_SETUP_RECALL); });
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL_STATUS);
  EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_RECALL);  // STATUS keeps the focus
  ui.Press(KEY_AMPT);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_AMPT);
  EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_MEASURE);
}

// The key hook goes off at the switch-off, but a key that passed it just
// before waits for "ISM_Sema" while the switch-off holds it, and is handled
// after it. Such a key (a knob step for the CENTER: box; F1 and 7 on the
// status bar, which the switch-off keeps) reaches no object and starts no
// game. The keys are handed to the hook as it would have them.
TEST(UimKeys, AKeyHandledAfterTheSwitchOffReachesNothing) {
  UiHarness ui({.simulator = true, .afterStart = {}});
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  ui.Press(KEY_STATUS);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  ASSERT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  const UIM_SETUP before = ui.CurrentSetup();
  ui.Call([] {
    ISM_ReleaseSemaphore();
    for (const std::uint8_t key : {KEY_RIGHT, KEY_F1, KEY_7}) {
      for (const std::uint8_t kind : {KBM_KEY_PRESSED, KBM_KEY_RELEASED}) {
        EXPECT_EQ(UIM_HandleFrontPanelKey(kind, 1, key), 400);
      }
    }
    ISM_ObtainSemaphore();
  });
  ui.Advance(400);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(uim_GetGameStatus().game, uim_GAME::NONE);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  const UIM_SETUP after = ui.CurrentSetup();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
