// imc_services_test.cpp - the distance-to-fault, marker and standards
// services and the level adjustment of the channel-power and TDMA parts,
// on the system-services core.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "dob.h"
#include "idh.h"
#include "imc_boot_testing.h"
#include "imc_parts_local.h"
#include "imc_settings_local.h"
#include "lib_level.h"
#include "lib_unit.h"
#include "mbb_dtf.h"
#include "mmm.h"

namespace {

class ImcServices : public imc_test::ImcBoot {};

// The live setup in distance to fault, distance mode, centre 1.5 GHz.
void DistanceMode() {
  IMC_SetDefaultSetup();
  imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_DTF);
  imc_SetDtfMeasMode(IMC_SETUP_MEASURE, MEAS_MODE_DTF);
  IMC_msSetCenterFreq(1.5e9);
}

TEST_F(ImcServices, TheThresholdKeepsWithinTheRangeBelowTheReferenceLevel) {
  Start([] {
    struct Case {
      std::int32_t range;
      double asked;
      double stored;
      IMC_SET_STATUS status;
    };
    constexpr Case kCases[] = {
        {1, -70.0, -50.0, IMC_SET_MIN_REACHED}, {1, 5.0, 0.0, IMC_SET_MAX_REACHED},
        {0, -70.4, -70.0, IMC_SET_OK},          {2, -30.0, -20.0, IMC_SET_MIN_REACHED},
        {3, 120.0, 100.0, IMC_SET_MAX_REACHED}, {3, -1.0, 0.0, IMC_SET_MIN_REACHED},
    };
    for (const Case& c : kCases) {
      DistanceMode();
      IMC_msSetRefLevel(0.0);
      imc_SetRange(IMC_SETUP_MEASURE, c.range);
      EXPECT_EQ(IMC_msSetDtfThreshold(c.asked), c.status) << c.range << " " << c.asked;
      EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), c.stored) << c.range << " " << c.asked;
    }
    // The defaults by range at reference level -10 dBm.
    constexpr double kDefaults[] = {-60.0, -35.0, -20.0, 50.0};
    for (std::int32_t range = 0; range < 4; ++range) {
      DistanceMode();
      IMC_msSetRefLevel(-10.0);
      imc_SetRange(IMC_SETUP_MEASURE, range);
      IMC_msResetDtfThreshold();
      EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), kDefaults[range]) << range;
    }
    // Into the linear range and back: -10 dB at 0 dBm is 10 percent.
    DistanceMode();
    IMC_msSetRefLevel(0.0);
    IMC_msSetRange(0);
    IMC_msSetDtfThreshold(-10.0);
    IMC_msSetRange(3);
    EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), 10.0);
    IMC_msSetRange(0);
    EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), -10.0);
  });
}

// Outside the distance to fault, and in its VSWR ranges (no dB below the
// reference), the threshold setter keeps the threshold: its entry box may
// still be open after a PC changed the type or the range.
TEST_F(ImcServices, TheThresholdStaysWhereNoThresholdIsHeld) {
  Start([] {
    struct Case {
      std::int32_t type;
      std::int32_t dtfMode;
      std::int32_t range;
    };
    constexpr Case kCases[] = {
        {MEASUREMENT_SPA, MEAS_MODE_DTF, 0},        {MEASUREMENT_TRG, MEAS_MODE_DTF, 5},
        {MEASUREMENT_TRG, MEAS_MODE_DTF, 1},        {MEASUREMENT_DTF, MEAS_MODE_REFLECTION, 5},
        {MEASUREMENT_DTF, MEAS_MODE_REFLECTION, 6},
    };
    for (const Case& c : kCases) {
      DistanceMode();
      IMC_msSetRefLevel(0.0);
      imc_SetDtfThreshold(IMC_SETUP_MEASURE, -30.0);
      imc_SetMeasurementType(IMC_SETUP_MEASURE, c.type);
      imc_SetDtfMeasMode(IMC_SETUP_MEASURE, c.dtfMode);
      imc_SetRange(IMC_SETUP_MEASURE, c.range);
      EXPECT_EQ(IMC_msSetDtfThreshold(-5.0), IMC_SET_OK) << c.type << " " << c.range;
      EXPECT_DOUBLE_EQ(IMC_fcGetDtfThreshold(), -30.0) << c.type << " " << c.range;
    }
  });
}

