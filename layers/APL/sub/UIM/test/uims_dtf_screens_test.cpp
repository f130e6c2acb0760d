// uims_dtf_screens_test.cpp - the distance-to-fault bar, its list view and
// the cable list on the whole firmware and the virtual clock, by keys: the
// keys of each mode, the calibration dialogue, the cable-loss warning, the
// paused sweep under the table of faults and the cable list.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "apl.h"
#include "dob.h"
#include "drv_sim.h"
#include "idh.h"
#include "imc.h"
#include "ios_kbd.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_screens_testing.h"
#include "uir_table.h"

namespace {

using uim_testing::UiHarness;
using uims_screens_testing::Choose;
using uims_screens_testing::ChooseMeasurement;
using uims_screens_testing::Grey;
using uims_screens_testing::kItemDtf;

constexpr UIR_HANDLE kBoxCableLoss = 313;
constexpr UIR_HANDLE kBoxLoad = 314;
constexpr UIR_HANDLE kBoxLoadBusy = 315;
constexpr UIR_HANDLE kBoxShort = 316;
constexpr UIR_HANDLE kBoxShortBusy = 317;
constexpr UIR_HANDLE kBoxReference = 318;
constexpr UIR_HANDLE kThresholdBox = 158;

using Row = std::array<LIB_LEVEL, 301>;

// The live trace's maxima (in a firmware task, under the consumer lock).
Row TraceRow(UiHarness& ui) {
  static Row sRow;
  ui.Call([] {
    const DOB_HANDLE hTrace = IMC_GetTraceDob();
    IDH_ConsumerLockDataObject(hTrace);
    for (std::int16_t i = 0; i < 301; ++i) sRow[i] = DOB_TrcQueryMaxValue(hTrace, i);
    IDH_ConsumerUnlockDataObject(hTrace);
  });
  return sRow;
}

// Whether the trace changes within a few sweeps (the signal carries noise).
bool Sweeps(UiHarness& ui) {
  const Row before = TraceRow(ui);
  ui.Advance(3000);
  return TraceRow(ui) != before;
}

// Whether the soft-key line that reads exactly `label` is drawn grey.
bool GreyKey(const UiHarness& ui, const std::string& label) {
  for (const auto& [hWindow, window] : ui.Texts()) {
    for (const auto& line : window.lines) {
      if (line.text == label) return line.grey != 0;
    }
  }
  ADD_FAILURE() << "no line " << label;
  return false;
}

void SetMode(UiHarness& ui, std::int32_t mode) {
  static std::int32_t sMode;
  sMode = mode;
  ui.Call([] { IMC_msSetDtfMeasMode(sMode); });
}

DTF_CABLE_SPEC LossyCable() {
  DTF_CABLE_SPEC spec{};
  spec.velocity = 2.0e8;
  spec.nrOfLossPoints = 2;
  spec.loss[0] = {100.0, 0.5};
  spec.loss[1] = {3000.0, 0.5};
  return spec;
}

void AddCable(UiHarness& ui, const char* pName, std::uint32_t seconds) {
  static const char* sName;
  static std::uint32_t sSeconds;
  sName = pName;
  sSeconds = seconds;
  ui.Call([] {
    const DTF_CABLE_SPEC spec = LossyCable();
    IMC_AddCable(sName, "test cable", LIB_TIME{sSeconds, 0, 0}, &spec);
  });
}

std::string CableModel() {
  char name[IMC_CABLE_NAME_SIZE] = {};
  IMC_fcGetCableModel(name, sizeof name);
  return name;
}

class UimsDtf : public testing::Test {
 protected:
  UimsDtf() { ChooseMeasurement(ui, kItemDtf); }
  UIR_HANDLE Box() const { return ui.CurrentSetup().MessageBox; }
  UIR_HANDLE Bar() const { return ui.CurrentSetup().SelectedButtonBar; }
  // Runs until the box is no longer `box` (at most 30 s).
  void WaitWhile(UIR_HANDLE box) {
    for (int i = 0; i < 300 && Box() == box; ++i) ui.Advance(100);
    ui.Settle();
  }
  UiHarness ui;
};

TEST_F(UimsDtf, EachModeEnablesItsKeys) {
  ASSERT_EQ(Bar(), UIR_BAR_DTF);
  const struct {
    std::int32_t mode;
    bool cable, length, cal, list;
  } kModes[] = {
      {MEAS_MODE_DTF, true, true, true, true},
      {MEAS_MODE_REFLECTION, false, false, true, false},
      {MEAS_MODE_SPECTRUM, false, false, false, false},
  };
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    SetMode(ui, m.mode);
    EXPECT_EQ(!GreyKey(ui, "MODEL"), m.cable);
    EXPECT_EQ(!GreyKey(ui, "LENGTH"), m.length);
    EXPECT_FALSE(GreyKey(ui, "MODE"));
    EXPECT_EQ(!GreyKey(ui, "CAL"), m.cal);
    EXPECT_EQ(!GreyKey(ui, "VIEW"), m.list);
  }
  // The menu sets the mode and shows it active.
  Choose(ui, KEY_F3, 292);
  EXPECT_EQ(IMC_fcGetDtfMeasMode(), MEAS_MODE_REFLECTION);
  Choose(ui, KEY_F3, 291);
  EXPECT_EQ(IMC_fcGetDtfMeasMode(), MEAS_MODE_DTF);
}

