// uims_datasets_test.cpp - the SAVE screen, the dataset list and the
// recall bars on the whole firmware, by keys: saving under the proposed or
// a typed name with the error and overwrite boxes, the pool changed by a
// test task while a box is shown, deleting, recalling and activating.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdr.h"
#include "imc.h"
#include "isc.h"
#include "lib_time.h"
#include "ios_kbd.h"
#include "uim_lcd_text_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_cbl.h"
#include "uims_dsl.h"
#include "uims_rcl.h"
#include "uims_screens_testing.h"
#include "uir_table.h"

namespace {

using uim_testing::UiHarness;
using uims_screens_testing::DatasetNames;

constexpr std::uint8_t kFinal = UIM_KEY_ALPHA_ACCEPTED;
constexpr UIR_HANDLE kSaveButton = 91;
constexpr UIR_HANDLE kSaveDialog = 463;
constexpr UIR_HANDLE kBoxLocked = 297;
constexpr UIR_HANDLE kBoxOverwrite = 298;
constexpr UIR_HANDLE kBoxFull = 303;
constexpr UIR_HANDLE kBoxNoName = 305;
constexpr UIR_HANDLE kDatasetListBox = 464;

// Keys as the keypad gives them: each letter made final at once, digits
// after the '.' as they are.
void TypeName(UiHarness& ui, const std::string& name) {
  std::vector<std::uint8_t> keys;
  bool number = false;
  for (const char c : name) {
    keys.push_back(static_cast<std::uint8_t>(c));
    if (!number) keys.push_back(kFinal);
    if (c == '.') number = true;
  }
  for (const std::uint8_t key : keys) {
    ui.Call([key] {
      UIMO_RootHandleKey(UIR_ROOT_OBJECT, key);
      UIM_ApplySetup();
    });
  }
}

// Stores a dataset of the live trace and markers under the name (in a
// firmware task).
void StoreDataset(UiHarness& ui, const char* pName, bool locked) {
  static const char* sName;
  static bool sLocked;
  sName = pName;
  sLocked = locked;
  ui.Call([] {
    const IMC_DATASET_HANDLE h = IMC_CreateDataset(IMC_GetTraceDob(), IMC_GetMarkerDob(),
                                                   MEASUREMENT_SPA, IMC_DATASET_SAVE);
    ASSERT_EQ(IMC_RenameDataset(h, sName), 0);
    ASSERT_EQ(IMC_StoreDataset(h), 0);
    if (sLocked) IMC_LockDataset(IMC_FindDataset(sName));
  });
}

// Fills the pool with datasets "FULL.000" to "FULL.099".
void FillPool(UiHarness& ui) {
  ui.Call([] {
    while (IMC_GetFreeLocationCnt() > 0) {
      const IMC_DATASET_HANDLE h = IMC_CreateDataset(IMC_GetTraceDob(), IMC_GetMarkerDob(),
                                                     MEASUREMENT_SPA, IMC_DATASET_SAVE);
      IMC_RenameDataset(h, "FULL");
      ASSERT_EQ(IMC_StoreDataset(h), 0);
    }
  });
}

std::uint32_t SecondsOf(const char* pName) {
  const IMC_DATASET_HANDLE h = IMC_FindDataset(pName);
  return h != nullptr ? static_cast<std::uint32_t>(IMC_GetDatasetTime(h)) : 0;
}

class UimsSave : public testing::Test {
 protected:
  void OpenDialog() {
    ui.Press(KEY_SAVE);
    ui.Press(KEY_F1);
  }
  bool DialogShown() const {
    return ui.CurrentSetup().EntryObject == kSaveDialog &&
           ui.CurrentSetup().SelectedButton == kSaveButton && ui.CurrentSetup().MessageBox == 0;
  }
  UIR_HANDLE Box() const { return ui.CurrentSetup().MessageBox; }
  UiHarness ui;
};

TEST_F(UimsSave, TheFirstProposalIsDataset000AndEnterStoresIt) {
  OpenDialog();
  ASSERT_TRUE(DialogShown());
  EXPECT_TRUE(ui.Find("DATASET.000").has_value());
  EXPECT_TRUE(ui.Find("Free Locations:").has_value());
  ui.Press(KEY_ENTER);
  EXPECT_EQ(DatasetNames(), std::vector<std::string>{"DATASET.000"});
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SAVE);
  // The next proposal counts on.
  OpenDialog();
  EXPECT_TRUE(ui.Find("DATASET.001").has_value());
}

