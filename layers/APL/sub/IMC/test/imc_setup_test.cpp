// imc_setup_test.cpp - the setup record: its coding, the raw accessors and
// who they notify, the focus, the reference level's limits and the setup
// check.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "imc_boot_testing.h"
#include "imc_codec_local.h"
#include "lib_unit.h"
#include "mbb_dtf.h"

namespace {

using imc_test::Notified;

// Tests the setup record from its byte coding up to the rules that decide whether a setup is
// accepted. The coding test marks the padding with 0xEE, reads single fields back at fixed
// offsets, then compares whole records, which also covers the fields not read singly. The fixture
// tests write to the measure, recall and restore setups and look at the reports raised: writes to
// the measure setup notify, while the other two are filled silently until a take or restore brings
// the restore setup into the live one. Reports have to be dispatched before they are queried, and
// leftovers drained first where they could be mistaken for new ones. The last part runs one table
// of altered default setups through two checks of different strictness.
TEST(ImcSetupRecord, CodingWritesEveryFieldAtItsOffsetAndPaddingAsZero) {
  IMC_SETUP setup = IMC_MakeDefaultSetup();
  // With a visible pattern in the source, a coder that copied the padding would fail the check of
  // byte 49 below.
  std::memset(setup.Pad49, 0xEE, sizeof(setup.Pad49));  // what memory may hold
  setup.RbwIndex = 3;
  std::array<std::uint8_t, DATASET_SETUP_SIZE> bytes{};
  imc_EncodeSetup(setup, imc_Writer(bytes.data(), DATASET_SETUP_SIZE));
  const imc_Reader in(bytes.data(), DATASET_SETUP_SIZE);
  EXPECT_EQ(in.Get<std::int32_t>(0), MEASUREMENT_SPA);
  EXPECT_EQ(in.Get<double>(20), 3e9);
  EXPECT_EQ(in.Get<std::uint8_t>(48), 1);
  EXPECT_EQ(in.Get<std::uint8_t>(49), 0);
  EXPECT_EQ(in.Get<double>(52), 0.1);
  EXPECT_EQ(in.Get<std::int32_t>(76), 3);
  EXPECT_EQ(in.Get<double>(92), -20.0);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 232), "<none>");
  EXPECT_EQ(in.Get<double>(276), 2e9);
  EXPECT_EQ(in.Get<std::int32_t>(304), POWER_MEAS_TIME_NORMAL);
  const IMC_SETUP decoded = imc_DecodeSetup(in);
  EXPECT_EQ(decoded.Pad49[0], 0);
  // The source still holds 0xEE here while the decoded record holds zeros, so the three bytes are
  // cleared before the raw comparison.
  setup.Pad49[0] = setup.Pad49[1] = setup.Pad49[2] = 0;
  EXPECT_EQ(std::memcmp(&decoded, &setup, sizeof(setup)), 0);
}

class ImcSetup : public imc_test::ImcBoot {};

TEST_F(ImcSetup, OnlyWritesToTheLiveSetupNotifyAlsoWhenUnchanged) {
  Start([] {
    imc_SetStartFreq(IMC_SETUP_RECALL, 5e6);
    imc_SetStartFreq(IMC_SETUP_RESTORE, 5e6);
    // Neither write may leave a report behind, as both went to setups that are not live.
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    imc_SetStartFreq(IMC_SETUP_MEASURE, 5e6);
    EXPECT_TRUE(Notified(IMC_REPORT_START_FREQ));
    // The same value again: the setter does not compare with what is stored, so a report is raised
    // for an unchanged field too.
    imc_SetStartFreq(IMC_SETUP_MEASURE, 5e6);
    EXPECT_TRUE(Notified(IMC_REPORT_START_FREQ));
    // The write to the recall setup was silent but not lost.
    EXPECT_EQ(imc_GetStartFreq(IMC_SETUP_RECALL), 5e6);
  });
}