// A mode sets its unit and range in the distance to fault; in another type
// (a list of the distance to fault's menu left open when a PC changed the
// type) it changes nothing.
TEST_F(ImcServices, TheMeasModeSetsItsLevelOnlyInTheDistanceToFault) {
  Start([] {
    struct Case {
      std::int32_t type;
      std::int32_t mode;
      std::int32_t unit;  // after the mode
      std::int32_t range;
      std::int32_t storedMode;
    };
    constexpr Case kCases[] = {
        {MEASUREMENT_DTF, MEAS_MODE_DTF, UNIT_DB, 1, MEAS_MODE_DTF},
        {MEASUREMENT_DTF, MEAS_MODE_REFLECTION, UNIT_DB, 1, MEAS_MODE_REFLECTION},
        {MEASUREMENT_DTF, MEAS_MODE_SPECTRUM, UNIT_DBM, 0, MEAS_MODE_SPECTRUM},
        {MEASUREMENT_SPA, MEAS_MODE_DTF, UNIT_DBMV, 2, MEAS_MODE_SPECTRUM},
        {MEASUREMENT_SPA, MEAS_MODE_REFLECTION, UNIT_DBMV, 2, MEAS_MODE_SPECTRUM},
        {MEASUREMENT_CHP, MEAS_MODE_DTF, UNIT_DBMV, 2, MEAS_MODE_SPECTRUM},
        {MEASUREMENT_TDA, MEAS_MODE_REFLECTION, UNIT_DBMV, 2, MEAS_MODE_SPECTRUM},
        {MEASUREMENT_TRG, MEAS_MODE_SPECTRUM, UNIT_DBMV, 2, MEAS_MODE_SPECTRUM},
    };
    for (const Case& c : kCases) {
      IMC_SetDefaultSetup();
      imc_SetMeasurementType(IMC_SETUP_MEASURE, c.type);
      imc_SetDtfMeasMode(IMC_SETUP_MEASURE, MEAS_MODE_SPECTRUM);
      imc_SetUnit(IMC_SETUP_MEASURE, UNIT_DBMV);
      imc_SetRange(IMC_SETUP_MEASURE, 2);
      EXPECT_EQ(IMC_msSetDtfMeasMode(c.mode), IMC_SET_OK);
      EXPECT_EQ(imc_GetUnit(IMC_SETUP_MEASURE), c.unit) << c.type << " " << c.mode;
      EXPECT_EQ(imc_GetRange(IMC_SETUP_MEASURE), c.range) << c.type << " " << c.mode;
      EXPECT_EQ(imc_GetDtfMeasMode(IMC_SETUP_MEASURE), c.storedMode) << c.type << " " << c.mode;
    }
  });
}

TEST_F(ImcServices, TheCableLengthSetsTheSpanAroundTheCentre) {
  Start([] {
    struct Case {
      double asked;
      double stored;
      IMC_SET_STATUS status;
    };
    constexpr Case kCases[] = {
        {2.0, 5.0, IMC_SET_MIN_REACHED},
        {5.0, 5.0, IMC_SET_OK},
        {20.4, 20.0, IMC_SET_OK},
        {1000.0, 1000.0, IMC_SET_OK},
        {1500.0, 1000.0, IMC_SET_MAX_REACHED},
    };
    for (const Case& c : kCases) {
      DistanceMode();
      EXPECT_EQ(IMC_msSetCableLength(c.asked), c.status) << c.asked;
      EXPECT_DOUBLE_EQ(IMC_fcGetCableLength(), c.stored) << c.asked;
      EXPECT_NEAR(IMC_msGetCenterFreq(), 1.5e9, 10.0) << c.asked;
    }
    DistanceMode();
    IMC_msSetCableLength(20.0);
    EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 663581540.0);
    // A span that does not fit below the centre moves the window up.
    IMC_msSetCableLength(100.0);
    IMC_msSetCenterFreq(100e6);
    EXPECT_EQ(IMC_msSetCableLength(20.0), IMC_SET_CENTER_CHANGED);
    EXPECT_DOUBLE_EQ(IMC_fcGetStartFreq(), IMC_DTF_FREQ_MIN);
  });
}

