// imc_manager_test.cpp - the measurement manager with recording modes in
// its procedure table: which procedures a type change, a preset, a
// dataset, standby and the focus run, in how many passes, and that a
// burst ends with one accept of the program model.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "imc_boot_testing.h"
#include "imc_modes_local.h"
#include "imc_presets.h"
#include "mmm.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// "<type>.<operation>" for each procedure run, "accept" for each accept of
// the program model.
std::vector<std::string> gLog;
IMC_DATASET_HANDLE gDatasetSeen = nullptr;
// Set by a test: Apply couples the VBW to a changed RBW, as the coupling
// does, which takes one more pass.
bool gCoupleVbw = false;

void Log(int type, const char* operation) {
  gLog.push_back(std::to_string(type) + "." + operation);
}

// A measurement type whose procedures record themselves. Apply changes a
// building block (a range change, accepted with the sweep held) and asks
// for the accept; NotifyAll notifies the RBW, which Apply handles.
template <int T>
struct Recorder {
  static void Enter() { Log(T, "Enter"); }
  static void Leave() { Log(T, "Leave"); }
  static void SaveSettings() { Log(T, "SaveSettings"); }
  static void AdaptSettings() { Log(T, "AdaptSettings"); }
  static void RestoreSettings() { Log(T, "RestoreSettings"); }
  static void Show() { Log(T, "Show"); }
  static void Hide() { Log(T, "Hide"); }
  static void Apply() {
    Log(T, "Apply");
    if (gCoupleVbw && imc_IsReportPending(IMC_REPORT_RBW)) imc_Notify(IMC_REPORT_VBW);
    MMM_NotifyChange(MMM_ITEM_COND_RANGE);
    imc_SetAcceptPending();
  }
  static void NotifyAll() {
    Log(T, "NotifyAll");
    imc_Notify(IMC_REPORT_RBW);
  }
  static void RestoreFromDataset(IMC_DATASET_HANDLE h) {
    Log(T, "RestoreFromDataset");
    gDatasetSeen = h;
  }
  static IMC_DATASET_HANDLE CreateDataset(IMC_DATASET_TYPE) {
    Log(T, "CreateDataset");
    return nullptr;
  }
  static void RecallEnter() { Log(T, "RecallEnter"); }
  static void RecallLeave() { Log(T, "RecallLeave"); }
  static void RecallShow() { Log(T, "RecallShow"); }
  static void RecallHide() { Log(T, "RecallHide"); }
  static void RecallDataset(IMC_DATASET_HANDLE h) {
    Log(T, "RecallDataset");
    gDatasetSeen = h;
  }
  // Type 0 has only Enter and Leave.
  static constexpr imc_MODE_PROCEDURES kRow =
      T == MEASUREMENT_NON ? imc_MODE_PROCEDURES{Enter, Leave}
                           : imc_MODE_PROCEDURES{
      Enter,       Leave,       SaveSettings, AdaptSettings, RestoreSettings, Show,
      Hide,        Apply,       NotifyAll,    RestoreFromDataset, CreateDataset,
      RecallEnter, RecallLeave, RecallShow,   RecallHide,    RecallDataset};
};

// An accept with the sweep held is the only one that holds the sweep.
const MMM_SAC_CALLS kCountingSweepList = [] {
  MMM_SAC_CALLS calls = imc_test::kImmediateSweepList;
  calls.HoldSweep = [] { gLog.push_back("accept"); };
  calls.CheckSweep = [](SAC_HANDLE) {};
  calls.ContinueSweep = [] {};
  return calls;
}();

class ImcManager : public dob_testing::CoreBoot {
 protected:
  // IMC starts cold as "ISM_TASK" starts it (the RAM markers of an earlier
  // test's start cleared), with recording rows for the types 0 to 2; then
  // `body`.
  void Start(std::function<void()> body) {
    gLog.clear();
    gDatasetSeen = nullptr;
    gCoupleVbw = false;
    StartCore([body = std::move(body)] {
      IMC_ClearRamMarkers();
      // The measurement model and its building blocks as at a start: an
      // earlier test's start leaves its blocks, whose handlers go to the
      // sweep engine.
      MBB_Init();
      MMM_Init();
      MMM_SetSacCalls(&kCountingSweepList);
      ISM_Init();
      ISM_CreateEventGroup();
      IMC_Init();
      imc_SetModeProcedures(MEASUREMENT_NON, &Recorder<0>::kRow);
      imc_SetModeProcedures(MEASUREMENT_SPA, &Recorder<1>::kRow);
      imc_SetModeProcedures(MEASUREMENT_TRG, &Recorder<2>::kRow);
      IMC_StartNotification();
      body();
    });
  }

 private:
  imc_test::ModelSeams mSeams;
};