TEST_F(ImcSetup, FieldsWithTwoReportsNotifyBoth) {
  Start([] {
    // The reference level is shown in the setup's unit, so a new unit changes its display as well,
    // and both reports are due. The RF input serves as the counter-check that unrelated reports
    // stay away.
    imc_SetUnit(IMC_SETUP_MEASURE, 1);
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_UNIT));
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_REF_LEVEL));
    EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_RF_INPUT));
    // The power offset raises the reference offset's report.
    imc_SetPowerOffset(IMC_SETUP_MEASURE, 1.0);
    EXPECT_TRUE(Notified(IMC_REPORT_REF_OFFSET));
    imc_SetCableModel(IMC_SETUP_MEASURE, "RG58");
    EXPECT_TRUE(Notified(IMC_REPORT_CABLE_MODEL));
    EXPECT_STREQ(imc_GetCableModel(IMC_SETUP_MEASURE), "RG58");
  });
}

TEST_F(ImcSetup, TheFocusSelectsWhichSetupGettersRead) {
  Start([] {
    imc_SetRbwIndex(IMC_SETUP_MEASURE, 2);
    imc_SetRbwIndex(IMC_SETUP_RECALL, 5);
    // Removes the report of the RBW write to the live setup before the focus is examined.
    imc_test::Drain();
    // The focus starts on the measure setup, so the getter gives 2. After the switch the same call
    // gives 5, while naming the measure setup directly still gives 2.
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_FOCUS), 2);
    IMC_SetFocus(IMC_SETUP_RECALL);
    EXPECT_TRUE(Notified(IMC_REPORT_FOCUS));
    EXPECT_EQ(IMC_GetFocus(), IMC_SETUP_RECALL);
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_FOCUS), 5);
    EXPECT_EQ(imc_GetRbwIndex(IMC_SETUP_MEASURE), 2);
    // The restore setup is only a staging place and cannot be given the focus.
    EXPECT_ASSERTION(IMC_SetFocus(IMC_SETUP_RESTORE),
                     "(st == IMC_SETUP_MEASURE) || (st == IMC_SETUP_RECALL)");
  });
}

TEST_F(ImcSetup, ASetupTakenInItsOwnTypeNotifiesOnlyTheFieldsThatDiffer) {
  Start([] {
    IMC_SETUP live = IMC_MakeDefaultSetup();
    // The live setup gets a valid calibration and instrument mode 1, and the incoming one gets
    // neither, so a take that copied these two fields would show up below.
    live.TransmissionCalState = CAL_STATE_VALID;
    live.InstrumentMode = 1;
    IMC_PutSetup(IMC_SETUP_MEASURE, &live);
    IMC_SETUP setup = live;
    setup.StopFreq = 2e9;
    setup.Detector = live.Detector;  // sent as it was
    setup.TransmissionCalState = CAL_STATE_NONE;
    setup.InstrumentMode = 0;
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
    // Putting the records raised no reports, so whatever is pending after this call comes from the
    // take itself.
    IMC_TakeRestoreSetup();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_STOP_FREQ));
    EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_MEASUREMENT_TYPE));
    EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_DETECTOR));
    EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_CAL_STATE));
    IMC_GetMeasureSetup(&live);
    // The unary plus hands the macro a copy of the value instead of a reference to the record's
    // field.
    EXPECT_DOUBLE_EQ(+live.StopFreq, 2e9);
    // The calibration is the instrument's: only its own coupling voids it.
    EXPECT_EQ(live.TransmissionCalState, CAL_STATE_VALID);
    EXPECT_EQ(live.InstrumentMode, 1);
    // Of another type: the type starts anew.
    setup.MeasurementType = MEASUREMENT_CHP;
    // The restore setup is filled again because the type was changed only in the local copy.
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
    IMC_TakeRestoreSetup();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_MEASUREMENT_TYPE));
    IMC_GetMeasureSetup(&live);
    EXPECT_EQ(live.MeasurementType, MEASUREMENT_CHP);
  });
}

