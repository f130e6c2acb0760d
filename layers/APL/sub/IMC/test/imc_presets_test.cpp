// imc_presets_test.cpp - the default and preset setups: the fields they
// write, the reports they notify, what the preset keeps, and the
// remembered settings of the channel-power, TDMA and distance-to-fault
// measurements.
#include <gmock/gmock.h>

#include <cstring>

#include "imc_boot_testing.h"
#include "imc_presets_local.h"
#include "lib_unit.h"

namespace {

// Checks what a default load and a preset load do to the live setup, and how the remembered
// settings of single measurements survive them. Each test hands its body to Start and works on
// state that all IMC calls share: the live measure setup, the statics beside it, the remembered
// sets and the pending reports. The usual path is to move values off their defaults, load or
// restore, then read them back through the getters. Where reports are checked, the order is fixed:
// drain the old ones, do the load or restore, dispatch, then ask which are pending.
class ImcPresets : public imc_test::ImcBoot {};

// Every field away from its default, the untouched ones too.
void ScrambleLiveSetup() {
  IMC_SETUP setup = IMC_MakeDefaultSetup();
  std::uint8_t* pBytes = reinterpret_cast<std::uint8_t*>(&setup);
  // The factor 7 is odd, so the pattern repeats only after 256 bytes and neighbouring bytes
  // differ: i = 0 gives 1, i = 1 gives 8, and i = 37 gives 260, which the cast cuts to 4.
  for (std::size_t i = 0; i < sizeof(setup); ++i) pBytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::snprintf(setup.CableModel, sizeof(setup.CableModel), "RG58");
  setup.Unit = UNIT_DBMV;
  IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
}

TEST_F(ImcPresets, TheDefaultWritesEveryFieldButTheStandardsDistancesAndFlags) {
  Start([] {
    ScrambleLiveSetup();
    IMC_SETUP before;
    IMC_GetMeasureSetup(&before);
    // Moves two of the statics off their defaults as well, so the last checks of this test show
    // that the load resets them and did not just find them untouched.
    imc_SetPrevStartFreq(5e6);
    imc_SetRbwManualByUser(1);
    IMC_SetDefaultSetup();
    IMC_SETUP live;
    IMC_GetMeasureSetup(&live);
    IMC_SETUP expected = IMC_MakeDefaultSetup();
    // These five fields must come through the load unchanged, so the expected setup takes them
    // from the snapshot made after the scrambling. A field that the load newly leaves alone has to
    // be added here.
    expected.ChpStandard = before.ChpStandard;
    expected.TdmaStandard = before.TdmaStandard;
    expected.Marker1Distance = before.Marker1Distance;
    expected.Marker2Distance = before.Marker2Distance;
    expected.IndicatorFlags = before.IndicatorFlags;
// The field list expands one comparison per member, so a new field is covered without an edit
// here. Comparing bytes instead of values matters for the kept distances: scrambled bytes may form
// a NaN, which is unequal to itself under ==.
#define IMC_COMPARE_FIELD(type, name, offset, report, report2, dflt) \
  EXPECT_EQ(std::memcmp(&live.name, &expected.name, sizeof(type)), 0) << #name;
// Text is compared only up to its terminator; what lies behind it in the array does not count.
#define IMC_COMPARE_TEXT(name, offset, size, report, dflt) EXPECT_STREQ(live.name, expected.name);
#define IMC_COMPARE_PAD(offset, size)
    IMC_SETUP_FIELDS(IMC_COMPARE_FIELD, IMC_COMPARE_TEXT, IMC_COMPARE_PAD)
#undef IMC_COMPARE_FIELD
#undef IMC_COMPARE_TEXT
#undef IMC_COMPARE_PAD
    // The spectrum analyser as the user meets it first.
    EXPECT_EQ(IMC_fcGetMeasurementType(), MEASUREMENT_SPA);
    EXPECT_EQ(IMC_fcGetStartFreq(), 0.0);
    EXPECT_EQ(IMC_fcGetStopFreq(), 3e9);
    EXPECT_EQ(IMC_fcGetRbw(), 1e6);
    EXPECT_EQ(IMC_fcGetVbw(), 1e6);
    EXPECT_EQ(IMC_fcGetAutoRbwIsActive(), 1);
    EXPECT_EQ(IMC_fcGetAutoVbwIsActive(), 1);
    EXPECT_EQ(IMC_fcGetSweepTime(), 0.1);
    EXPECT_EQ(IMC_fcGetAutoSweepTimeIsActive(), 1);
    EXPECT_EQ(IMC_fcGetSweepMode(), SWEEP_MODE_CONT);
    EXPECT_EQ(IMC_fcGetRefLevel(), -20.0);
    EXPECT_EQ(IMC_fcGetUnit(), UNIT_DBM);
    EXPECT_EQ(IMC_fcGetRange(), 0);  // 10 dB/DIV
    EXPECT_EQ(IMC_fcGetDetector(), DETECTOR_AUTO_PEAK);
    EXPECT_EQ(IMC_fcGetTraceMode(), TRACE_MODE_CLEAR_WRITE);
    EXPECT_EQ(imc_GetMarker1IsActive(IMC_SETUP_FOCUS), 0);
    EXPECT_STREQ(imc_GetCableModel(IMC_SETUP_FOCUS), "<none>");
    EXPECT_EQ(imc_GetCableLength(IMC_SETUP_FOCUS), 20.0);
    // The statics beside the setup.
    EXPECT_EQ(imc_GetPrevStartFreq(), 0.0);
    EXPECT_EQ(imc_GetPrevStopFreq(), 3e9);
    EXPECT_EQ(IMC_GetRbwManualByUser(), 0);
  });
}

TEST_F(ImcPresets, BothLoadsNotifyEveryFieldReportButTheStandardAndTheFlags) {
  Start([] {
    for (const bool preset : {false, true}) {
      // Clears what the previous round or the start left behind, so that each report found below
      // stems from this one load.
      imc_test::Drain();
      preset ? IMC_SetPresetSetup() : IMC_SetDefaultSetup();
      ism_testing::DispatchReportsWithoutUpdate();
      // Walks the ids as one contiguous range, so a report added between these two ends is
      // expected from both loads unless the condition below excludes it. The cable model is the
      // one report that differs, because a preset keeps the name.
      for (int id = IMC_REPORT_MEASUREMENT_TYPE; id <= IMC_REPORT_CAL_STATE; ++id) {
        const bool expected = id != IMC_REPORT_STANDARD && id != IMC_REPORT_UNCAL_FLAGS &&
                              (id != IMC_REPORT_CABLE_MODEL || !preset);
        EXPECT_EQ(imc_IsReportPending(static_cast<IMC_REPORT_ID>(id)), expected)
            << "report " << id << (preset ? " of the preset" : " of the default");
      }
      EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_FOCUS));
      IMC_Notification(ISM_REPORT_SET{});
    }
  });
}