// The front end names "antenna", and "cable.bin" has no such cable: the
// ideal cable stands in for the length, the span and the centre rule.
TEST_F(ImcServices, AnUnknownCableNameMeasuresWithTheIdealCable) {
  Start([] {
    DistanceMode();
    IMC_msSetCableModel("antenna");
    EXPECT_EQ(IMC_msSetCableLength(20.0), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 663581540.0);
    EXPECT_EQ(IMC_msSetCenterFreq(1.4e9), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 663581540.0);
    // The name stays as written; the getter copies into the caller's room.
    char name[4];
    IMC_fcGetCableModel(name, sizeof name);
    EXPECT_STREQ(name, "ant");
    char whole[16];
    IMC_fcGetCableModel(whole, sizeof whole);
    EXPECT_STREQ(whole, "antenna");
  });
}

// Velocity factors 0.1 and 1: every length the setter admits gives a span
// the window above 10 MHz holds, and the span shows that length.
TEST_F(ImcServices, CableLengthsAtBothEndsOfTheVelocityRangeGiveSpansTheSweepCanSet) {
  Start([] {
    struct Case {
      double velocity;
      double asked;
      double stored;
      IMC_SET_STATUS status;
    };
    constexpr Case kCases[] = {
        {IMC_CABLE_VELOCITY_MIN, 0.0, 3.0, IMC_SET_MIN_REACHED},
        {IMC_CABLE_VELOCITY_MIN, 3.0, 3.0, IMC_SET_OK},
        {IMC_CABLE_VELOCITY_MIN, 1000.0, 1000.0, IMC_SET_OK},
        {IMC_CABLE_VELOCITY_MIN, 1e6, 1000.0, IMC_SET_MAX_REACHED},
        // The fastest cable needs 2.65 GHz for 5 m; 4 m would not fit.
        {IMC_CABLE_VELOCITY_MAX, 4.0, 5.0, IMC_SET_MIN_REACHED},
        {IMC_CABLE_VELOCITY_MAX, 5.0, 5.0, IMC_SET_OK},
        {IMC_CABLE_VELOCITY_MAX, 1000.0, 1000.0, IMC_SET_OK},
        {IMC_CABLE_VELOCITY_MAX, 1e6, 1000.0, IMC_SET_MAX_REACHED},
    };
    for (const Case& c : kCases) {
      const DTF_CABLE_SPEC spec = imc_test::Spec(c.velocity, 2);
      IMC_AddCable("END", "", imc_test::Time(1), &spec);
      DistanceMode();
      IMC_msSetCableModel("END");
      EXPECT_EQ(IMC_msSetCableLength(c.asked), c.status) << c.velocity << " " << c.asked;
      EXPECT_DOUBLE_EQ(IMC_fcGetCableLength(), c.stored) << c.velocity << " " << c.asked;
      const double span = IMC_msGetSpan();
      EXPECT_NEAR(span, MBB_dtfQuerySpan(c.stored, &spec), 10.0) << c.velocity << " " << c.asked;
      EXPECT_GE(span, IMC_SPAN_MIN);
      EXPECT_LE(span, IMC_FREQ_MAX - IMC_DTF_FREQ_MIN);
      EXPECT_GE(IMC_fcGetStartFreq(), IMC_DTF_FREQ_MIN);
      EXPECT_LE(IMC_fcGetStopFreq(), IMC_FREQ_MAX);
    }
  });
}

// A table entry made past the uploads' check, with a velocity no length
// can serve: the setter and the centre rule measure with the ideal cable
// instead of stopping.
TEST_F(ImcServices, ACableWhoseVelocityNoSpanCanServeMeasuresWithTheIdealCable) {
  Start([] {
    for (const double velocity : {1e-3, 1e15}) {
      const DTF_CABLE_SPEC spec = imc_test::Spec(velocity, 2);
      IMC_AddCable("ODD", "", imc_test::Time(1), &spec);
      DistanceMode();
      IMC_msSetCableModel("ODD");
      EXPECT_EQ(IMC_msSetCableLength(20.0), IMC_SET_OK) << velocity;
      EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 663581540.0) << velocity;
      EXPECT_EQ(IMC_msSetCenterFreq(1.4e9), IMC_SET_OK) << velocity;
      EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 663581540.0) << velocity;
    }
  });
}

