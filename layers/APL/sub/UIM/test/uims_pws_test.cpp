// uims_pws_test.cpp - the power-sensor screen on the whole firmware with
// the simulated sensor: the frequency box's steps and entries, -> REF, the
// zeroing with and without CANCEL, a sensor error, and a reference box that
// outlives its unit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imc.h"
#include "ios_kbd.h"
#include "ios_uart.h"
#include "lib_unit.h"
#include "mbb_pwrs.h"
#include "uim_format.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_pws.h"

namespace {

using uim_testing::UiHarness;

// These numbers are compared with three fields of the current setup: kRefBox with EntryObject, the
// two zeroing boxes with MessageBox, and the last three with ShortMessage. They must stay equal to
// the handles the UI table gives these objects.
constexpr UIR_HANDLE kRefBox = 159;
constexpr UIR_HANDLE kZeroBox = 306;
constexpr UIR_HANDLE kZeroBusyBox = 307;
constexpr UIR_HANDLE kZeroOk = 452;
constexpr UIR_HANDLE kZeroError = 459;
constexpr UIR_HANDLE kSensorError = 460;

// MEAS -> POWER SENSOR (two rows below ANALYZER with the generator): bar
// 48, and the sensor has measured for a while.
void EnterPowerSensor(UiHarness& ui) {
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  // ASSERT_EQ returns only from this helper. If the bar is wrong, the 4 seconds below are skipped
  // but the calling test still runs on.
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_POWER_SENSOR);
  ui.Advance(4000);
}

// Polls in steps of 100 ms for at most 300 rounds, 30 s of virtual time. Running into that limit
// reports nothing, so callers check MessageBox themselves afterwards.
void WaitUntilClosed(UiHarness& ui, UIR_HANDLE hBox) {
  for (int i = 0; i < 300 && ui.CurrentSetup().MessageBox == hBox; ++i) ui.Advance(100);
  ui.Settle();
}

struct FreqCase {
  double before;
  const char* typed;  // "" for a step
  std::uint8_t key;
  double after;
};

TEST(UimsPowerSensor, TheFrequencyBoxStepsOnItsGridsAndScalesTypedNumbers) {
  // KEY_ENTER scales a typed number like GHz, so 2.5 gives 2.5e9, while KEY_UNIT2 makes it 2.5e6.
  // At 1 GHz the grid changes: LEFT goes down by 1 MHz, RIGHT up by 10 MHz. UP and DOWN go to the
  // next whole GHz, so 2.45e9 becomes 3e9 or 2e9 and not 3.45e9 or 1.45e9.
  constexpr FreqCase kCases[] = {
      {1e9, "2.5", KEY_UNIT2, 2.5e6},  {2e9, "2.5", KEY_ENTER, 2.5e9},
      {1e9, "250", KEY_UNIT3, 250e3},  {1e9, "8", KEY_UNIT1, 7e9},  // clamped
      {1e9, "", KEY_LEFT, 999e6},      {1e9, "", KEY_RIGHT, 1.01e9},
      {2.45e9, "", KEY_UP, 3e9},       {2.45e9, "", KEY_DOWN, 2e9},
  };
  UiHarness ui;
  for (const FreqCase& c : kCases) {
    double after = 0.0;
    ui.Call([&] {
      // Every row starts from its own frequency, so no row depends on the result of the one
      // before.
      IMC_msSetPowerSensorFreq(c.before);
      if (c.typed[0] == '\0') {
        UIM_EntryBox_PowerFreq_Rotary(c.key);
      } else {
        uimo_EntryBoxClearText();
        for (const char* p = c.typed; *p != '\0'; ++p) {
          const char ch = *p;
          // Digits go in as their character codes; only the decimal point has a key code of its
          // own.
          UIM_EntryBox_PowerFreq_Numeric(ch == '.' ? std::uint8_t{KEY_DOT}
                                                   : static_cast<std::uint8_t>(ch));
        }
        UIM_EntryBox_PowerFreq_Numeric(c.key);
      }
      after = IMC_fcGetPowerSensorFreq();
    });
    EXPECT_DOUBLE_EQ(after, c.after) << c.before << " " << c.typed << " key " << int(c.key);
  }
}