struct ErrorCase {
  const char* what;
  const char* name;  // "" types a letter and takes it back
  UIR_HANDLE box;
  std::uint8_t answer;
};

TEST_F(UimsSave, AnEmptyLockedOrTakenNameShowsItsBoxAfterWhichTheDialogReturns) {
  StoreDataset(ui, "MEAS.001", false);
  StoreDataset(ui, "LOCK.001", true);
  const ErrorCase cases[] = {
      {"empty name", "", kBoxNoName, KEY_ENTER},
      {"locked name", "LOCK.001", kBoxLocked, KEY_F1},
      {"taken name, CANCEL", "MEAS.001", kBoxOverwrite, KEY_CANCEL},
      {"a name taken in another letter case", "meas.1", kBoxOverwrite, KEY_F5},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDialog();
    ASSERT_TRUE(DialogShown());
    if (c.name[0] == '\0') {
      TypeName(ui, "A");
      ui.Press(KEY_BACK);
    } else {
      TypeName(ui, c.name);
    }
    ui.Press(KEY_ENTER);
    EXPECT_EQ(Box(), c.box);
    ui.Press(c.answer);
    EXPECT_TRUE(DialogShown());
    ui.Press(KEY_CANCEL);
  }
  EXPECT_EQ(DatasetNames(), (std::vector<std::string>{"LOCK.001", "MEAS.001"}));
}

TEST_F(UimsSave, OverwriteReplacesTheDatasetWithANewTimeAtTheTopOfTheList) {
  StoreDataset(ui, "MEAS.001", false);
  ui.Advance(2000);
  StoreDataset(ui, "NEWER.000", false);
  const std::uint32_t before = SecondsOf("MEAS.001");
  ui.Advance(2000);
  OpenDialog();
  TypeName(ui, "MEAS.001");
  ui.Press(KEY_ENTER);
  ASSERT_EQ(Box(), kBoxOverwrite);
  ui.Press(KEY_F1);
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
  EXPECT_EQ(DatasetNames(), (std::vector<std::string>{"MEAS.001", "NEWER.000"}));
  EXPECT_GT(SecondsOf("MEAS.001"), before);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
}

// The question stays while a remote command changes the pool.
struct RaceCase {
  const char* what;
  void (*change)();
  UIR_HANDLE box;  // after OVERWRITE
  std::vector<std::string> names;
  bool locked;  // MEAS.001 after it
};

TEST_F(UimsSave, OverwriteLooksTheDatasetUpAgain) {
  const RaceCase cases[] = {
      {"deleted meanwhile: stored under the name",
       [] { IMC_DeleteDatasetByName("MEAS.001"); }, UIR_NULL_OBJECT, {"MEAS.001"}, false},
      {"locked meanwhile: the locked box, the dataset stays",
       [] { IMC_LockDataset(IMC_FindDataset("MEAS.001")); }, kBoxLocked, {"MEAS.001"}, true},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui.Call([] {
      IMC_UnlockAllDatasets();
      IMC_DeleteAllDatasets();
    });
    StoreDataset(ui, "MEAS.001", false);
    const std::uint32_t before = SecondsOf("MEAS.001");
    ui.Advance(2000);
    OpenDialog();
    TypeName(ui, "MEAS.001");
    ui.Press(KEY_ENTER);
    ASSERT_EQ(Box(), kBoxOverwrite);
    ui.Call(c.change);
    ui.Press(KEY_ENTER);
    EXPECT_EQ(Box(), c.box);
    EXPECT_EQ(DatasetNames(), c.names);
    EXPECT_EQ(IMC_IsDatasetLocked(IMC_FindDataset("MEAS.001")), c.locked ? 1 : 0);
    if (c.locked) {
      EXPECT_EQ(SecondsOf("MEAS.001"), before);
      ui.Press(KEY_ENTER);
      EXPECT_TRUE(DialogShown());
    } else {
      EXPECT_GT(SecondsOf("MEAS.001"), before);
    }
    ui.Press(KEY_CANCEL);
  }
}

