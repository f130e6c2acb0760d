// uims_setup_test.cpp - the setup screen on the whole firmware: the
// "INSTRUMENT SETUP" page, the contrast entry box, the date and time boxes
// and the factory defaults, reached by keys as a user does.
//
// The live measurement type is 0 (no measurement), so that no measurement
// screen opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apl.h"
#include "drv_cham.h"
#include "drv_misc.h"
#include "idc.h"
#include "imc.h"
#include "imc_raw_setup_testing.h"
#include "ios_kbd.h"
#include "isc.h"
#include "uim.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_page_testing.h"
#include "uir_table.h"

namespace {

using uim_testing::UiHarness;
using uims_page_testing::ExpectAlignedLabels;
using uims_page_testing::Labels;
using uims_page_testing::OpenPage;
using uims_page_testing::Row;
using uims_page_testing::Ys;

constexpr UIR_HANDLE kContrastBox = 153;
constexpr UIR_HANDLE kDateBox = 474;
constexpr UIR_HANDLE kFactoryBox = 295;
constexpr UIR_HANDLE kContrastItem = 242;
constexpr UIR_HANDLE kDateItem = 219;
constexpr UIR_HANDLE kFactoryItem = 223;
constexpr UIR_HANDLE kOutOfRange = 446;
constexpr UIR_HANDLE kMinimumReached = 444;
constexpr UIR_HANDLE kMaximumReached = 445;

void NoMeasurement(UiHarness& ui) {
  ui.Call([] { imc_raw_testing::SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_NON); });
}

// SETUP, the soft key of the menu, DOWN to the item, ENTER.
void Choose(UiHarness& ui, std::uint8_t softKey, UIR_HANDLE hItem) {
  if (ui.CurrentSetup().SelectedButtonBar != UIR_BAR_SETUP) ui.Press(KEY_SETUP);
  ui.Press(softKey);
  for (int i = 0; i < 12 && ui.CurrentSetup().SelectedMenuItem != hItem; ++i) ui.Press(KEY_DOWN);
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, hItem);
  ui.Press(KEY_ENTER);
}

TEST(UimsSetupPage, TheSetupPageShowsItsLinesInPlaceWithAlignedLabels) {
  UiHarness ui;
  NoMeasurement(ui);
  ui.Call([] {
    ISC_SetPrinterType(3);
    ISC_SetPowerDown(1);
    IDC_SetContrast(42);
    IDC_SetBacklight(3);
    ISC_SetDateFormat(1);
  });
  const std::vector<Row> rows = OpenPage(ui, UIR_INFO_BOX_SETUP);
  EXPECT_EQ(Labels(rows),
            (std::vector<std::string>{"Model Number", "Serial Number", "Software Version",
                                      "Calibration Date", "Printer Baudrate", "Printer Type",
                                      "Pincode Protection", "Display Contrast", "Backlight Level",
                                      "Auto Power Down", "Language", "Date Format"}));
  EXPECT_EQ(Ys(rows), (std::vector<std::int16_t>{204, 192, 180, 168, 144, 132, 120, 96, 84, 72,
                                                  48, 36}));
  std::vector<std::string> values;
  for (const Row& row : rows) values.push_back(row.value);
  EXPECT_EQ(values[2], "X0.051");
  EXPECT_EQ(values[3], "Not calibrated!");
  EXPECT_EQ(values[4], std::to_string(ISC_GetPrinterBaudRate()));
  EXPECT_EQ(values[5], "Postscript");
  EXPECT_EQ(values[6], "Off");
  EXPECT_EQ(values[7], "42 %");
  EXPECT_EQ(values[8], "High");
  EXPECT_EQ(values[9], "5 minutes");
  EXPECT_EQ(values[10], "English");
  EXPECT_EQ(values[11], "mm/dd/yyyy");
  ExpectAlignedLabels(rows);
}

// The page of the SETUP key shows the firmware's version and an EEPROM
// without calibration.
TEST(UimsSetupPage, SetupShowsTheVersionAndAnUncalibratedInstrument) {
  UiHarness ui;
  NoMeasurement(ui);
  ui.Press(KEY_SETUP);
  EXPECT_TRUE(ui.Find("INSTRUMENT SETUP").has_value());
  EXPECT_TRUE(ui.Find("X0.051").has_value());
  EXPECT_TRUE(ui.Find("Not calibrated!").has_value());
}