TEST_F(ImcPresets, APresetKeepsTheCableModelAndTheRememberedSettings) {
  Start([] {
    IMC_SetDefaultSetup();
    imc_SetCableModel(IMC_SETUP_MEASURE, "RG58");
    // 100 MHz goes into the remembered spectrum set. The preset then puts the live start frequency
    // back to 0, so the 100 MHz seen after the restore can only come from that set.
    imc_SetStartFreq(IMC_SETUP_MEASURE, 100e6);
    imc_SaveSpaSettings();
    IMC_SetPresetSetup();
    EXPECT_STREQ(imc_GetCableModel(IMC_SETUP_MEASURE), "RG58");
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 0.0);
    imc_RestoreSpaSettings();
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 100e6);
    IMC_SetDefaultSetup();
    EXPECT_STREQ(imc_GetCableModel(IMC_SETUP_MEASURE), "<none>");
    // Without this line the live start frequency would already be 0 from the default load, and the
    // restore could not be told from a call that does nothing.
    imc_SetStartFreq(IMC_SETUP_MEASURE, 100e6);
    imc_RestoreSpaSettings();  // the default set again
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 0.0);
  });
}

// The defaults of the four sets and the centre, before any save.
TEST_F(ImcPresets, TheRememberedSetsGiveTheirDefaultsUntilTheFirstSave) {
  Start([] {
    IMC_SetDefaultSetup();
    imc_RestoreSpaSettings();
    EXPECT_EQ(imc_GetStopFreq(IMC_SETUP_MEASURE), 3e9);
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 3);
    EXPECT_EQ(imc_GetVbwIndex(IMC_SETUP_MEASURE), 10);
    // The default setup has the automatic bandwidth on, a sweep time of 0.1 s and the auto-peak
    // detector. Off, 0.5 s and RMS therefore prove that the restore wrote the set's own defaults.
    EXPECT_EQ(imc_GetAutoRbwIsActive(IMC_SETUP_MEASURE), 0);
    EXPECT_EQ(imc_GetSweepTime(IMC_SETUP_MEASURE), 0.5);
    EXPECT_EQ(imc_GetDetector(IMC_SETUP_MEASURE), DETECTOR_RMS);
    imc_RestoreTdmaEntrySettings();
    // Equal start and stop frequencies: the entry set begins in zero span at 1.5 GHz.
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 1.5e9);
    EXPECT_EQ(imc_GetStopFreq(IMC_SETUP_MEASURE), 1.5e9);
    imc_RestoreTdmaSettings();
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 5);
    EXPECT_EQ(imc_GetTdmaMeasTime(IMC_SETUP_MEASURE), 0.00047);
    EXPECT_EQ(imc_GetSweepTime(IMC_SETUP_MEASURE), 0.001);
    EXPECT_EQ(imc_GetDetector(IMC_SETUP_MEASURE), DETECTOR_SAMPLE);
    imc_RestoreChpSettings();
    EXPECT_EQ(imc_GetChannelBandwidth(IMC_SETUP_MEASURE), 3.84e6);
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 3);
    imc_SetStartFreq(IMC_SETUP_MEASURE, 1e9);
    imc_SetStopFreq(IMC_SETUP_MEASURE, 2e9);
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_DTF);
    imc_SetDtfMeasMode(IMC_SETUP_MEASURE, MEAS_MODE_REFLECTION);
    imc_RestoreDtfCenter();
    EXPECT_EQ(IMC_msGetCenterFreq(), 1.5e9);
  });
}