TEST_F(ImcServices, MarkersKeepWithinTheirAxis) {
  Start([] {
    IMC_SetDefaultSetup();
    IMC_msSetCenterFreq(1.5e9);
    IMC_msSetSpan(1e6);
    EXPECT_EQ(IMC_msSetMarker1Position(4e9), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker1Position(), 3e9);
    EXPECT_EQ(IMC_msSetMarker2Position(4e9), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker2Position(), 1.5005e9);
    // Zero span, sweep time 1 s, delay 0.2 s.
    IMC_msSetSpan(0.0);
    imc_SetSweepTime(IMC_SETUP_MEASURE, 1.0);
    IMC_msSetTriggerDelay(0.2);
    EXPECT_EQ(IMC_msSetMarker2Position(0.1), IMC_SET_MIN_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker2Position(), 0.2);
    EXPECT_EQ(IMC_msSetMarker2Position(1.5), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker2Position(), 1.2);
    EXPECT_EQ(IMC_msSetMarker1Position(0.1), IMC_SET_OK);
    EXPECT_EQ(IMC_msSetMarker1Position(150.0), IMC_SET_OK);
    // A sweep of 853 s: both markers end at the 200 s a setup holds, also
    // marker 2's default place (0.8 of the sweep).
    imc_SetSweepTime(IMC_SETUP_MEASURE, 853.0);
    EXPECT_EQ(IMC_msSetMarker2Position(IMC_msGetDefaultMarker2Position()), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker2Position(), 200.0);
    EXPECT_EQ(IMC_msSetMarker1Position(300.0), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetMarker1Position(), 200.0);
    IMC_SETUP live{};
    IMC_GetMeasureSetup(&live);
    EXPECT_TRUE(IMC_IsSetupSound(&live));
    // The distance mode with a 20 m cable.
    DistanceMode();
    IMC_msSetCableLength(20.0);
    EXPECT_DOUBLE_EQ(IMC_msGetDefaultMarker1Position(), 10.0);
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker2IsActive(1);
    IMC_msSetMarker2Position(12.0);
    IMC_msSetMarker2ToNextPeak();
    EXPECT_DOUBLE_EQ(IMC_msGetMarker2Position(), 0.0);
  });
}

TEST_F(ImcServices, MarkerModesAndDemodulation) {
  Start([] {
    IMC_SetDefaultSetup();
    imc_SetNoiseIsActive(IMC_SETUP_MEASURE, 1);
    imc_test::Drain();
    IMC_msSetMarkerMode(MARKER_MODE_FREQ_COUNT);
    EXPECT_EQ(IMC_msGetMarkerMode(), MARKER_MODE_FREQ_COUNT);
    EXPECT_EQ(imc_GetNoiseIsActive(IMC_SETUP_MEASURE), 0);
    imc_test::Drain();
    IMC_msSetMarkerMode(MARKER_MODE_FREQ_COUNT);
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    IMC_msSetDemodType(DEMOD_AM);
    EXPECT_EQ(imc_GetDemodIsActive(IMC_SETUP_MEASURE), 1);
    IMC_msSetDemodType(DEMOD_OFF);
    EXPECT_EQ(imc_GetDemodIsActive(IMC_SETUP_MEASURE), 0);
    EXPECT_EQ(IMC_msSetDemodTime(0.01234), IMC_SET_MIN_REACHED);
    EXPECT_DOUBLE_EQ(IMC_fcGetDemodTime(), 0.1);
    EXPECT_EQ(IMC_msSetDemodTime(1.2344), IMC_SET_OK);
    EXPECT_DOUBLE_EQ(IMC_fcGetDemodTime(), 1.23);
    EXPECT_EQ(IMC_msSetVolume(-3), IMC_SET_MIN_REACHED);
    EXPECT_EQ(IMC_fcGetVolume(), 0);
    EXPECT_EQ(IMC_msSetVolume(120), IMC_SET_MAX_REACHED);
    EXPECT_EQ(IMC_fcGetVolume(), 100);
    // Marker 2 to the next peak needs both markers on the live setup.
    EXPECT_ASSERTION(IMC_msSetMarker2ToNextPeak(), "IMC_fcGetMarker1IsActive");
  });
}

