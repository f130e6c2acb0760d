// uims_tour_test.cpp - the measurement screens by keys on the virtual
// clock: a marker on the strongest carrier, the tracking generator with a
// transmission calibration, and the power sensor's reading as reference.
#include <gtest/gtest.h>

#include <cmath>

#include "imc.h"
#include "ios_kbd.h"
#include "lib_unit.h"
#include "mbb_pwrs.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

TEST(UimsTour, MarkerThenTrackingGeneratorCalibrationThenPowerSensorByKeys) {
  UiHarness ui;
  ui.Advance(2000);  // full span: the carriers around 1.5 GHz fill one point

  ui.Press(KEY_MKR);
  double marker = 0.0, start = 0.0, stop = 0.0;
  ui.Call([&] {
    marker = IMC_fcGetMarker1Position();
    start = IMC_fcGetStartFreq();
    stop = IMC_fcGetStopFreq();
  });
  // A point is 10 MHz wide here and the peak detector reads the largest
  // value across it, so the carriers (1499.625 to 1500.375 MHz) top the
  // points whose range holds them, at 1490 or 1500 MHz: the noise picks one.
  const double step = (stop - start) / 300.0;
  EXPECT_GE(marker, 1499.625e6 - step);
  EXPECT_LE(marker, 1500.375e6);
  EXPECT_TRUE(ui.Find("MARKER:").has_value());

  // MEAS, TRACKING GEN, TRANSM CAL, CONTINUE.
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  ui.Advance(1500);
  EXPECT_TRUE(ui.Find("Track Gen Uncal").has_value());
  ui.Press(KEY_F1);
  ui.Press(KEY_F1);
  for (int i = 0; i < 200 && ui.CurrentSetup().MessageBox != 0; ++i) ui.Advance(100);
  ui.Settle();
  EXPECT_TRUE(ui.Find("Transm. calibrated").has_value());
  EXPECT_TRUE(ui.Find("Transmission").has_value());

  // MEAS, POWER SENSOR, -> REF.
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  ui.Advance(4000);
  EXPECT_TRUE(ui.Find("Power Sensor").has_value());
  ui.Press(KEY_F4);
  std::int32_t unit = -1;
  double reference = 0.0, reading = 0.0;
  ui.Call([&] {
    unit = IMC_fcGetPowerUnit();
    reference = IMC_fcGetPowerReference();
    reading = MBB_pwrsGetBarLevel();
  });
  EXPECT_EQ(unit, UNIT_DB);
  EXPECT_NEAR(reference, reading, 1.0);  // the reading spreads a little between sweeps
  EXPECT_TRUE(ui.Find("Ref:").has_value());
}

}  // namespace