TEST(UimsPowerSensor, ToRefTakesTheReadingAsTheReferenceInDb) {
  UiHarness ui;
  EnterPowerSensor(ui);
  EXPECT_TRUE(ui.Find("Freq:").has_value());
  EXPECT_TRUE(ui.Find("Normal").has_value());  // Meas Time:
  EXPECT_TRUE(ui.Find("Power Sensor").has_value());
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, kRefBox);
  EXPECT_TRUE(ui.Find("REFERENCE:").has_value());
  EXPECT_TRUE(ui.Find("Ref:").has_value());  // the relative readout shows
  double reading = 0.0, reference = 0.0;
  std::int32_t unit = -1;
  // The reading is taken in the same round as the button press, so the test compares with the
  // value the button itself uses.
  ui.Call([&] {
    reading = MBB_pwrsGetBarLevel();
    UIM_Button_PowerToRef_Press();
    reference = IMC_fcGetPowerReference();
    unit = IMC_fcGetPowerUnit();
  });
  EXPECT_EQ(unit, UNIT_DB);
  EXPECT_LT(reading, 0.0);  // the simulated sensor reads about -10 dBm
  // The button rounds to a tenth: a reading of -10.04 would give -100.4, then -100, and a
  // reference of -10.0.
  EXPECT_NEAR(reference, std::round(reading * 10.0) / 10.0, 1e-9);
}

TEST(UimsPowerSensor, ToRefWithoutAReadingKeepsTheReference) {
  UiHarness ui;  // the spectrum runs: no power-sensor object
  // Starts at a value other than -3.5, so the check fails if the round below never writes it.
  double reference = 1.0;
  ui.Call([&] {
    IMC_msSetPowerReference(-3.5);
    UIM_Button_PowerToRef_Press();
    reference = IMC_fcGetPowerReference();
  });
  EXPECT_DOUBLE_EQ(reference, -3.5);
}

TEST(UimsPowerSensor, AZeroingEndsOkAndACancelledOneEndsInError) {
  UiHarness ui;
  EnterPowerSensor(ui);
  ui.Press(KEY_F3);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kZeroBox);
  EXPECT_TRUE(ui.Find("ZEROING POWER SENSOR").has_value());
  ui.Press(KEY_F1);  // CONTINUE
  EXPECT_EQ(ui.CurrentSetup().MessageBox, kZeroBusyBox);
  WaitUntilClosed(ui, kZeroBusyBox);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kZeroOk);
  EXPECT_TRUE(ui.Find("Power Sensor Zero OK").has_value());

  ui.Advance(1500);
  ui.Press(KEY_F3);
  // ENTER leads from the question to the busy box just as F1 did in the first run.
  ui.Press(KEY_ENTER);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kZeroBusyBox);
  // The busy box may stay open for a while after CANCEL, hence the wait before the result is
  // checked.
  ui.Press(KEY_CANCEL);
  WaitUntilClosed(ui, kZeroBusyBox);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kZeroError);
  EXPECT_TRUE(ui.Find("Power Sensor Zero Error").has_value());
}

TEST(UimsPowerSensor, ASensorErrorShowsItsNumber) {
  UiHarness ui;
  EnterPowerSensor(ui);
  // A frame with a tag the protocol does not know, as if the sensor sent it.
  ui.Call([] {
    for (int i = 0; i < 16; ++i) IOS_PutByteInReceiveBuffer(IOS_H_UART_1, i == 0 ? 'q' : 0);
  });
  for (int i = 0; i < 50 && ui.CurrentSetup().ShortMessage != kSensorError; ++i) ui.Advance(100);
  std::int32_t error = 0;
  // The number is read from the firmware, so the test asks only that it is not zero and that the
  // message shows the same one.
  ui.Call([&] { error = IMC_GetPowerSensorError(); });
  EXPECT_NE(error, 0);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kSensorError);
  EXPECT_TRUE(ui.Find("Power Sensor Error " + std::to_string(error)).has_value());
}

TEST(UimsPowerSensor, AReferenceBoxIgnoresKeysOnceTheUnitIsNoLongerDb) {
  UiHarness ui;
  EnterPowerSensor(ui);
  ui.Press(KEY_F4);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kRefBox);
  // The two start values differ, so the comparison at the end cannot pass on untouched variables.
  double before = 0.0, after = 1.0;
  ui.Call([&] {
    before = IMC_fcGetPowerReference();
    IMC_msSetPowerUnit(UNIT_DBM);  // as a remote command would
  });
  // Tries both ways into the box, a knob step and a typed number with ENTER; either one taking
  // effect would move the reference.
  ui.Knob(1);
  ui.Type("5");
  ui.Press(KEY_ENTER);
  EXPECT_TRUE(ui.Settle());
  ui.Call([&] { after = IMC_fcGetPowerReference(); });
  EXPECT_DOUBLE_EQ(after, before);
}

}  // namespace