TEST_F(ImcServices, StandardsLoadTheirSettingsAndUserComesBack) {
  Start([] {
    IMC_SetDefaultSetup();
    // The default setup keeps the standards: the user's, as at a first start.
    imc_SetChpStandard(IMC_SETUP_MEASURE, CHP_STANDARD_USER);
    imc_SetTdmaStandard(IMC_SETUP_MEASURE, TDMA_STANDARD_USER);
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_CHP);
    IMC_msSetCenterFreq(2e9);
    // The user's own set.
    imc_SetAutoRbwIsActive(IMC_SETUP_MEASURE, 0);
    imc_SetRbwIndex(IMC_SETUP_MEASURE, 1);
    imc_SetDetector(IMC_SETUP_MEASURE, DETECTOR_SAMPLE);
    IMC_msSetChannelBandwidth(200e3);
    IMC_msSetChannelPowerStandard(CHP_STANDARD_WCDMA);
    EXPECT_NEAR(IMC_msGetSpan(), 4.608e6, 1.0);
    EXPECT_NEAR(IMC_msGetCenterFreq(), 2e9, 10.0);
    EXPECT_DOUBLE_EQ(IMC_fcGetChannelBandwidth(), 3.84e6);
    EXPECT_EQ(IMC_msGetRbwIndex(), 3);
    IMC_msSetChannelPowerStandard(CHP_STANDARD_USER);
    EXPECT_EQ(IMC_msGetRbwIndex(), 1);
    EXPECT_EQ(IMC_fcGetDetector(), DETECTOR_SAMPLE);
    EXPECT_DOUBLE_EQ(IMC_fcGetChannelBandwidth(), 200e3);
    EXPECT_NEAR(IMC_msGetSpan(), 240e3, 1.0);

    // 1 kHz: the smallest span, and the bandwidth that belongs to it.
    EXPECT_EQ(IMC_msSetChannelBandwidth(1e3), IMC_SET_MIN_REACHED);
    EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 10e3);
    EXPECT_DOUBLE_EQ(IMC_fcGetChannelBandwidth(), 8330.0);

    // TDMA: the measurement time within 0.95 sweep times.
    imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_TDA);
    imc_SetSweepTime(IMC_SETUP_MEASURE, 0.001);
    EXPECT_EQ(IMC_msSetTdmaMeasTime(0.002), IMC_SET_MAX_REACHED);
    EXPECT_DOUBLE_EQ(IMC_fcGetTdmaMeasTime(), 0.00095);
    EXPECT_EQ(IMC_msSetTdmaMeasTime(1e-7), IMC_SET_MIN_REACHED);
    EXPECT_NEAR(IMC_fcGetTdmaMeasTime(), 4e-6, 1e-12);
    IMC_msSetTdmaMeasTime(0.0005);
    IMC_msSetTdmaStandard(TDMA_STANDARD_GSM);
    EXPECT_DOUBLE_EQ(IMC_fcGetTdmaMeasTime(), 0.00047);
    IMC_msSetTdmaStandard(TDMA_STANDARD_USER);
    EXPECT_DOUBLE_EQ(IMC_fcGetTdmaMeasTime(), 0.0005);
    EXPECT_ASSERTION(IMC_msSetTdmaStandard(7), "unknown standard type");
  });
}

// The accept of a pass that changed the model rebuilds a sweep that the
// core does not run.
const MMM_SAC_CALLS kQuietSweep = [] {
  MMM_SAC_CALLS calls = imc_test::kImmediateSweepList;
  calls.CreateSweep = [] { return SAC_HANDLE{0}; };
  calls.DestroySweep = [](SAC_HANDLE) {};
  calls.CheckSweep = [](SAC_HANDLE) {};
  calls.ClearSweepList = [] {};
  calls.AddSweepToList = [](SAC_HANDLE) {};
  calls.SetNrOfSweeps = [](std::uint8_t) {};
  calls.SetSweepListEndCallback = [](SAC_LIST_END_CALLBACK) {};
  calls.HoldSweep = [] {};
  calls.ContinueSweep = [] {};
  calls.SetAudioOutputEnable = [](std::uint8_t) {};
  calls.SetTraceResultCallback = [](SAC_HANDLE, SAC_TRACE_RESULT_CALLBACK) {};
  calls.SetFreqCountCallback = [](SAC_HANDLE, SAC_FREQ_COUNT_CALLBACK) {};
  calls.SetAudioSamplerCallback = [](SAC_HANDLE, SAC_AUDIO_CALLBACK) {};
  return calls;
}();