// A setup that makes the measurement the distance to fault has its window
// at once, before the type's first pass: the span of the cable length above
// 10 MHz, from zero span and from a window reaching below 10 MHz; a centre
// set then keeps that span.
TEST_F(ImcSetup, ASetupTakenIntoTheDistanceToFaultHasTheWindowOfItsCableLength) {
  // One frequency window the live setup has before the type changes; equal ends mean zero span.
  struct Window {
    double start;
    double stop;
  };
  Start([] {
    for (const Window w : {Window{1e9, 1e9}, Window{0.0, 3e9}, Window{0.0, 0.0}}) {
      IMC_SETUP setup = IMC_MakeDefaultSetup();
      setup.StartFreq = w.start;
      setup.StopFreq = w.stop;
      // The live setup keeps the default type and only the restore copy becomes distance to fault,
      // so the take below really changes the type.
      IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
      setup.MeasurementType = MEASUREMENT_DTF;
      IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
      IMC_TakeRestoreSetup();
      // The expected span follows from the cable length and the ideal cable's data, not from the
      // window the setup came with, so all three windows must end at the same span.
      const double span = MBB_dtfQuerySpan(setup.CableLength, IMC_GetIdealCableSpec());
      EXPECT_NEAR(IMC_msGetSpan(), span, 10.0) << w.start << ".." << w.stop;
      EXPECT_GE(imc_GetStartFreq(IMC_SETUP_MEASURE), IMC_DTF_FREQ_MIN);
      // Moving the centre must shift both ends together; if the old window were still in force,
      // the span would differ here.
      IMC_msSetCenterFreq(1.2e9);
      EXPECT_NEAR(IMC_msGetSpan(), span, 10.0);
    }
  });
}

TEST_F(ImcSetup, WholeRecordsCopyWithoutNotificationAndTheRestoreAnnouncesTheType) {
  Start([] {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    setup.MeasurementType = MEASUREMENT_CHP;
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
    EXPECT_TRUE(ISM_IsPendingSetEmpty());
    // Unlike a take within the same type, which reports the fields that differ, this announces the
    // measurement type and leaves the start frequency unreported.
    IMC_RestoreSetup();
    ism_testing::DispatchReportsWithoutUpdate();
    EXPECT_TRUE(imc_IsReportPending(IMC_REPORT_MEASUREMENT_TYPE));
    EXPECT_FALSE(imc_IsReportPending(IMC_REPORT_START_FREQ));
    IMC_SETUP live{};
    IMC_GetMeasureSetup(&live);
    EXPECT_EQ(live.MeasurementType, MEASUREMENT_CHP);
    // A dataset of 311 bytes is one short of the 312 the record needs.
    EXPECT_ASSERTION(IMC_CheckSetupSize(311), "Increase the DATASET_SETUP_SIZE in imc_dtst to 312");
  });
}

TEST_F(ImcSetup, IndicatorSettersChangeOnlyTheirBit) {
  Start([] {
    // Starts with the sweep time bit alone. Two other bits are then set and the sweep time bit
    // cleared, which leaves 0x11; a setter that wrote the whole word would lose the earlier bits.
    imc_SetIndicatorFlags(IMC_SETUP_MEASURE, IMC_FLAG_SWEEP_TIME_NOT_COUPLED);
    imc_SetRbwNotCoupled(IMC_SETUP_MEASURE, 1);
    imc_SetDeviatesFromStandard(IMC_SETUP_MEASURE, 1);
    imc_SetSweepTimeNotCoupled(IMC_SETUP_MEASURE, 0);
    EXPECT_EQ(imc_GetIndicatorFlags(IMC_SETUP_MEASURE), 0x11);
    EXPECT_EQ(imc_GetRbwNotCoupled(IMC_SETUP_MEASURE), 1);
    EXPECT_EQ(imc_GetVbwNotCoupled(IMC_SETUP_MEASURE), 0);
    EXPECT_TRUE(Notified(IMC_REPORT_UNCAL_FLAGS));
  });
}

TEST_F(ImcSetup, TheReferenceLevelIsKeptInDbmAndShownInTheSetupsUnit) {
  Start([] {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
    // The lower limit itself is allowed; only values beyond it assert, as -80.5 does below.
    imc_SetRefLevel(IMC_SETUP_MEASURE, -80.0);
    EXPECT_EQ(imc_GetRefLevelDbm(IMC_SETUP_MEASURE), -80.0);
    EXPECT_TRUE(Notified(IMC_REPORT_REF_LEVEL));
    imc_SetUnit(IMC_SETUP_MEASURE, UNIT_DBMV);
    EXPECT_EQ(imc_GetRefLevelDbm(IMC_SETUP_MEASURE), -80.0);
    // In 50 ohms, 1 mW is about 223.6 mV, or 46.9897 dBmV, so -80 dBm is shown as about -33.01
    // dBmV. The stored dBm value does not move with the unit.
    EXPECT_NEAR(imc_GetRefLevel(IMC_SETUP_MEASURE), -80.0 + 46.9897, 1e-3);
    // Back to dBm, so that the two values below are plainly half a dB outside the limits of -80
    // and 20.
    imc_SetUnit(IMC_SETUP_MEASURE, UNIT_DBM);
    EXPECT_ASSERTION(imc_SetRefLevel(IMC_SETUP_MEASURE, -80.5),
                     "!APL_F64_IsSmaller(RefLevel, IMC_REF_LEVEL_DEFAULT_MIN)");
    EXPECT_ASSERTION(imc_SetRefLevel(IMC_SETUP_MEASURE, 20.5),
                     "!APL_F64_IsGreater(RefLevel, IMC_REF_LEVEL_DEFAULT_MAX)");
  });
}