TEST_F(UimsDtf, TheCalibrationRunsShortThenLoadAndCancelEndsEachBox) {
  // CANCEL in a question box closes it; in a busy box it aborts the step.
  const struct {
    int cancelAt;  // the step of the chain CANCEL is pressed in
  } kCancels[] = {{0}, {1}, {2}, {3}};
  for (const auto& c : kCancels) {
    SCOPED_TRACE(c.cancelAt);
    const UIR_HANDLE chain[] = {kBoxShort, kBoxShortBusy, kBoxLoad, kBoxLoadBusy};
    ui.Press(KEY_F4);
    for (int step = 0; step < c.cancelAt; ++step) {
      ASSERT_EQ(Box(), chain[step]);
      if (step % 2 == 0) {
        ui.Press(KEY_ENTER);
      } else {
        WaitWhile(chain[step]);
      }
    }
    ASSERT_EQ(Box(), chain[c.cancelAt]);
    ui.Press(KEY_CANCEL);
    EXPECT_EQ(Box(), UIR_NULL_OBJECT);
    EXPECT_EQ(IMC_fcGetDtfCalState(), CAL_STATE_NONE);
  }
  // The whole chain.
  ui.Press(KEY_F4);
  ASSERT_EQ(Box(), kBoxShort);
  ui.Press(KEY_F1);
  ASSERT_EQ(Box(), kBoxShortBusy);
  WaitWhile(kBoxShortBusy);
  ASSERT_EQ(Box(), kBoxLoad);
  ui.Press(KEY_F1);
  ASSERT_EQ(Box(), kBoxLoadBusy);
  WaitWhile(kBoxLoadBusy);
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
  EXPECT_TRUE(ui.Find("DTF calibrated").has_value());
  EXPECT_NE(IMC_fcGetDtfCalState(), CAL_STATE_NONE);
  // The list page's mode line follows.
  ui.Press(KEY_F5);
  ui.Press(KEY_F5);
  ASSERT_EQ(Bar(), UIR_BAR_DTF_LIST);
  const auto mode = ui.Find("Mode :");
  ASSERT_TRUE(mode.has_value());
  EXPECT_TRUE(ui.Find("DTF cal").has_value());
  EXPECT_FALSE(ui.Find("DTF uncal").has_value());
}

// The simulated signal the hardware plays.
std::int32_t SimType() {
  std::int32_t type = -1;
  DRV_SIM_SIGNAL signal{};
  DRV_SimGetSignal(&type, &signal);
  return type;
}

// Nobody can reconnect the cable by hand in the simulator: whichever way
// the calibration ends, completed or cancelled in any of its boxes, the
// simulated hardware plays the cable again, in both modes that calibrate.
TEST_F(UimsDtf, EveryEndOfTheCalibrationConnectsTheCableAgain) {
  constexpr std::int32_t kSimCable = 6;
  const UIR_HANDLE chain[] = {kBoxShort, kBoxShortBusy, kBoxLoad, kBoxLoadBusy};
  constexpr int kCompleted = 4;
  for (const std::int32_t mode : {MEAS_MODE_DTF, MEAS_MODE_REFLECTION}) {
    SetMode(ui, mode);
    for (int cancelAt = 0; cancelAt <= kCompleted; ++cancelAt) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", cancel in box " << cancelAt);
      ui.Press(KEY_F4);
      for (int step = 0; step < cancelAt; ++step) {
        ASSERT_EQ(Box(), chain[step]);
        if (step % 2 == 0) {
          ui.Press(KEY_ENTER);
        } else {
          WaitWhile(chain[step]);
        }
      }
      if (cancelAt < kCompleted) {
        ASSERT_EQ(Box(), chain[cancelAt]);
        ui.Press(KEY_CANCEL);
      }
      ui.Settle();
      EXPECT_EQ(Box(), UIR_NULL_OBJECT);
      EXPECT_EQ(SimType(), kSimCable);
      // A cancel before the first step keeps the state of an earlier run.
      if (cancelAt > 0) {
        EXPECT_EQ(IMC_fcGetDtfCalState(), cancelAt < kCompleted ? CAL_STATE_NONE : CAL_STATE_VALID);
      }
    }
  }
}