struct ContrastStep {
  const char* keys;  // typed, then ENTER; or one arrow key
  std::uint8_t arrow;
  std::uint8_t start;  // the contrast before
  std::uint8_t contrast;
  UIR_HANDLE message;
};

TEST(UimsSetupContrast, TypedAndSteppedContrastIsClampedWithItsMessage) {
  UiHarness ui;
  NoMeasurement(ui);
  constexpr ContrastStep kSteps[] = {
      {"150", 0, 50, 100, kOutOfRange},
      {"0", 0, 50, 0, UIR_NULL_OBJECT},
      {"37", 0, 50, 37, UIR_NULL_OBJECT},
      {"", KEY_RIGHT, 100, 100, kMaximumReached},
      {"", KEY_DOWN, 5, 0, kMinimumReached},
      {"", KEY_UP, 50, 60, UIR_NULL_OBJECT},
      {"", KEY_LEFT, 50, 49, UIR_NULL_OBJECT},
  };
  for (const ContrastStep& step : kSteps) {
    SCOPED_TRACE(std::string(step.keys) + " " + std::to_string(step.arrow));
    static std::uint8_t sStart;
    sStart = step.start;
    ui.Call([] { IDC_SetContrast(static_cast<std::int8_t>(sStart)); });
    Choose(ui, KEY_F2, kContrastItem);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, kContrastBox);
    if (step.arrow != 0) {
      ui.Press(step.arrow);
    } else {
      ui.Type(step.keys);
      ui.Press(KEY_ENTER);
    }
    EXPECT_EQ(IDC_GetContrast(), step.contrast);
    EXPECT_EQ(ui.CurrentSetup().ShortMessage, step.message);
    // The value shown: the contrast, a blank and a percent sign.
    const auto* pVar = UIR_GetVar<UIR_ENTRY_BOX_VAR>(kContrastBox);
    EXPECT_EQ(ui.Texts().at(pVar->hValueWindow).lines.at(0).text,
              std::to_string(step.contrast) + " %");
    ui.Advance(1200);
    ui.Press(KEY_CANCEL);
    ui.Press(KEY_CANCEL);
  }
}

// A date the box hands over, as typed into its fields; the clock set
// through the system setup.
struct DateCase {
  const char* typed;  // dd/mm/yyyy
  std::uint32_t year;
  std::uint32_t month;
  std::uint32_t day;
  UIR_HANDLE message;
};

TEST(UimsSetupClock, TheDateBoxChecksTheMonthsLengthAndTheYearsLimits) {
  UiHarness ui;
  NoMeasurement(ui);
  ui.Call([] { ISC_SetDateFormat(0); });
  constexpr DateCase kCases[] = {
      {"31022000", 2000, 2, 29, kOutOfRange},
      {"31022100", 2100, 2, 28, kOutOfRange},
      {"29022004", 2004, 2, 29, UIR_NULL_OBJECT},
      {"15061999", 1999, 6, 15, UIR_NULL_OBJECT},
  };
  for (const DateCase& c : kCases) {
    SCOPED_TRACE(c.typed);
    ui.Call([] {
      ISC_SetYear(2050);
      ISC_SetMonth(1);
      ISC_SetDay(1);
    });
    Choose(ui, KEY_F1, kDateItem);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, kDateBox);
    ui.Type(c.typed);
    // ENTER ends the typing; the box hands the date over at its last field.
    for (int i = 0; i < 3 && ISC_GetYear() == 2050; ++i) ui.Press(KEY_ENTER);
    EXPECT_EQ(ISC_GetYear(), c.year);
    EXPECT_EQ(ISC_GetMonth(), c.month);
    EXPECT_EQ(ISC_GetDay(), c.day);
    EXPECT_EQ(ui.CurrentSetup().ShortMessage, c.message);
    ui.Advance(1200);
    ui.Press(KEY_CANCEL);
    ui.Press(KEY_CANCEL);
  }
  // From 29 February of a leap year to a year without one.
  ui.Call([] {
    ISC_SetYear(2004);
    ISC_SetMonth(2);
    ISC_SetDay(29);
  });
  Choose(ui, KEY_F1, kDateItem);
  ui.Type("15062003");
  for (int i = 0; i < 3 && ISC_GetYear() == 2004; ++i) ui.Press(KEY_ENTER);
  EXPECT_EQ(ISC_GetYear(), 2003u);
  EXPECT_EQ(ISC_GetMonth(), 6u);
  EXPECT_EQ(ISC_GetDay(), 15u);
  ui.Advance(1200);
  ui.Press(KEY_CANCEL);
  ui.Press(KEY_CANCEL);
  // The year stepped below 1995 with the arrows stays 1995.
  ui.Call([] {
    ISC_SetYear(1995);
    ISC_SetMonth(3);
    ISC_SetDay(10);
  });
  Choose(ui, KEY_F1, kDateItem);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kDateBox);
  ui.Press(KEY_ENTER);  // day, month, then the year field
  ui.Press(KEY_ENTER);
  ui.Press(KEY_LEFT);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kMinimumReached);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ISC_GetYear(), 1995u);
  EXPECT_EQ(ISC_GetMonth(), 3u);
  EXPECT_EQ(ISC_GetDay(), 10u);
}