// No measurement runs (a PC's setup named none): SAVE has nothing to save
// and opens no dialog.
TEST_F(UimsSave, SaveWithoutARunningMeasurementOpensNoDialog) {
  ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_NON); });
  ASSERT_EQ(IMC_GetActiveMeasurementType(), MEASUREMENT_NON);
  OpenDialog();
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(IMC_GetDatasetCnt(), 0u);
  ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_SPA); });
  ui.Press(KEY_F1);
  EXPECT_TRUE(DialogShown());
}

TEST_F(UimsSave, AFullPoolShowsTheNoLocationBoxAndOkReturnsToTheBarWithoutTheDialog) {
  FillPool(ui);
  OpenDialog();
  EXPECT_EQ(Box(), kBoxFull);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SAVE);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(IMC_GetDatasetCnt(), MAX_DATASET_CNT);
}

TEST_F(UimsSave, APoolFilledBetweenSaveAndEnterShowsTheNoLocationBoxInsteadOfSaving) {
  OpenDialog();
  ASSERT_TRUE(DialogShown());
  FillPool(ui);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(Box(), kBoxFull);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
  EXPECT_EQ(IMC_GetDatasetCnt(), MAX_DATASET_CNT);
}

TEST_F(UimsSave, DeleteAllKeepsTheLockedDatasets) {
  StoreDataset(ui, "MEAS.001", false);
  StoreDataset(ui, "LOCK.001", true);
  ui.Press(KEY_SAVE);
  ui.Press(KEY_F2);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
  ui.Press(KEY_F1);
  ASSERT_EQ(Box(), 296);
  ui.Press(KEY_F1);  // NO
  EXPECT_EQ(IMC_GetDatasetCnt(), 2u);
  ui.Press(KEY_F1);
  ui.Press(KEY_F5);  // YES
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
  EXPECT_EQ(DatasetNames(), std::vector<std::string>{"LOCK.001"});
}

// The free-locations value on the LCD, read in its field right of the label.
std::string FreeLocationsShown(const UiHarness& ui) {
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  const int valueX = 196 + static_cast<int>(TXT_GetStringWidth("Free Locations:", pFont)) + 4;
  // The longest numbers first: "9" is the start of "99".
  for (int count = static_cast<int>(MAX_DATASET_CNT); count >= 0; --count) {
    const std::string text = std::to_string(count);
    const auto found =
        uim_lcd_testing::FindText(ui.Frame(), pFont, text, valueX, 38, valueX + 30, 49);
    if (found.found && found.x == valueX) return text;
  }
  return "none";
}

// A PC stores and clears datasets while the dialog is open: the count on
// the screen follows the pool.
TEST_F(UimsSave, FreeLocationsFollowThePoolWhileTheDialogIsOpen) {
  StoreDataset(ui, "MEAS.001", false);
  OpenDialog();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(FreeLocationsShown(ui), "99");
  StoreDataset(ui, "PC.000", false);
  StoreDataset(ui, "PC.001", true);
  EXPECT_EQ(FreeLocationsShown(ui), "97");
  ui.Call([] { IMC_DeleteAllDatasets(); });
  EXPECT_EQ(FreeLocationsShown(ui), "99");
  EXPECT_TRUE(DialogShown());
}