// Dispatches until nothing is pending; the number of passes.
int RunBurst() {
  int passes = 0;
  while (!ISM_IsPendingSetEmpty()) {
    ism_testing::DispatchReportsWithoutUpdate();

    ++passes;
  }
  return passes;
}

// A stored tracking-generator dataset, its reports handled, the log empty.
IMC_DATASET_HANDLE StoreTrackingDataset(const char* name, std::uint32_t seconds) {
  const IMC_DATASET_HANDLE h = imc_test::StoreDataset(name, seconds);
  h->measurementType = MEASUREMENT_TRG;
  imc_test::Drain();
  gLog.clear();
  return h;
}

// Switched on from the cold start: the spectrum type runs.
void SwitchOn() {
  RunBurst();
  IMC_LeaveStandby();
  RunBurst();
  gLog.clear();
}

TEST_F(ImcManager, AColdStartLeavesStandbyWithTheDefaultTypeAndItsSettings) {
  Start([] {
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_MEASURE), MEASUREMENT_NON);
    EXPECT_EQ(imc_SetupMarker(), IMC_RAM_MARKER_VALID);
    EXPECT_EQ(RunBurst(), 2);
    // STANDBY keeps the settings: no restore, save or adapt.
    EXPECT_THAT(gLog, ElementsAre("0.Leave", "0.Enter"));
    gLog.clear();
    imc_SetRbwIndex(IMC_SETUP_MEASURE, 2);
    IMC_LeaveStandby();
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_MEASURE), MEASUREMENT_SPA);
    EXPECT_EQ(RunBurst(), 2);
    EXPECT_THAT(gLog, ElementsAre("0.Leave", "1.Enter", "1.NotifyAll", "1.Show", "1.Apply",
                                  "accept", "1.Show"));
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 2);  // RESUME keeps it
    EXPECT_EQ(imcm_GetMeasType(), MEASUREMENT_SPA);
    // The calibrations are void after every type change.
    EXPECT_EQ(imc_GetDtfCalState(IMC_SETUP_MEASURE), CAL_STATE_NONE);
  });
}

TEST_F(ImcManager, ATypeChangeTakesTwoPassesAndEndsWithOneAccept) {
  Start([] {
    SwitchOn();
    imc_SetPrevStartFreq(5e6);
    imc_SetRbwManualByUser(1);
    IMC_msSetMeasurementType(MEASUREMENT_TRG);
    EXPECT_EQ(RunBurst(), 2);
    EXPECT_THAT(gLog, ElementsAre("1.RestoreSettings", "1.Leave", "2.Enter", "2.SaveSettings",
                                  "2.AdaptSettings", "2.NotifyAll", "2.Show", "2.Apply",
                                  "accept", "2.Show"));
    // The previous window is the new type's window.
    EXPECT_EQ(imc_GetPrevStartFreq(), 0.0);
    EXPECT_EQ(IMC_GetRbwManualByUser(), 0);
  });
}

TEST_F(ImcManager, WritingTheActiveTypeAgainRunsLeaveAndEnterAgain) {
  Start([] {
    SwitchOn();
    IMC_msSetMeasurementType(MEASUREMENT_SPA);
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("1.RestoreSettings", "1.Leave", "1.Enter", "1.SaveSettings",
                                  "1.AdaptSettings", "1.NotifyAll", "1.Show", "1.Apply",
                                  "accept", "1.Show"));
  });
}

TEST_F(ImcManager, SeveralChangesInOneBurstGiveOneAcceptAfterTheLastPass) {
  Start([] {
    SwitchOn();
    gCoupleVbw = true;
    IMC_msSetRbw(3000);
    IMC_msSetSweepMode(SWEEP_MODE_SINGLE);
    IMC_msSetDetector(DETECTOR_SAMPLE);
    EXPECT_EQ(RunBurst(), 2);
    EXPECT_THAT(gLog, ElementsAre("1.Apply", "1.Show", "1.Apply", "accept", "1.Show"));
  });
}

TEST_F(ImcManager, APresetLoadsThePresetSetupAndRunsTheSpectrumType) {
  Start([] {
    SwitchOn();
    IMC_msSetMeasurementType(MEASUREMENT_TRG);
    RunBurst();
    imc_SetCableModel(IMC_SETUP_MEASURE, "RG58");
    imc_SetRbwIndex(IMC_SETUP_MEASURE, 2);
    gLog.clear();
    IMC_Preset();
    RunBurst();
    // The preset setup writes the type again: the next pass changes to it
    // as the user would, over the preset's settings.
    EXPECT_THAT(gLog, ElementsAre("2.RestoreSettings", "2.Leave", "1.Enter", "1.SaveSettings",
                                  "1.NotifyAll", "1.Show", "1.RestoreSettings", "1.Leave",
                                  "1.Enter", "1.SaveSettings", "1.AdaptSettings", "1.NotifyAll",
                                  "1.Show", "1.Apply", "accept", "1.Show"));
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 6);
    EXPECT_STREQ(imc_GetCableModel(IMC_SETUP_MEASURE), "RG58");
  });
}

