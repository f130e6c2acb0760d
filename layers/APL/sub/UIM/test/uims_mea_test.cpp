// uims_mea_test.cpp - the measurement select screen and the measurement
// title on the whole firmware: the MEASUREMENT menu with and without the
// tracking generator, the bars its items bring up, the title's text and
// sign over the settings, and its place on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drv_eeprom_testing.h"
#include "imc.h"
#include "imc_frequency.h"
#include "ios_kbd.h"
#include "uim_kinds_testing.h"
#include "uim_testing.h"
#include "uims_mea.h"
#include "uims_spn.h"

namespace {

using uim_testing::UiHarness;

constexpr UIR_HANDLE kMeasMenu = 161;
const std::vector<std::string> kItems = {"ANALYZER",      "TRACKING GEN", "POWER SENSOR",
                                         "CHANNEL POWER", "TDMA POWER",   "DISTANCE TO FAULT"};

uim_testing::HarnessOptions WithTrackingGen(bool available) {
  uim_testing::HarnessOptions options;
  options.afterStart = [available] { drv_testing::SetTgAvailable(available ? 1 : 0); };
  return options;
}

std::vector<std::string> ShownItems(const UiHarness& ui) {
  std::vector<std::string> shown;
  for (const std::string& item : kItems) {
    if (ui.Find(item).has_value()) shown.push_back(item);
  }
  return shown;
}

class MeasurementMenu : public testing::TestWithParam<bool> {};

TEST_P(MeasurementMenu, OffersTheTypesTheInstrumentHasAndBringsUpTheirBars) {
  const bool tg = GetParam();
  UiHarness ui(WithTrackingGen(tg));
  ui.Press(KEY_MEAS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_MEAS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 100);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, kMeasMenu);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 260);  // ANALYZER: the spectrum runs
  EXPECT_TRUE(ui.Find("MEASUREMENT").has_value());
  std::vector<std::string> expected = kItems;
  if (!tg) expected.erase(expected.begin() + 1);
  EXPECT_EQ(ShownItems(ui), expected);

  // The row below ANALYZER: its bar comes up at once.
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  std::int32_t type = 0;
  ui.Call([&] { type = IMC_fcGetMeasurementType(); });
  EXPECT_EQ(type, tg ? MEASUREMENT_TRG : MEASUREMENT_PWS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar,
            tg ? UIR_BAR_TRACKING_GEN : UIR_BAR_POWER_SENSOR);

  // MEAS again: the cursor on the active type; ANALYZER keeps bar 38.
  ui.Press(KEY_MEAS);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, tg ? 261 : 284);
  ui.Press(KEY_UP);
  ui.Press(KEY_ENTER);
  ui.Call([&] { type = IMC_fcGetMeasurementType(); });
  EXPECT_EQ(type, MEASUREMENT_SPA);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_MEAS);
}

INSTANTIATE_TEST_SUITE_P(TrackingGenerator, MeasurementMenu, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Present") : std::string("Absent");
                         });

// Channel power integrates over a frequency span: chosen on the panel from
// a zero-span spectrum, it sweeps the span of its standard around the
// centre, and its span bar offers no way back to zero span.
TEST(UimsMeasSelect, ChannelPowerChosenFromZeroSpanSweepsTheSpanOfItsStandard) {
  UiHarness ui;
  ui.Call([] { IMC_msSetCenterFreq(1.5e9); });
  ui.Press(KEY_SPAN);
  ui.Press(KEY_F3);  // ZERO SPAN
  double span = -1.0;
  ui.Call([&] { span = IMC_fcGetSpan(); });
  ASSERT_EQ(span, 0.0);
  ui.Press(KEY_MEAS);
  for (int row = 0; row < 3; ++row) ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);  // CHANNEL POWER
  ui.Settle();
  std::int32_t type = 0;
  double centre = 0.0;
  bool zeroSpanOffered = true;
  ui.Call([&] {
    type = IMC_fcGetMeasurementType();
    span = IMC_fcGetSpan();
    centre = IMC_fcGetCenterFreq();
    zeroSpanOffered = UIM_Button_ZeroSpan_IsEnabled();
  });
  EXPECT_EQ(type, MEASUREMENT_CHP);
  EXPECT_NEAR(span, 4.608e6, 10.0);
  EXPECT_NEAR(centre, 1.5e9, 10.0);
  EXPECT_FALSE(zeroSpanOffered);
}