// The dialog that comes back after an error box saves the measurement as
// it is then: its time, not the first SAVE's.
TEST_F(UimsSave, AfterAnErrorBoxTheDialogSavesTheMeasurementAsItIsNow) {
  OpenDialog();
  TypeName(ui, "A");
  ui.Press(KEY_BACK);
  ui.Press(KEY_ENTER);
  ASSERT_EQ(Box(), kBoxNoName);
  ui.Advance(5000);
  static std::uint32_t sBoxClosed;
  ui.Call([] {
    LIB_TIME now{};
    LIB_GetSystemTime(&now);
    sBoxClosed = now.seconds;
  });
  ui.Press(KEY_ENTER);
  ASSERT_TRUE(DialogShown());
  ui.Press(KEY_ENTER);
  ASSERT_EQ(DatasetNames(), std::vector<std::string>{"DATASET.000"});
  EXPECT_GE(SecondsOf("DATASET.000"), sBoxClosed);
}

// ---------------------------------------------------------------------------
// Dataset list and recall

class UimsDatasetList : public UimsSave {
 protected:
  void OpenList() {
    ui.Press(KEY_SAVE);
    ui.Press(KEY_F4);
    ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
  }
  bool Grey(const char* pLabel) const { return uims_screens_testing::Grey(ui, pLabel); }
  // Saves the live measurement at the centre frequency by keys.
  void SaveAt(double hz) {
    static double sHz;
    sHz = hz;
    ui.Call([] { IMC_msSetCenterFreq(sHz); });
    ui.Advance(2000);
    OpenDialog();
    ui.Press(KEY_ENTER);
  }
};

// The name in the row the LCD shows highlighted: the one row whose fill
// differs from that of the bottom row, which these short lists leave empty
// (rows at y 204 - 12 row, 12 high).
std::string HighlightedOnLcd(const UiHarness& ui) {
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  const auto rowFill = [&ui](int row) { return uim_lcd_testing::Pixel(ui.Frame(), 5, 204 - 12 * row + 1); };
  std::string highlighted = "none";
  int highlightedRows = 0;
  for (const std::string& name : DatasetNames()) {
    const auto found = uim_lcd_testing::FindText(ui.Frame(), pFont, name, 12, 36, 160, 215);
    if (!found.found) continue;
    const int row = (204 + 11 - found.yTop) / 12;
    if (rowFill(row) != rowFill(14)) {
      highlighted = name;
      ++highlightedRows;
    }
  }
  return highlightedRows == 1 ? highlighted : "rows: " + std::to_string(highlightedRows);
}

// A PC stores and deletes datasets under the open list: the highlight
// stays on its dataset, or goes to the one that takes its row, and DELETE
// deletes the dataset shown highlighted.
TEST_F(UimsDatasetList, TheHighlightFollowsItsDatasetWhenAPcChangesTheList) {
  for (const char* pName : {"D0.000", "D1.000", "D2.000", "D3.000", "D4.000"}) {
    StoreDataset(ui, pName, false);
    ui.Advance(1100);  // newest first, one second apart
  }
  OpenList();
  ui.Knob(2);
  EXPECT_EQ(HighlightedOnLcd(ui), "D2.000");
  StoreDataset(ui, "PC.000", false);  // at the top, above the highlight
  EXPECT_EQ(HighlightedOnLcd(ui), "D2.000");
  EXPECT_EQ(UIMO_ListBoxGetSelectedItem(kDatasetListBox), 3);
  ui.Call([] { IMC_DeleteDataset(IMC_FindDataset("D2.000")); });
  EXPECT_EQ(HighlightedOnLcd(ui), "D1.000");
  ui.Call([] { IMC_DeleteDataset(IMC_FindDataset("D4.000")); });  // above it
  EXPECT_EQ(HighlightedOnLcd(ui), "D1.000");
  ui.Press(KEY_F2);  // DELETE
  EXPECT_EQ(DatasetNames(), (std::vector<std::string>{"PC.000", "D3.000", "D0.000"}));
  EXPECT_EQ(HighlightedOnLcd(ui), "D0.000");
}