// ---------------------------------------------------------------------------
// The setup check

struct CheckCase {
  // One change to the default setup with the verdict of both checks. The change is a plain
  // function pointer, so its lambda cannot capture anything. Leave sound at false for accepted
  // rows, whose soundness is implied, and for rows with a field outside its domain.
  const char* what;
  void (*change)(IMC_SETUP&);
  bool accepted;
  bool sound = false;  // refused, but every field in its domain (a file loads it)
};

// Rows often come in pairs around a limit: a span of 10 kHz passes and 5 kHz does not, a channel
// bandwidth of 8330 Hz passes and 1 kHz is merely sound. A marker at -1 counts as not placed and
// is accepted, while -5 is only sound. Rows marked sound but refused hold values that are valid
// singly and clash with each other or with the measurement type.
const CheckCase kCheckCases[] = {
    {"defaults", [](IMC_SETUP&) {}, true},
    {"zero span", [](IMC_SETUP& s) { s.StartFreq = s.StopFreq = 1e9; }, true},
    {"span of 10 kHz", [](IMC_SETUP& s) { s.StopFreq = 10000.0; }, true},
    {"reference level -80 dBm", [](IMC_SETUP& s) { s.RefLevelDbm = -80.0; }, true},
    {"markers not placed", [](IMC_SETUP& s) { s.Marker1Freq = -1.0; }, true},
    {"measurement type 7", [](IMC_SETUP& s) { s.MeasurementType = 7; }, false},
    {"RBW index 7", [](IMC_SETUP& s) { s.RbwIndex = 7; }, false},
    {"VBW index -1", [](IMC_SETUP& s) { s.VbwIndex = -1; }, false},
    {"sweep mode 1", [](IMC_SETUP& s) { s.SweepMode = 1; }, false},
    {"detector 0", [](IMC_SETUP& s) { s.Detector = 0; }, false},
    {"flag 2", [](IMC_SETUP& s) { s.AutoRbwIsActive = 2; }, false},
    {"indicator bit 5", [](IMC_SETUP& s) { s.IndicatorFlags = 0x20; }, false},
    {"power unit VSWR", [](IMC_SETUP& s) { s.PowerUnit = 6; }, false},
    {"stop above 3 GHz", [](IMC_SETUP& s) { s.StopFreq = 3.1e9; }, false},
    {"start above stop", [](IMC_SETUP& s) { s.StartFreq = 2e9, s.StopFreq = 1e9; }, false},
    {"span of 5 kHz", [](IMC_SETUP& s) { s.StopFreq = 5000.0; }, false},
    {"NaN start", [](IMC_SETUP& s) { s.StartFreq = std::nan(""); }, false},
    {"infinite sweep time", [](IMC_SETUP& s) { s.SweepTime = HUGE_VAL; }, false},
    {"reference level -80.5 dBm", [](IMC_SETUP& s) { s.RefLevelDbm = -80.5; }, false},
    {"trigger level 101", [](IMC_SETUP& s) { s.TriggerLevel = 101; }, false},
    {"demodulation time 0", [](IMC_SETUP& s) { s.DemodTime = 0.0; }, false},
    {"cable name unterminated", [](IMC_SETUP& s) { std::memset(s.CableModel, 'A', 16); }, false},
    {"marker 2 at a negative distance", [](IMC_SETUP& s) { s.Marker2Distance = -1.7e308; }, false,
     true},
    {"marker 1 at -5 Hz", [](IMC_SETUP& s) { s.Marker1Freq = -5.0; }, false, true},
    {"channel bandwidth of 1 kHz", [](IMC_SETUP& s) { s.ChannelBandwidth = 1000.0; }, false, true},
    {"channel bandwidth of the least span", [](IMC_SETUP& s) { s.ChannelBandwidth = 8330.0; },
     true},
    {"counter without marker 1", [](IMC_SETUP& s) { s.FreqCountIsActive = 1; }, false, true},
    {"noise marker and counter",
     [](IMC_SETUP& s) { s.Marker1IsActive = s.NoiseIsActive = s.FreqCountIsActive = 1; }, false, true},
    {"counter with marker 1", [](IMC_SETUP& s) { s.Marker1IsActive = s.FreqCountIsActive = 1; },
     true},
    {"counter and demodulation",
     [](IMC_SETUP& s) {
       // Marker 1 and a demodulation type are set as well, so that the refusal can only come from
       // running the counter and the demodulation together.
       s.Marker1IsActive = s.FreqCountIsActive = s.DemodIsActive = 1;
       s.DemodType = DEMOD_AM;
     },
     false, true},
    {"dBm in tracking generator", [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_TRG; }, false, true},
    {"dB in tracking generator",
     [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_TRG, s.Unit = UNIT_DB; }, true},
    {"range LIN", [](IMC_SETUP& s) { s.Range = 3; }, true},
    {"range 4", [](IMC_SETUP& s) { s.Range = 4; }, false, true},
    {"range 4 in dB", [](IMC_SETUP& s) { s.Range = 4, s.Unit = UNIT_DB; }, false, true},
    {"VSWR range in dBm", [](IMC_SETUP& s) { s.Range = 5; }, false, true},
    {"VSWR range in dBuV", [](IMC_SETUP& s) { s.Range = 6, s.Unit = UNIT_DBUV; }, false, true},
    {"VSWR range in dB in the tracking generator",
     [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_TRG, s.Range = 5, s.Unit = UNIT_DB; },
     true},
    {"VSWR range in dB in the spectrum", [](IMC_SETUP& s) { s.Range = 5, s.Unit = UNIT_DB; },
     false, true},
    {"dB in the spectrum", [](IMC_SETUP& s) { s.Unit = UNIT_DB; }, false, true},
    {"VSWR range in VSWR",
     [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_TRG, s.Range = 6, s.Unit = UNIT_VSWR; },
     false, true},
    {"VSWR range in W", [](IMC_SETUP& s) { s.Range = 5, s.Unit = UNIT_W; }, false, true},
    {"dBm in the distance display", [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_DTF; },
     false, true},
    {"VSWR range in the distance display",
     [](IMC_SETUP& s) { s.MeasurementType = MEASUREMENT_DTF, s.Range = 5, s.Unit = UNIT_DB; },
     false, true},
    {"VSWR range in the reflection display",
     [](IMC_SETUP& s) {
       // The same range and unit are refused in the distance display above; the reflection display
       // is what makes them valid.
       s.MeasurementType = MEASUREMENT_DTF, s.DtfMeasMode = MEAS_MODE_REFLECTION, s.Range = 5,
       s.Unit = UNIT_DB;
     },
     true},
    {"linear dBm in the distance to fault's spectrum display",
     [](IMC_SETUP& s) {
       // The unit stays at the default dBm, which the distance display refuses but the spectrum
       // display takes, here with the linear range.
       s.MeasurementType = MEASUREMENT_DTF, s.DtfMeasMode = MEAS_MODE_SPECTRUM, s.Range = 3;
     },
     true},

};

// What a stored file may hold: every field in its domain, whatever its
// type allows of it.
TEST(ImcSetupCheck, ASoundSetupIsOneWhoseFieldsLieInTheirDomains) {
  for (const CheckCase& c : kCheckCases) {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    c.change(setup);
    // Whatever can be run must also be sound, so an accepted row counts here without its sound
    // flag.
    EXPECT_EQ(IMC_IsSetupSound(&setup), c.accepted || c.sound) << c.what;
  }
  // A null pointer is answered with false, so callers need no test of their own.
  EXPECT_FALSE(IMC_IsSetupSound(nullptr));
}

// The stricter check over the same table: rows that are only sound must fail here, which keeps the
// two checks distinct.
TEST(ImcSetupCheck, AcceptsOnlySetupsTheInstrumentCanRun) {
  for (const CheckCase& c : kCheckCases) {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    c.change(setup);
    EXPECT_EQ(IMC_CheckSetup(&setup), c.accepted) << c.what;
  }
  EXPECT_FALSE(IMC_CheckSetup(nullptr));
}

}  // namespace