TEST(UimsSetupFactory, EnterKeepsEverythingAndYesRestoresTheDefaults) {
  UiHarness ui;
  NoMeasurement(ui);
  ui.Call([] {
    IDC_SetContrast(13);
    ISC_SetPrinterType(0);
  });
  const std::uint8_t defaultContrast = [&ui] {
    static std::uint8_t sContrast;
    ui.Call([] {
      const std::uint8_t kept = IDC_GetContrast();
      IDC_LoadDefaults();
      sContrast = IDC_GetContrast();
      IDC_SetContrast(static_cast<std::int8_t>(kept));
    });
    return sContrast;
  }();
  ASSERT_NE(defaultContrast, 13);
  Choose(ui, KEY_F1, kFactoryItem);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kFactoryBox);
  EXPECT_TRUE(ui.Find("FACTORY DEFAULTS").has_value());
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
  EXPECT_EQ(IDC_GetContrast(), 13);
  EXPECT_EQ(ISC_GetPrinterType(), 0u);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SETUP);

  Choose(ui, KEY_F1, kFactoryItem);
  ASSERT_EQ(ui.CurrentSetup().MessageBox, kFactoryBox);
  ui.Press(KEY_F5);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
  EXPECT_EQ(IDC_GetContrast(), defaultContrast);
  EXPECT_EQ(ISC_GetPrinterType(), 1u);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
}

// ON lights the display at the stored backlight level and gives the keys
// to the user interface; OFF takes both away.
TEST(UimsPowerHooks, OnAndOffSwitchTheDisplayTheBacklightAndTheKeys) {
  UiHarness ui({.simulator = true, .afterStart = {}});
  ui.Call([] { IDC_SetBacklight(3); });
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ui.Settle();
  EXPECT_EQ(DRV_ChamGetDisplayEnable(), 1);
  EXPECT_EQ(DRV_GetBacklightMode(), 3u);
  ui.Call([] { imc_raw_testing::SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_NON); });
  ui.Press(KEY_SETUP);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SETUP);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_STANDBY));
  EXPECT_EQ(DRV_ChamGetDisplayEnable(), 0);
  EXPECT_EQ(DRV_GetBacklightMode(), 0u);
  EXPECT_EQ(UIM_GetMainState(), UIM_MAIN_STATE_OFF);
  // Keys reach no object while the instrument is off.
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.NewSetup().SelectedButtonBar, UIR_BAR_SETUP);
  ASSERT_TRUE(ui.PressOnOff(APL_STATE_ON));
  ui.Advance(600);
  ui.Settle();
  EXPECT_EQ(DRV_ChamGetDisplayEnable(), 1);
  EXPECT_EQ(DRV_GetBacklightMode(), 3u);
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
}

}  // namespace