TEST_F(ImcManager, AnActivatedDatasetRestoresItsTypeAndItsData) {
  Start([] {
    SwitchOn();
    const IMC_DATASET_HANDLE h = StoreTrackingDataset("TRG", 10);
    IMC_ActivateDataset(h);
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_DATASET_ACTIVATED));
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("1.RestoreSettings", "1.Leave", "2.Enter", "2.SaveSettings",
                                  "2.RestoreFromDataset", "2.NotifyAll", "2.Show", "2.Apply",
                                  "accept", "2.Show"));
    EXPECT_EQ(gDatasetSeen, h);
  });
}

TEST_F(ImcManager, StandbyKeepsTheSettingsAndSwitchingOnResumesTheType) {
  Start([] {
    SwitchOn();
    IMC_msSetMeasurementType(MEASUREMENT_TRG);
    RunBurst();
    gLog.clear();
    IMC_EnterStandby();
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("2.Leave", "0.Enter"));
    gLog.clear();
    IMC_LeaveStandby();
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("0.Leave", "2.Enter", "2.NotifyAll", "2.Show", "2.Apply",
                                  "accept", "2.Show"));
  });
}

// Switched off and on again before the pass had stopped the type: the type
// still runs, and it must be the one the live setup names afterwards.
TEST_F(ImcManager, SwitchingOnBeforeTheStandbyPassKeepsTheType) {
  Start([] {
    SwitchOn();
    IMC_msSetMeasurementType(MEASUREMENT_TRG);
    RunBurst();
    IMC_EnterStandby();
    IMC_LeaveStandby();
    RunBurst();
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_MEASURE), MEASUREMENT_TRG);
    EXPECT_EQ(imcm_GetMeasType(), MEASUREMENT_TRG);
  });
}

TEST_F(ImcManager, TheFocusHidesOneSideAndShowsTheOther) {
  Start([] {
    SwitchOn();
    const IMC_DATASET_HANDLE h = StoreTrackingDataset("TRG", 10);
    IMC_SelectRecallDataset(h);
    EXPECT_EQ(IMC_GetRecallDataset(), h);
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_RECALL_DATASET));
    RunBurst();
    // The recall's own report comes in the next pass, which accepts.
    EXPECT_THAT(gLog, ElementsAre("2.RecallEnter", "2.RecallDataset", "1.Apply", "2.RecallHide",
                                  "1.Show", "1.Apply", "accept", "2.RecallHide", "1.Show"));
    gLog.clear();
    IMC_SetFocus(IMC_SETUP_RECALL);
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("1.Apply", "accept", "1.Hide", "2.RecallShow"));
    gLog.clear();
    IMC_SetFocus(IMC_SETUP_MEASURE);
    RunBurst();
    EXPECT_THAT(gLog, ElementsAre("1.Apply", "accept", "2.RecallHide", "1.Show"));
  });
}

TEST_F(ImcManager, NullToActivateOrRecallChangesNothing) {
  Start([] {
    SwitchOn();
    IMC_ActivateDataset(nullptr);
    IMC_SelectRecallDataset(nullptr);
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    EXPECT_EQ(IMC_GetRecallDataset(), nullptr);
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_MEASURE), MEASUREMENT_SPA);
    EXPECT_EQ(IMC_CreateMeasurementDataset(IMC_DATASET_SAVE), nullptr);
    EXPECT_THAT(gLog, ElementsAre("1.CreateDataset"));
  });
}

// A dataset chosen for recall or activation and deleted (DELETE on the
// list, DD from a PC) before the pass has handled the choice: the pass
// reads nothing of its freed slot, and no recall dataset is left.
TEST_F(ImcManager, ADatasetDeletedBeforeThePassIsNeitherRecalledNorRestored) {
  Start([] {
    SwitchOn();
    const IMC_DATASET_HANDLE h = StoreTrackingDataset("TRG", 10);
    IMC_SelectRecallDataset(h);
    ASSERT_EQ(IMC_DeleteDataset(h), 0);
    EXPECT_EQ(IMC_GetRecallDataset(), nullptr);
    RunBurst();
    EXPECT_THAT(gLog, testing::Not(testing::Contains("2.RecallDataset")));

    const IMC_DATASET_HANDLE h2 = StoreTrackingDataset("TRG2", 20);
    IMC_ActivateDataset(h2);
    ASSERT_EQ(IMC_DeleteDataset(h2), 0);
    RunBurst();
    // The type the activation asked for still runs.
    EXPECT_THAT(gLog, testing::Not(testing::Contains("2.RestoreFromDataset")));
    EXPECT_EQ(imcm_GetMeasType(), MEASUREMENT_TRG);
  });
}