TEST_F(ImcPresets, EachSetGivesBackWhatWasSavedAndNotifiesItsFields) {
  Start([] {
    IMC_SetDefaultSetup();
    // Values of the user, then the values a mode sets over them.
    const auto userValues = [] {
      imc_SetStartFreq(IMC_SETUP_MEASURE, 10e6);
      imc_SetStopFreq(IMC_SETUP_MEASURE, 20e6);
      imc_SetRbwIndex(IMC_SETUP_MEASURE, 1);
      imc_SetVbwIndex(IMC_SETUP_MEASURE, 2);
      imc_SetAutoSweepTimeIsActive(IMC_SETUP_MEASURE, 0);
      imc_SetSweepTime(IMC_SETUP_MEASURE, 2.5);
      imc_SetTriggerMode(IMC_SETUP_MEASURE, TRIGGER_EXTERN_RISE);
      imc_SetDetector(IMC_SETUP_MEASURE, DETECTOR_MAX_PEAK);
      imc_SetChannelBandwidth(IMC_SETUP_MEASURE, 1.23e6);
      imc_SetTdmaMeasTime(IMC_SETUP_MEASURE, 0.0005);
    };
    userValues();
    // All four sets are saved from the same live values, yet each takes only the fields that
    // belong to it. The restores below tell them apart by what does not come back.
    imc_SaveSpaSettings();
    imc_SaveTdmaEntrySettings();
    imc_SaveChpSettings();
    imc_SaveTdmaSettings();
    // A preset before each restore replaces the user's values in the live setup but keeps the
    // remembered sets. Leaving one out would let values of the previous restore pass for those of
    // the next.
    IMC_SetPresetSetup();
    // The setters and the preset have raised reports of their own; drained here, they cannot be
    // mistaken for those of the restore.
    imc_test::Drain();
    imc_RestoreTdmaEntrySettings();
    ism_testing::DispatchReportsWithoutUpdate();
    for (IMC_REPORT_ID id : {IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_AUTO_RBW,
                             IMC_REPORT_RBW, IMC_REPORT_AUTO_VBW, IMC_REPORT_VBW,
                             IMC_REPORT_AUTO_SWEEP_TIME, IMC_REPORT_SWEEP_TIME,
                             IMC_REPORT_TRIGGER_MODE, IMC_REPORT_DETECTOR}) {
      EXPECT_TRUE(imc_IsReportPending(id)) << id;
    }
    IMC_Notification(ISM_REPORT_SET{});
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 10e6);
    EXPECT_EQ(imc_GetStopFreq(IMC_SETUP_MEASURE), 20e6);
    EXPECT_EQ(imc_GetTriggerMode(IMC_SETUP_MEASURE), TRIGGER_EXTERN_RISE);
    EXPECT_EQ(imc_GetSweepTime(IMC_SETUP_MEASURE), 2.5);
    // The spectrum set leaves the trigger alone.
    IMC_SetPresetSetup();
    imc_RestoreSpaSettings();
    // The saved trigger was TRIGGER_EXTERN_RISE, so free run is the preset's value, left standing
    // by the restore.
    EXPECT_EQ(imc_GetTriggerMode(IMC_SETUP_MEASURE), TRIGGER_FREE_RUN);
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 1);
    EXPECT_EQ(imc_GetDetector(IMC_SETUP_MEASURE), DETECTOR_MAX_PEAK);
    IMC_SetPresetSetup();
    imc_RestoreChpSettings();
    EXPECT_EQ(imc_GetChannelBandwidth(IMC_SETUP_MEASURE), 1.23e6);
    EXPECT_EQ(imc_GetVbwIndex(IMC_SETUP_MEASURE), 2);
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_MEASURE), 0.0);  // not part of the set
    IMC_SetPresetSetup();
    imc_RestoreTdmaSettings();
    EXPECT_EQ(imc_GetTdmaMeasTime(IMC_SETUP_MEASURE), 0.0005);
    EXPECT_EQ(imc_GetAutoSweepTimeIsActive(IMC_SETUP_MEASURE), 0);
    // The distance-to-fault centre: saved in one window, restored in another.
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_DTF);
    // The distance mode would tie the span to the cable length; in reflection mode the window
    // keeps the width set here.
    imc_SetDtfMeasMode(IMC_SETUP_MEASURE, MEAS_MODE_REFLECTION);
    // The centre to remember is (100 MHz + 300 MHz) / 2 = 200 MHz.
    imc_SetStartFreq(IMC_SETUP_MEASURE, 100e6);
    imc_SetStopFreq(IMC_SETUP_MEASURE, 300e6);
    imc_SaveDtfCenter();
    // The second window is centred at 1.1 GHz and is also 200 MHz wide. The restore has to move it
    // back to 200 MHz without changing that width, which gives 100 to 300 MHz again.
    imc_SetStartFreq(IMC_SETUP_MEASURE, 1e9);
    imc_SetStopFreq(IMC_SETUP_MEASURE, 1.2e9);
    imc_RestoreDtfCenter();
    EXPECT_EQ(IMC_msGetCenterFreq(), 200e6);
    EXPECT_EQ(IMC_msGetSpan(), 200e6);
  });
}

}  // namespace
