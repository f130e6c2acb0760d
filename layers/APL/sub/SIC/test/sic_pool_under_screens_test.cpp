// sic_pool_under_screens_test.cpp - a PC changes the dataset pool over the
// remote line (CM, PD, DD) while a screen of the panel holds a dataset: the
// SAVE dialog with its save buffer and proposal, the recall bar with its
// recall dataset. What the PC did stays done, and the screen stays usable.
// Also the panel's save of a live setup the dataset file could not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imc.h"
#include "ios_kbd.h"
#include "sic_line_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uir_table.h"

namespace {

constexpr UIR_HANDLE kSaveDialog = 463;
constexpr UIR_HANDLE kBoxOverwrite = 298;
constexpr UIR_HANDLE kMsgNotAvailable = 447;

class PoolUnderScreens : public sic_test::RemoteLine {
 protected:
  uim_testing::UiHarness& Ui() { return *mUi; }

  // Everything the firmware sends within `ms`.
  std::string Collect(std::uint32_t ms) {
    std::string bytes;
    mUi->Kernel().RunUntil(
        [&] {
          bytes += Sent();
          return false;
        },
        ms);
    return bytes + Sent();
  }

  // The live measurement as QD sends it with the empty name: header (from
  // its name on), nodes and objects.
  std::string LiveDataset() {
    Feed("QD\r''\r");
    const std::string answer = Collect(5000);
    EXPECT_EQ(answer.substr(0, 6), "0\r0\r\"\"");
    EXPECT_EQ(answer.back(), '\r');
    return answer.substr(4, answer.size() - 5);
  }

  // PD of the live measurement under `name`.
  void PutDataset(const std::string& name) {
    if (mLive.empty()) mLive = LiveDataset();
    EXPECT_EQ(Exchange("PD\r\"" + name + "\"" + mLive.substr(2) + "\r", 2), "0\r0\r") << name;
    Ui().Settle();
  }

  void Send(const std::string& line, const std::string& answer) {
    EXPECT_EQ(Exchange(line, static_cast<int>(std::count(answer.begin(), answer.end(), '\r'))),
              answer)
        << line;
    Ui().Settle();
  }

  void OpenSaveDialog() {
    Ui().Press(KEY_SAVE);
    Ui().Press(KEY_F1);
    ASSERT_EQ(Ui().CurrentSetup().EntryObject, kSaveDialog);
  }

  // Keys as the keypad gives them: each letter made final at once, digits
  // after the '.' as they are.
  void TypeName(const std::string& name) {
    bool number = false;
    for (const char c : name) {
      Key(static_cast<std::uint8_t>(c));
      if (!number) Key(UIM_KEY_ALPHA_ACCEPTED);
      if (c == '.') number = true;
    }
  }
  void Key(std::uint8_t key) {
    static std::uint8_t sKey;
    sKey = key;
    Ui().Call([] {
      UIMO_RootHandleKey(UIR_ROOT_OBJECT, sKey);
      UIM_ApplySetup();
    });
  }