TEST(UimsMeasSelect, AnalyzerIsTheActiveItemBeforeAnyMeasurement) {
  UiHarness ui;
  ui.Call([] {
    IMC_msSetMeasurementType(MEASUREMENT_NON);
    EXPECT_TRUE(UIM_MenuItem_Analyzer_IsActive());
    EXPECT_FALSE(UIM_MenuItem_TrackingGen_IsActive());
    IMC_msSetMeasurementType(MEASUREMENT_DTF);
    EXPECT_FALSE(UIM_MenuItem_Analyzer_IsActive());
    EXPECT_TRUE(UIM_MenuItem_DistanceToFault_IsActive());
  });
}

struct TitleCase {
  std::int32_t type;
  std::int32_t transmission;  // calibration states
  std::int32_t reflection;
  std::int32_t standard;      // channel-power or TDMA standard
  std::int32_t dtfMode;
  std::int32_t dtfCal;
  std::uint8_t deviates;      // indicator bit 4
  const char* text;
};

constexpr TitleCase kTitles[] = {
    {MEASUREMENT_TRG, 0, 2, 0, 0, 2, 0, "Transmission"},
    {MEASUREMENT_TRG, 1, 0, 0, 0, 2, 1, "Transmission"},
    {MEASUREMENT_TRG, 2, 0, 0, 0, 2, 0, "Reflection"},
    {MEASUREMENT_TRG, 2, 2, 0, 0, 2, 0, "Track Gen Uncal"},
    {MEASUREMENT_PWS, 2, 2, 0, 0, 2, 0, "Power Sensor"},
    {MEASUREMENT_CHP, 2, 2, 0, 0, 2, 0, "CHAN PWR USER"},
    {MEASUREMENT_CHP, 2, 2, 1, 0, 2, 1, "3GPP WCDMA"},
    {MEASUREMENT_CHP, 2, 2, 2, 0, 2, 0, "cdmaOne"},
    {MEASUREMENT_CHP, 2, 2, 3, 0, 2, 0, "cdma2000 1x"},
    {MEASUREMENT_TDA, 2, 2, 0, 0, 2, 0, "TDMA PWR USER"},
    {MEASUREMENT_TDA, 2, 2, 1, 0, 2, 1, "GSM / EDGE"},
    {MEASUREMENT_DTF, 2, 2, 0, 0, 2, 0, "DTF Uncal"},
    {MEASUREMENT_DTF, 2, 2, 0, 0, 0, 1, "DTF Cal"},
    {MEASUREMENT_DTF, 2, 2, 0, 1, 2, 0, "DTF Refl. Uncal"},
    {MEASUREMENT_DTF, 2, 2, 0, 1, 1, 0, "DTF Refl. Cal"},
    {MEASUREMENT_DTF, 2, 2, 0, 2, 2, 0, "DTF Spectrum"},
};

TEST(UimsMeasTitle, NamesTheModeItsStandardOrCalibrationAndMarksADeviation) {
  UiHarness ui;
  for (const TitleCase& c : kTitles) {
    char text[30] = "";
    char sign[3] = "";
    ui.Call([&] {
      IMC_msSetMeasurementType(c.type);
      if (c.type == MEASUREMENT_CHP) IMC_msSetChannelPowerStandard(c.standard);
      if (c.type == MEASUREMENT_TDA) IMC_msSetTdmaStandard(c.standard);
      if (c.type == MEASUREMENT_DTF) IMC_msSetDtfMeasMode(c.dtfMode);
      IMC_msSetTransmissionCalState(c.transmission);
      IMC_msSetReflectionCalState(c.reflection);
      IMC_msSetDtfCalState(c.dtfCal);
      IMC_msSetDeviatesFromStandard(c.deviates);
      UIM_TextBox_Title_GetText(text, sizeof text);
      UIM_TextBox_Title_GetSign(sign, sizeof sign);
    });
    EXPECT_STREQ(text, c.text) << c.type;
    EXPECT_STREQ(sign, c.deviates ? "\x91\x96" : "\x95") << c.text;
  }
}

TEST(UimsMeasTitle, StandsLowerInTheTrackingGeneratorThanInThePowerSensor) {
  UiHarness ui;
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);  // TRACKING GEN
  const auto* pTitle = uim_kinds_testing::WindowWith(ui, "Track Gen Uncal");
  ASSERT_NE(pTitle, nullptr);
  EXPECT_EQ(pTitle->rect.y1, 190);
  EXPECT_EQ(pTitle->rect.x2, 319);  // ends at the right edge
  ui.Press(KEY_MEAS);
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);  // POWER SENSOR
  pTitle = uim_kinds_testing::WindowWith(ui, "Power Sensor");
  ASSERT_NE(pTitle, nullptr);
  EXPECT_EQ(pTitle->rect.y1, 213);
}

}  // namespace