// Drives the channel-power part's level adjustment: the reports of one
// pass handed to it, as the mode's Apply routine does.
void AdjustPass() {
  ism_testing::DispatchReportsWithoutUpdate();
  imc_chpwApply();
  IMC_Notification(ISM_REPORT_SET{});
}

// The same for the TDMA part.
void TdmaAdjustPass() {
  ism_testing::DispatchReportsWithoutUpdate();
  imc_tdmaApply();
  IMC_Notification(ISM_REPORT_SET{});
}

// A trace object of the model whose highest point lies at `dbm` (none: no
// point holds a value).
DOB_HANDLE TraceWithMaximum(double dbm, bool none) {
  const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  IDH_ProducerLockDataObject(hTrace);
  DOB_TrcClearValues(hTrace);
  if (!none) DOB_TrcGetMaxValues(hTrace, 100)[0] = static_cast<LIB_LEVEL>(dbm * FACTOR_DB);
  IDH_ProducerUnlockDataObject(hTrace);
  MMM_SetTraceDob(hTrace);
  return hTrace;
}

TEST_F(ImcServices, LevelAdjustmentSetsTheReferenceLevelToThePeakAndGivesTheRestBack) {
  Start([] {
    struct Case {
      const char* name;
      bool start;
      bool abortFirst;
      bool noSignal;
      double refLevel;  // in dBmV after the READY
    };
    // dBmV is dBm + 46.99 (50 ohms).
    constexpr Case kCases[] = {
        {"START, READY", true, false, false, -33.0 + 46.99},
        {"READY without a signal", true, false, true, 20.0 + 46.99},
        {"ABORT, late READY", true, true, false, -40.0 + 46.99},
        {"ABORT without START", false, true, false, -40.0 + 46.99},
    };
    MMM_SetSacCalls(&kQuietSweep);
    for (const Case& c : kCases) {
      IMC_SetDefaultSetup();
      imc_SetUnit(IMC_SETUP_MEASURE, 1);
      imc_SetRefLevel(IMC_SETUP_MEASURE, -40.0 + 46.99);
      imc_SetRbwIndex(IMC_SETUP_MEASURE, 2);
      const DOB_HANDLE hTrace = TraceWithMaximum(-33.0, c.noSignal);
      imc_test::Drain();
      if (c.start) {
        IMC_msStartChannelPowerLevelAdjust();
        AdjustPass();
        EXPECT_EQ(imc_GetUnit(IMC_SETUP_MEASURE), 0) << c.name;
        EXPECT_EQ(IMC_msGetRbwIndex(), 6) << c.name;
        EXPECT_NEAR(IMC_msGetRefLevelExact(), 20.0, 1e-9) << c.name;
      }
      if (c.abortFirst) {
        IMC_msAbortChannelPowerLevelAdjust();
        AdjustPass();
      }
      imc_ChannelPowerLevelAdjustReady();
      AdjustPass();
      EXPECT_EQ(imc_GetUnit(IMC_SETUP_MEASURE), 1) << c.name;
      EXPECT_EQ(IMC_msGetRbwIndex(), 2) << c.name;
      EXPECT_NEAR(IMC_msGetRefLevelExact(), c.refLevel, 0.01) << c.name;
      MMM_SetTraceDob(nullptr);
      DOB_DestroyDataObject(hTrace);
    }
  });
}