  static std::vector<std::string> DatasetNames() {
    std::vector<std::string> names;
    IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
    for (std::uint32_t i = 0; i < IMC_GetDatasetCnt(); ++i, h = IMC_GetNextDataset(h)) {
      names.emplace_back(IMC_GetDatasetName(h));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string mLive;
};

// CM empties the pool under the open dialog: the dialog's save buffer is no
// stored memory and stays, so every way out of the dialog works and stores
// (or not) what the user sees.
struct ClearCase {
  const char* what;
  const char* typed;  // "" keeps the proposal
  std::vector<std::uint8_t> keys;
  std::vector<std::string> stored;
};

TEST_F(PoolUnderScreens, ClearMemoryUnderTheOpenSaveDialogLeavesItUsable) {
  const ClearCase cases[] = {
      {"ENTER on the proposal", "", {KEY_ENTER}, {"RT.002"}},
      {"CANCEL", "", {KEY_CANCEL}, {}},
      {"OVERWRITE of a dataset CM took", "RT.001", {KEY_F1}, {"RT.001"}},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.what);
    PutDataset("RT.001");
    OpenSaveDialog();
    EXPECT_TRUE(Ui().Find("RT.002").has_value());
    if (c.typed[0] != '\0') {
      TypeName(c.typed);
      Key(KEY_ENTER);
      ASSERT_EQ(Ui().CurrentSetup().MessageBox, kBoxOverwrite);
    }
    Send("CM\r", "0\r");
    EXPECT_TRUE(DatasetNames().empty());
    for (const std::uint8_t key : c.keys) Ui().Press(key);
    EXPECT_EQ(DatasetNames(), c.stored);
    EXPECT_EQ(Ui().CurrentSetup().EntryObject, UIR_NULL_OBJECT);
    EXPECT_EQ(Ui().CurrentSetup().MessageBox, UIR_NULL_OBJECT);
    Send("CM\r", "0\r");
  }
}

// PD or DD take the proposal's name body out from under it; BACK then
// proposes from the newest dataset, and ENTER stores that.
struct NamesCase {
  const char* what;
  std::vector<std::string> before;  // stored by PD in this order
  const char* proposed;
  std::string line;  // the PC's command
  const char* reproposed;
  std::vector<std::string> after;
};

TEST_F(PoolUnderScreens, NamesChangedUnderTheSaveDialogGiveANewProposal) {
  const NamesCase cases[] = {
      {"PD into the empty pool", {}, "DATASET.000", "", "RT.002", {"RT.001", "RT.002"}},
      {"DD of the proposal's body",
       {"OTHER.001", "RT.001"},
       "RT.002",
       "DD\r'RT.001'\r",
       "OTHER.002",
       {"OTHER.001", "OTHER.002"}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : c.before) PutDataset(name);
    OpenSaveDialog();
    EXPECT_TRUE(Ui().Find(c.proposed).has_value());
    if (c.line.empty()) {
      PutDataset("RT.001");
    } else {
      Send(c.line, "0\r0\r");
    }
    Ui().Press(KEY_BACK);
    EXPECT_TRUE(Ui().Find(c.reproposed).has_value());
    Ui().Press(KEY_ENTER);
    EXPECT_EQ(DatasetNames(), c.after);
    Send("CM\r", "0\r");
  }
}

// The recall bar shows a dataset the PC then takes away: the screen goes
// back to the list of what is left, on the live measurement, and the
// instrument control holds no recall dataset any more.
struct RecallCase {
  const char* line;
  const char* answer;
};

TEST_F(PoolUnderScreens, ARecalledDatasetThePcRemovesReturnsToTheList) {
  const RecallCase cases[] = {
      {"CM\r", "0\r"},
      {"DD\r'RT.001'\r", "0\r0\r"},
  };
  for (const RecallCase& c : cases) {
    SCOPED_TRACE(c.line);
    PutDataset("RT.001");
    Ui().Press(KEY_SAVE);
    Ui().Press(KEY_F4);
    ASSERT_EQ(Ui().CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
    Ui().Press(KEY_F4);
    ASSERT_EQ(Ui().CurrentSetup().SelectedButtonBar, UIR_BAR_RECALL);
    Send(c.line, c.answer);
    EXPECT_EQ(IMC_GetRecallDataset(), nullptr);
    EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_MEASURE);
    EXPECT_EQ(Ui().CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
    EXPECT_TRUE(Ui().Find("No datasets available").has_value());
    Ui().Press(KEY_F4);
    EXPECT_EQ(Ui().CurrentSetup().SelectedButtonBar, UIR_BAR_DATASET_LIST);
    Ui().Press(KEY_F3);
  }
}

// A live setup the start-up check of the dataset file refuses is not saved
// from the panel: neither as a new dataset nor over a stored one, which
// stays as it was.
TEST_F(PoolUnderScreens, ThePanelDoesNotSaveALiveSetupTheFileCouldNotLoad) {
  PutDataset("RT.001");
  const std::uint64_t storedTime = IMC_GetDatasetTime(IMC_FindDataset("RT.001"));
  Ui().Advance(3000);
  Ui().Call([] {
    IMC_SETUP setup{};
    IMC_GetMeasureSetup(&setup);
    setup.FreqStepSizeMode = 7;
    IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
  });
  for (const char* pTyped : {"", "RT.001"}) {
    SCOPED_TRACE(pTyped);
    OpenSaveDialog();
    if (pTyped[0] != '\0') {
      TypeName(pTyped);
      Key(KEY_ENTER);
      ASSERT_EQ(Ui().CurrentSetup().MessageBox, kBoxOverwrite);
      Ui().Press(KEY_F1);
    } else {
      Ui().Press(KEY_ENTER);
    }
    EXPECT_EQ(Ui().CurrentSetup().ShortMessage, kMsgNotAvailable);
    EXPECT_EQ(Ui().CurrentSetup().MessageBox, UIR_NULL_OBJECT);
    EXPECT_EQ(DatasetNames(), std::vector<std::string>{"RT.001"});
    EXPECT_EQ(IMC_GetDatasetTime(IMC_FindDataset("RT.001")), storedTime);
    Ui().Press(KEY_CANCEL);
  }
}

}  // namespace