// What comes between an activation and the pass that carries it out: a
// key's choice of a type, a PS of a type, the dataset's deletion. The
// dataset is restored only into its own type; any other type entered is
// entered as a choice, adapting the settings, and no procedure of it sees
// the dataset (its data would land in objects of another kind).
struct OvertakenActivation {
  const char* pName;
  void (*between)(IMC_DATASET_HANDLE hDataset);
  int enteredType;
  bool restored;
};

void PsOfType(std::int32_t type) {
  IMC_SETUP setup{};
  IMC_GetMeasureSetup(&setup);
  setup.MeasurementType = type;
  IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
  IMC_TakeRestoreSetup();
}

constexpr OvertakenActivation kOvertakenActivations[] = {
    {"KeyChoosesTheSpectrum", [](IMC_DATASET_HANDLE) { IMC_msSetMeasurementType(MEASUREMENT_SPA); },
     MEASUREMENT_SPA, false},
    {"PsOfTheSpectrum", [](IMC_DATASET_HANDLE) { PsOfType(MEASUREMENT_SPA); }, MEASUREMENT_SPA,
     false},
    {"DatasetDeleted", [](IMC_DATASET_HANDLE h) { ASSERT_EQ(IMC_DeleteDataset(h), 0); },
     MEASUREMENT_TRG, false},
    {"KeyChoosesTheDatasetsTypeAgain",
     [](IMC_DATASET_HANDLE) { IMC_msSetMeasurementType(MEASUREMENT_TRG); }, MEASUREMENT_TRG, true},
};

void PrintTo(const OvertakenActivation& c, std::ostream* pOut) { *pOut << c.pName; }

class ImcManagerOvertaken : public ImcManager,
                            public testing::WithParamInterface<OvertakenActivation> {};

TEST_P(ImcManagerOvertaken, RestoresTheDatasetOnlyIntoItsOwnType) {
  Start([] {
    const OvertakenActivation& c = GetParam();
    SwitchOn();
    const IMC_DATASET_HANDLE h = StoreTrackingDataset("TRG", 10);
    IMC_ActivateDataset(h);
    c.between(h);
    RunBurst();
    EXPECT_EQ(imcm_GetMeasType(), c.enteredType);
    EXPECT_EQ(imc_GetMeasurementType(IMC_SETUP_MEASURE), c.enteredType);
    const std::string entered = std::to_string(c.enteredType);
    const std::vector<std::string> restoreOnly = {entered + ".RestoreFromDataset"};
    const std::vector<std::string> adaptOnly = {entered + ".AdaptSettings"};
    std::vector<std::string> seen;
    for (const std::string& entry : gLog) {
      if (entry.ends_with(".RestoreFromDataset") || entry.ends_with(".AdaptSettings")) {
        seen.push_back(entry);
      }
    }
    EXPECT_EQ(seen, c.restored ? restoreOnly : adaptOnly);
    EXPECT_EQ(gDatasetSeen, c.restored ? h : nullptr);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, ImcManagerOvertaken, testing::ValuesIn(kOvertakenActivations),
                         [](const testing::TestParamInfo<OvertakenActivation>& info) {
                           return std::string(info.param.pName);
                         });

TEST_F(ImcManager, AWarmStartAnnouncesTheKeptSetup) {
  Start([] {
    SwitchOn();
    imc_SetRbwIndex(IMC_SETUP_MEASURE, 1);
    // A restart of the firmware with the setup's marker valid.
    ISM_Init();
    IMC_Init();
    IMC_StartNotification();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_MEASUREMENT_TYPE));
    RunBurst();
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 1);
    EXPECT_EQ(imcm_GetMeasType(), MEASUREMENT_SPA);
    EXPECT_THAT(gLog, testing::Not(testing::Contains("1.AdaptSettings")));
  });
}

TEST_F(ImcManager, ProgrammingErrorsAssert) {
  Start([] {
    SwitchOn();
    EXPECT_ASSERTION(
        {
          imc_SetMeasurementType(IMC_SETUP_MEASURE, 9);
          RunBurst();
        },
        "unknown measurement type");
    EXPECT_ASSERTION(
        {
          imc_SetFreqCountIsActive(IMC_SETUP_MEASURE, 1);
          RunBurst();
        },
        "imc_GetFreqCountIsActive");
  });
}

TEST_F(ImcManager, TheMeasurementTimeOfTheOffTypeIsZero) {
  Start([] {
    RunBurst();
    const LIB_TIME time = IMC_GetMeasurementTime();
    EXPECT_EQ(time.seconds, 0u);
    EXPECT_EQ(time.milliseconds, 0u);
  });
}

}  // namespace