// Another task's paint may reach a row of the open list after a PC's
// deletion and before the list's notification pass: the rows' callbacks
// of both lists name nothing past the pool as it is now.
TEST_F(UimsDatasetList, ARowPastThePoolNamesNothing) {
  StoreDataset(ui, "D0.000", false);
  ui.Call([] {
    EXPECT_STREQ(UIM_ListBox_Dataset_GetItemName(0), "D0.000");
    EXPECT_STREQ(UIM_ListBox_Dataset_GetItemName(1), "");
    EXPECT_FALSE(UIM_ListBox_Dataset_IsItemLocked(1));
    EXPECT_EQ(UIM_ListBox_Dataset_GetItemTime(1).seconds, 0u);
    EXPECT_STREQ(UIM_ListBox_Cable_GetItemName(IMC_GetNrOfCables()), "");
    EXPECT_EQ(UIM_ListBox_Cable_GetItemTime(IMC_GetNrOfCables()).seconds, 0u);
  });
}

TEST_F(UimsDatasetList, WithoutDatasetsTheListSaysSoAndItsKeysAreGrey) {
  OpenList();
  EXPECT_TRUE(ui.Find("No datasets available").has_value());
  EXPECT_TRUE(ui.Find("DATASET LIST").has_value());
  for (const char* pLabel : {"ALL", "RECALL"}) EXPECT_TRUE(Grey(pLabel)) << pLabel;
  EXPECT_FALSE(Grey("EXIT"));
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
  ui.Press(KEY_F3);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SAVE);
}

TEST_F(UimsDatasetList, DeleteRemovesTheSelectedDatasetButLeavesALockedOne) {
  StoreDataset(ui, "LOCK.001", true);
  OpenList();
  EXPECT_TRUE(ui.Find("LOCK.001").has_value());
  ui.Press(KEY_F2);
  EXPECT_EQ(DatasetNames(), std::vector<std::string>{"LOCK.001"});
  EXPECT_EQ(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
  ui.Call([] { IMC_UnlockAllDatasets(); });
  ui.Press(KEY_F2);
  EXPECT_TRUE(DatasetNames().empty());
  EXPECT_TRUE(ui.Find("No datasets available").has_value());
}

// A PC deletes a dataset and a key comes before the list has heard of it:
// the list's selection is past the datasets left. RECALL and DELETE then do
// nothing; once the list has reloaded, DELETE acts on what it shows.
TEST_F(UimsDatasetList, KeysOnADatasetDeletedBeforeTheListReloadedDoNothing) {
  StoreDataset(ui, "A.000", false);
  StoreDataset(ui, "B.000", false);
  OpenList();
  ui.Press(KEY_DOWN);
  ASSERT_EQ(UIMO_ListBoxGetSelectedItem(kDatasetListBox), 1);
  for (const std::uint8_t key : {KEY_F4, KEY_F2}) {
    static std::uint8_t sKey;
    sKey = key;
    ui.Call([] {
      IMC_DeleteDataset(IMC_FindDataset(IMC_GetDatasetName(IMC_GetFirstDataset())));
      UIMO_RootHandleKey(UIR_ROOT_OBJECT, sKey);
    });
    EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST) << int{key};
    StoreDataset(ui, "C.000", false);
    ui.Press(KEY_DOWN);
  }
  EXPECT_EQ(DatasetNames(), (std::vector<std::string>{"C.000", "A.000"}));
  ui.Press(KEY_F2);
  EXPECT_EQ(DatasetNames(), std::vector<std::string>{"C.000"});
}