TEST_F(UimsDtf, AReferenceOtherThanZeroInVswrWarnsBeforeTheCalibration) {
  SetMode(ui, MEAS_MODE_REFLECTION);
  ui.Call([] {
    IMC_msSetRange(MBB_RANGE_VSWR_LOW);
    IMC_msSetRefLevel(3.0);
  });
  ui.Press(KEY_F4);
  EXPECT_EQ(Box(), kBoxReference);
  EXPECT_TRUE(ui.Find("Reference is set other than 0 dB.").has_value());
  ui.Press(KEY_ENTER);
  EXPECT_EQ(Box(), kBoxShort);
  ui.Press(KEY_CANCEL);
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
}

TEST_F(UimsDtf, ALongLossyCableWarnsWithItsNameAndItsMaximumLength) {
  AddCable(ui, "LOSSY", 100);
  ui.Call([] { IMC_msSetCableModel("LOSSY"); });
  ui.Press(KEY_F2);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, 157);
  ui.Type("1000");
  ui.Press(KEY_ENTER);
  ui.Advance(1500);  // the entry box shows the length for 1 s
  ASSERT_EQ(Box(), kBoxCableLoss);
  static int sMax;
  ui.Call([] {
    sMax = static_cast<int>(MBB_dtfQueryMaxLength(IMC_fcGetCenterFreq(),
                                                  IMC_GetCableSpec(IMC_FindCable("LOSSY"))));
  });
  EXPECT_TRUE(ui.Find("Cable losses for LOSSY too high!").has_value());
  char line[80];
  std::snprintf(line, sizeof line, "Maximum recommended cable length is %d m.", sMax);
  EXPECT_TRUE(ui.Find(line).has_value()) << line;
  ui.Press(KEY_F1);
  EXPECT_EQ(Box(), UIR_NULL_OBJECT);
  // The readouts over the trace.
  EXPECT_TRUE(ui.Find("LOSSY").has_value());
}

// A cable model without a name (a PC may send one) reads "- - -".
TEST_F(UimsDtf, AnEmptyCableModelNameShowsAsNoName) {
  ui.Call([] { IMC_msSetCableModel(""); });
  const auto* pWindow = uim_kinds_testing::WindowWith(ui, "- - -");
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->rect.y1, 228);
  ui.Press(KEY_F5);
  ui.Press(KEY_F5);
  ASSERT_EQ(Bar(), UIR_BAR_DTF_LIST);
  pWindow = uim_kinds_testing::WindowWith(ui, "- - -");
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->rect.y1, 228);
}

TEST_F(UimsDtf, ListViewSetsTheThresholdOnceAndPausesTheSweepUnderTheList) {
  const double ref = IMC_fcGetRefLevel();
  const double below = IMC_fcGetRange() == MBB_RANGE_10DB_DIV  ? 50.0
                       : IMC_fcGetRange() == MBB_RANGE_5DB_DIV ? 25.0
                                                               : 10.0;
  ui.Press(KEY_F5);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, kThresholdBox);
  EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), ref - below);
  EXPECT_EQ(IMC_fcGetDtfThresholdIsVisible(), 1);
  ui.Call([] { IMC_msSetDtfThreshold(IMC_fcGetRefLevel() - 20.0); });
  ui.Press(KEY_F5);
  ASSERT_EQ(Bar(), UIR_BAR_DTF_LIST);
  EXPECT_TRUE(ui.Find("PEAK").has_value());
  EXPECT_FALSE(Sweeps(ui));
  ui.Press(KEY_F5);  // EXIT
  EXPECT_EQ(Bar(), UIR_BAR_DTF);
  EXPECT_TRUE(Sweeps(ui));
  // The flag was set: the second LIST VIEW keeps the user's threshold.
  ui.Press(KEY_F5);
  EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), ref - 20.0);
  ui.Press(KEY_F5);
  ASSERT_EQ(Bar(), UIR_BAR_DTF_LIST);
}

// Switched off in the list view, the sweep is not resumed; the next ON
// shows the distance-to-fault bar over a running sweep.
TEST(UimsDtfPower, SwitchingOffInTheListViewLeavesTheSweepAndOnShowsTheDtfBar) {
  UiHarness ui({.simulator = true, .afterStart = {}});
  // The switch-on follows the state after 500 ms.
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  ChooseMeasurement(ui, kItemDtf);
  ui.Press(KEY_F5);
  ui.Press(KEY_F5);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DTF_LIST);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  ui.Advance(600);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ASSERT_TRUE(ui.Settle());
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_DTF);
  EXPECT_TRUE(Sweeps(ui));
}