// The TDMA part's adjustment sweeps 20 times as long, but never beyond
// what a sweep time may be (100 s in zero span, 1000 s over a span); the
// sweep time it saved comes back at READY.
TEST_F(ImcServices, TdmaLevelAdjustmentSweepsLongerWithinTheSweepTimeRange) {
  Start([] {
    struct Case {
      const char* name;
      double span;
      double sweepTime;
      double adjusting;  // the sweep time while the adjustment runs
    };
    constexpr Case kCases[] = {
        {"span, short", 1e6, 2.0, 40.0},
        {"span, long", 1e6, 778.0, 1000.0},
        {"zero span, short", 0.0, 0.5, 10.0},
        {"zero span, long", 0.0, 17.95, 100.0},
    };
    MMM_SetSacCalls(&kQuietSweep);
    for (const Case& c : kCases) {
      IMC_SetDefaultSetup();
      imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_TDA);
      imc_SetStartFreq(IMC_SETUP_MEASURE, 1e9);
      imc_SetStopFreq(IMC_SETUP_MEASURE, 1e9 + c.span);
      imc_SetAutoSweepTimeIsActive(IMC_SETUP_MEASURE, 0);
      imc_SetSweepTime(IMC_SETUP_MEASURE, c.sweepTime);
      const DOB_HANDLE hTrace = TraceWithMaximum(-33.0, false);
      imc_test::Drain();
      IMC_msStartTdmaLevelAdjust();
      TdmaAdjustPass();
      EXPECT_DOUBLE_EQ(IMC_msGetSweepTime(), c.adjusting) << c.name;
      IMC_SETUP live{};
      IMC_GetMeasureSetup(&live);
      EXPECT_TRUE(IMC_IsSetupSound(&live)) << c.name;
      imc_TdmaLevelAdjustReady();
      TdmaAdjustPass();
      EXPECT_DOUBLE_EQ(IMC_msGetSweepTime(), c.sweepTime) << c.name;
      MMM_SetTraceDob(nullptr);
      DOB_DestroyDataObject(hTrace);
    }
  });
}

// The adjustment saves the reference level in its unit; an offset or an
// RF input changed while it runs (a PC's PS) moves what that level is at
// the input, so an ABORT gives it back held within the reference level's
// limits (-80..20 dBm at the input), in both parts.
TEST_F(ImcServices, AnAbortedAdjustmentGivesTheLevelBackWithinItsLimits) {
  Start([] {
    struct Case {
      const char* name;
      bool tdma;
      double dbm;     // the level before the START, at the input
      std::int32_t inputBefore;
      double offset;  // set while the adjustment runs
      std::int32_t input;
      double given;   // the level after the ABORT, at the input
    };
    constexpr Case kCases[] = {
        {"top, offset down", false, 20.0, 0, -44.0, 0, 20.0},
        {"top, offset down, TDMA", true, 20.0, 0, -44.0, 0, 20.0},
        {"bottom, offset up", false, -80.0, 0, 44.0, 0, -80.0},
        {"top, 75 to 50 ohms, TDMA", true, 20.0, 1, 0.0, 0, 20.0},
        {"within, offset down", false, -60.0, 0, -10.0, 0, -50.0},
    };
    MMM_SetSacCalls(&kQuietSweep);
    for (const Case& c : kCases) {
      IMC_SetDefaultSetup();
      if (c.tdma) imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_TDA);
      imc_SetRfInput(IMC_SETUP_MEASURE, c.inputBefore);
      imc_SetRefLevel(IMC_SETUP_MEASURE, c.dbm);  // in dBm, no offset yet
      imc_SetUnit(IMC_SETUP_MEASURE, 1);
      const DOB_HANDLE hTrace = TraceWithMaximum(-33.0, false);
      imc_test::Drain();
      const auto pass = c.tdma ? TdmaAdjustPass : AdjustPass;
      c.tdma ? IMC_msStartTdmaLevelAdjust() : IMC_msStartChannelPowerLevelAdjust();
      pass();
      IMC_msSetRefOffset(c.offset);
      IMC_msSetRfInput(c.input);
      c.tdma ? IMC_msAbortTdmaLevelAdjust() : IMC_msAbortChannelPowerLevelAdjust();
      pass();
      IMC_SETUP live{};
      IMC_GetMeasureSetup(&live);
      EXPECT_EQ(live.Unit, 1) << c.name;
      EXPECT_NEAR(live.RefLevelDbm, c.given, 0.01) << c.name;
      EXPECT_TRUE(IMC_IsSetupSound(&live)) << c.name;
      MMM_SetTraceDob(nullptr);
      DOB_DestroyDataObject(hTrace);
    }
  });
}

}  // namespace