TEST_F(UimsDatasetList, RecallShowsTheStoredSetupUnderTheRecallBarAndExitReturnsToTheLiveOne) {
  SaveAt(100e6);
  SaveAt(200e6);
  ui.Call([] { IMC_msSetCenterFreq(300e6); });
  OpenList();
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL);
  EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_RECALL);
  EXPECT_STREQ(IMC_GetDatasetName(IMC_GetRecallDataset()), "DATASET.001");
  EXPECT_DOUBLE_EQ(IMC_fcGetCenterFreq(), 200e6);
  EXPECT_TRUE(ui.Find("DATASET.001").has_value());
  // The browser steps to the older dataset, and back.
  ui.Press(KEY_DOWN);
  EXPECT_STREQ(IMC_GetDatasetName(IMC_GetRecallDataset()), "DATASET.000");
  EXPECT_DOUBLE_EQ(IMC_fcGetCenterFreq(), 100e6);
  ui.Press(KEY_DOWN);
  EXPECT_STREQ(IMC_GetDatasetName(IMC_GetRecallDataset()), "DATASET.000");
  ui.Press(KEY_UP);
  EXPECT_STREQ(IMC_GetDatasetName(IMC_GetRecallDataset()), "DATASET.001");
  // STATUS shows the recalled dataset's status page under bar 50.
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL_STATUS);
  EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_RECALL);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  ui.Press(KEY_F3);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
  EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_MEASURE);
  EXPECT_DOUBLE_EQ(IMC_fcGetCenterFreq(), 300e6);
  // Opening the list again selects the recalled dataset.
  ui.Press(KEY_F4);
  EXPECT_STREQ(IMC_GetDatasetName(IMC_GetRecallDataset()), "DATASET.001");
}

TEST_F(UimsDatasetList, ActivateMakesTheRecalledDatasetTheLiveMeasurement) {
  SaveAt(100e6);
  ui.Call([] { IMC_msSetCenterFreq(300e6); });
  OpenList();
  ui.Press(KEY_F4);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL);
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SAVE);
  EXPECT_DOUBLE_EQ(IMC_msGetCenterFreq(), 100e6);
  EXPECT_EQ(IMC_IsMemoryTraceAvailable(), 1);
}

// The recall's screen print runs after the round of its key: a PC's CM in
// that round leaves no dataset to name, and the press prints nothing; a PC
// that deletes another dataset leaves the print.
TEST_F(UimsDatasetList, TheRecallsPrintAfterItsDatasetWentAwayInTheRoundPrintsNothing) {
  const struct {
    const char* what;
    bool allDeleted;
  } cases[] = {{"another dataset deleted: the page is printed", false},
               {"every dataset deleted: nothing is printed", true}};
  const std::filesystem::path printed = ui.Root() / "c" / "tmp" / "print.prt";
  ui.Call([] { ISC_SetPrinterType(3); });  // PostScript
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(printed);
    ui.Call([] { IMC_DeleteAllDatasets(); });
    SaveAt(100e6);
    SaveAt(200e6);
    OpenList();
    ui.Press(KEY_F4);
    ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL);
    static std::string sGone;
    bool enabled = false;
    ui.Call([&] {
      enabled = UIM_Button_RecallPrinter_IsEnabled();
      const std::string recalled = IMC_GetDatasetName(IMC_GetRecallDataset());
      for (const std::string& name : DatasetNames()) {
        if (name != recalled) sGone = name;
      }
    });
    ASSERT_TRUE(enabled);
    const bool all = c.allDeleted;
    ui.Call([all] {
      UIM_Button_RecallScreenPrinter_Press();
      if (all) {
        IMC_DeleteAllDatasets();
      } else {
        IMC_DeleteDatasetByName(sGone.c_str());
      }
    });
    ui.Kernel().RunUntil([&printed] { return std::filesystem::exists(printed); }, 60000);
    ASSERT_TRUE(ui.Kernel().RunUntil([] { return ISC_IsPrinterBusy() == 0; }, 120000));
    EXPECT_EQ(std::filesystem::exists(printed), !c.allDeleted);
    ui.Press(KEY_F3);  // EXIT
  }
}

}  // namespace