// The lines the table of faults drew, row by row from the top.
std::vector<std::string> TableLines(const UiHarness& ui) {
  for (const auto& [hWindow, window] : ui.Texts()) {
    std::vector<std::string> lines;
    for (const auto& line : window.lines) {
      if (!line.text.empty()) lines.push_back(line.text);
    }
    if (!lines.empty() && lines.front() == "PEAK") return lines;
  }
  return {"no table"};
}

TEST_F(UimsDtf, TheTableListsThePeaksAboveTheThreshold) {
  ui.Press(KEY_F5);
  ui.Call([] { IMC_msSetDtfThreshold(IMC_fcGetRefLevel() - 40.0); });
  ui.Press(KEY_F5);
  ASSERT_EQ(Bar(), UIR_BAR_DTF_LIST);
  static MBB_DTF_PEAK_LIST sPeaks;
  ui.Call([] { MBB_dtfGetPeakList(&sPeaks); });
  ASSERT_GT(sPeaks.count, 0);
  std::vector<std::string> expected = {"PEAK", "DISTANCE", "VALUE"};
  for (int i = 0; i < sPeaks.count; ++i) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.2f m", sPeaks.peaks[i].distance);
    expected.push_back(std::to_string(i + 1));
    expected.push_back(distance);
    expected.push_back("");  // the level, checked below
  }
  const std::vector<std::string> lines = TableLines(ui);
  ASSERT_EQ(lines.size(), 3u + 3u * static_cast<std::size_t>(sPeaks.count));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (expected[i].empty()) {
      EXPECT_NE(lines[i].find(" dB"), std::string::npos) << lines[i];
    } else {
      EXPECT_EQ(lines[i], expected[i]);
    }
  }
  // A threshold above every peak leaves only the header.
  ui.Call([] { IMC_msSetDtfThreshold(IMC_fcGetRefLevel()); });
  EXPECT_EQ(TableLines(ui), (std::vector<std::string>{"PEAK", "DISTANCE", "VALUE"}));
  // A mode change through the setter while the page is shown stops
  // nothing; the mode line has no calibration to show.
  SetMode(ui, MEAS_MODE_SPECTRUM);
  EXPECT_EQ(Bar(), UIR_BAR_DTF_LIST);
  EXPECT_TRUE(ui.Find("- - -").has_value());
}

// ---------------------------------------------------------------------------
// Cable list

TEST_F(UimsDtf, TheCableListSelectsACableAndFollowsTheTable) {
  ui.Press(KEY_F1);
  ASSERT_EQ(Bar(), UIR_BAR_CABLE_LIST);
  EXPECT_TRUE(ui.Find("No cables available").has_value());
  EXPECT_TRUE(Grey(ui, "SELECT"));
  ui.Press(KEY_F3);
  EXPECT_EQ(Bar(), UIR_BAR_DTF);
  AddCable(ui, "OLDER", 100);
  AddCable(ui, "NEWER", 200);
  ui.Press(KEY_F1);
  EXPECT_TRUE(ui.Find("NEWER").has_value());
  EXPECT_FALSE(Grey(ui, "SELECT"));
  ui.Press(KEY_DOWN);
  ui.Press(KEY_F1);
  EXPECT_EQ(Bar(), UIR_BAR_DTF);
  EXPECT_EQ(CableModel(), "OLDER");
  // Opened again, the list selects the cable in use; a cable deleted by
  // the PC disappears at once.
  ui.Press(KEY_F1);
  ui.Call([] { IMC_DeleteCable(IMC_FindCable("NEWER")); });
  EXPECT_FALSE(ui.Find("NEWER").has_value());
  EXPECT_TRUE(ui.Find("OLDER").has_value());
}

// A PC deletes a cable and SELECT comes before the list has heard of it:
// the list's selection is past the cables left. SELECT then does nothing;
// once the list has reloaded, it selects what the list shows.
TEST_F(UimsDtf, SelectOnACableDeletedBeforeTheListReloadedDoesNothing) {
  AddCable(ui, "OLDER", 100);
  AddCable(ui, "NEWER", 200);
  ui.Press(KEY_F1);
  ui.Press(KEY_DOWN);
  ASSERT_EQ(UIMO_ListBoxGetSelectedItem(465), 1);
  ui.Call([] {
    IMC_DeleteCable(IMC_FindCable("NEWER"));
    UIMO_RootHandleKey(UIR_ROOT_OBJECT, KEY_F1);
  });
  EXPECT_EQ(Bar(), UIR_BAR_CABLE_LIST);
  EXPECT_EQ(CableModel(), "<none>");
  ui.Press(KEY_F1);
  EXPECT_EQ(Bar(), UIR_BAR_DTF);
  EXPECT_EQ(CableModel(), "OLDER");
}

}  // namespace
