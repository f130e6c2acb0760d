// uims_sta_test.cpp - the status screen on the whole firmware: the row
// formatters from setup fields, the battery symbol, the six status pages as
// the table lays them out, the STATUS bar's EXIT and its page print.
//
// The live measurement type is 0 (no measurement), so that no measurement
// screen opens; a row's fields are set and its text read in one round, before
// any report of theirs is dispatched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bam.h"
#include "drv_battery.h"
#include "imc.h"
#include "imc_raw_setup_testing.h"
#include "ios_kbd.h"
#include "isc.h"
#include "isc_testing.h"
#include "pim.h"
#include "uim.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uims_page_testing.h"
#include "uims_sta.h"
#include "uir_symbols.h"
#include "uir_table.h"
#include "wim.h"

namespace {

using uim_testing::UiHarness;
namespace raw = imc_raw_testing;
using uims_page_testing::ExpectAlignedLabels;
using uims_page_testing::Labels;
using uims_page_testing::OpenPage;
using uims_page_testing::Row;
using uims_page_testing::Ys;
// The row tests write their fields into this setup. The page test uses IMC_SETUP_RECALL instead,
// because there each page needs a measurement type other than 0.
constexpr IMC_SETUP_INDEX kLive = IMC_SETUP_MEASURE;

// One formatter check: set prepares the fields, text is the exact string expected. A std::function
// holds both the plain lambdas and those that carry parameters.
struct RowCase {
  const char* name;
  std::function<void()> set;  // the fields, written raw into the live setup
  const char* text;
};

// Sets each case's fields and reads the row type's text in the same round,
// then puts the measurement type back to 0.
void ExpectTexts(UiHarness& ui, UIR_TEXT_FN text, const std::vector<RowCase>& cases) {
  // Texts are collected inside the round and compared after it, once the measurement type is back
  // at 0.
  std::vector<std::string> got;
  ui.Call([&] {
    for (const RowCase& c : cases) {
      // Cases run one after another on the same setup and nothing is undone between them, so each
      // must set every field its text depends on.
      c.set();
      char buffer[32];
      const std::size_t length = text(buffer, sizeof buffer);
      // The formatter must return the length of the text without its terminating zero.
      EXPECT_EQ(length, std::strlen(buffer)) << c.name;
      got.emplace_back(buffer);
    }
    // This has to happen before the round ends. A type left at, say, MEASUREMENT_TRG would open
    // that measurement's screen when the reports are dispatched.
    raw::SetMeasurementType(kLive, MEASUREMENT_NON);
  });
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].text) << cases[i].name;
}

UiHarness& NoMeasurement(UiHarness& ui) {
  ui.Call([] { raw::SetMeasurementType(kLive, MEASUREMENT_NON); });
  return ui;
}

// The setup is given a start and a stop, and the span row shows their difference: 1e9 - 5e3 to 1e9
// + 5e3 reads "10 kHz", and equal ends read "ZERO SPAN".
void Span(double start, double stop) {
  raw::SetStartFreq(kLive, start);
  raw::SetStopFreq(kLive, stop);
}

TEST(UimsStaRows, SpanSweepTimeTriggerAndRfInput) {
  UiHarness ui;
  NoMeasurement(ui);
  ExpectTexts(ui, uims_StaGetSpanText,
              {{"span 0", [] { Span(1e9, 1e9); }, "ZERO SPAN"},
               {"span 10 kHz", [] { Span(1e9 - 5e3, 1e9 + 5e3); }, "10 kHz"}});
  ExpectTexts(ui, uims_StaGetSweepTimeText,
              {{"999 s", [] { raw::SetSweepTime(kLive, 999.0); }, "999 s"},
               {"1000 s", [] { raw::SetSweepTime(kLive, 1000.0); }, "1000 s"},
               {"20 ms", [] { raw::SetSweepTime(kLive, 0.02); }, "20 ms"}});
  // Builds a setter for one trigger mode. Level and delay are filled in for every mode, so a "- -
  // -" in the tables below comes from the mode and not from an absent value.
  const auto mode = [](std::int32_t m) {
    return [m] {
      raw::SetTriggerMode(kLive, m);
      raw::SetTriggerLevel(kLive, 40);
      raw::SetTriggerDelay(kLive, 0.0015);
    };
  };
  // The level of 40 % counts only for the video trigger; the other three modes show dashes.
  ExpectTexts(ui, uims_StaGetTriggerLevelText,
              {{"free run", mode(TRIGGER_FREE_RUN), "- - -"},
               {"video", mode(TRIGGER_VIDEO), "40 %"},
               {"rise", mode(TRIGGER_EXTERN_RISE), "- - -"},
               {"fall", mode(TRIGGER_EXTERN_FALL), "- - -"}});
  // The delay of 0.0015 s shows as 1.5 ms in every mode but free run.
  ExpectTexts(ui, uims_StaGetTriggerDelayText,
              {{"free run", mode(TRIGGER_FREE_RUN), "- - -"},
               {"video", mode(TRIGGER_VIDEO), "1.5 ms"},
               {"rise", mode(TRIGGER_EXTERN_RISE), "1.5 ms"},
               {"fall", mode(TRIGGER_EXTERN_FALL), "1.5 ms"}});
  ExpectTexts(ui, uims_StaGetTriggerModeText,
              {{"free run", mode(TRIGGER_FREE_RUN), "Free Run"},
               {"video", mode(TRIGGER_VIDEO), "Video Trigger"},
               {"rise", mode(TRIGGER_EXTERN_RISE), "External Rise " UIR_SYM_RISING_EDGE},
               {"fall", mode(TRIGGER_EXTERN_FALL), "External Fall " UIR_SYM_FALLING_EDGE}});
  ExpectTexts(ui, uims_StaGetRfInputText,
              {{"50", [] { raw::SetRfInput(kLive, 0); }, "50 " UIR_SYM_OHM},
               {"75", [] { raw::SetRfInput(kLive, 1); }, "75 " UIR_SYM_OHM}});
}

TEST(UimsStaRows, PowerReferenceByUnitCableAndOffsets) {
  UiHarness ui;
  NoMeasurement(ui);
  // The reference is -10.5 whatever the unit, so only the unit decides between the number and the
  // dashes.
  const auto unit = [](std::int32_t u) {
    return [u] {
      raw::SetPowerUnit(kLive, u);
      raw::SetPowerReference(kLive, -10.5);
    };
  };
  ExpectTexts(ui, uims_StaGetPowerReferenceText,
              {{"dBm", unit(0), "- - -"}, {"W", unit(4), "- - -"}, {"dB", unit(5), "-10.5 dBm"}});
  ExpectTexts(ui, uims_StaGetCableText,
              {{"named", [] { raw::SetCableModel(kLive, "RG-58"); }, "RG-58"},
               {"empty", [] { raw::SetCableModel(kLive, ""); }, "- - -"}});
  // -3.25 is exact in binary and lies halfway between two tenths, so this case pins how a tie is
  // rounded: to -3.2, not to -3.3.
  ExpectTexts(ui, uims_StaGetRefOffsetText,
              {{"offset", [] { raw::SetRefOffset(kLive, -3.25); }, "-3.2 dB"}});
  ExpectTexts(ui, uims_StaGetPowerMeasTimeText,
              {{"short", [] { raw::SetPowerMeasTime(kLive, 0); }, "Short"},
               {"normal", [] { raw::SetPowerMeasTime(kLive, 1); }, "Normal"},
               {"long", [] { raw::SetPowerMeasTime(kLive, 2); }, "Long"}});
}

TEST(UimsStaRows, TheMeasurementRowForEveryTypeStandardAndCalibrationState) {
  UiHarness ui;
  NoMeasurement(ui);
  // The three-state choice needs both calibration fields, so each case sets both; otherwise the
  // state left by the case before would decide the text.
  const auto trg = [](std::int32_t transmission, std::int32_t reflection) {
    // The parameters are captured by value because the setter runs long after this builder has
    // returned.
    return [=] {
      raw::SetMeasurementType(kLive, MEASUREMENT_TRG);
      raw::SetTransmissionCalState(kLive, transmission);
      raw::SetReflectionCalState(kLive, reflection);
    };
  };
  const auto chp = [](std::int32_t standard) {
    return [=] {
      raw::SetMeasurementType(kLive, MEASUREMENT_CHP);
      raw::SetChpStandard(kLive, standard);
    };
  };
  const auto tdma = [](std::int32_t standard) {
    return [=] {
      raw::SetMeasurementType(kLive, MEASUREMENT_TDA);
      raw::SetTdmaStandard(kLive, standard);
    };
  };
  // The mode selects the wording and the calibration state adds "Cal" or "Uncal", except in
  // spectrum mode, where the text has no such ending.
  const auto dtf = [](std::int32_t mode, std::int32_t cal) {
    return [=] {
      raw::SetMeasurementType(kLive, MEASUREMENT_DTF);
      raw::SetDtfMeasMode(kLive, mode);
      raw::SetDtfCalState(kLive, cal);
    };
  };
  // A calibration whose settings have changed still counts as one: CAL_STATE_SETTINGS_CHANGED
  // gives "Transmission" and "DTF Reflection Cal", the same as a valid one would. Only
  // CAL_STATE_NONE leads to the "Uncal" texts.
  ExpectTexts(
      ui, uims_StaGetMeasurementText,
      {{"transmission calibrated", trg(CAL_STATE_VALID, CAL_STATE_NONE), "Transmission"},
       {"transmission changed", trg(CAL_STATE_SETTINGS_CHANGED, CAL_STATE_NONE), "Transmission"},
       {"reflection", trg(CAL_STATE_NONE, CAL_STATE_VALID), "Reflection"},
       {"uncalibrated", trg(CAL_STATE_NONE, CAL_STATE_NONE), "Tracking Gen Uncal"},
       {"power sensor", [] { raw::SetMeasurementType(kLive, MEASUREMENT_PWS); }, "Power Sensor"},
       {"chp user", chp(CHP_STANDARD_USER), "CHAN PWR USER"},
       {"chp wcdma", chp(CHP_STANDARD_WCDMA), "3GPP WCDMA"},
       {"chp cdmaOne", chp(CHP_STANDARD_CDMAONE), "cdmaOne"},
       {"chp cdma2000", chp(CHP_STANDARD_CDMA2000), "cdma2000 1x"},
       {"tdma user", tdma(TDMA_STANDARD_USER), "TDMA PWR USER"},
       {"tdma gsm", tdma(TDMA_STANDARD_GSM), "GSM / EDGE"},
       {"dtf cal", dtf(MEAS_MODE_DTF, CAL_STATE_VALID), "DTF Cal"},
       {"dtf uncal", dtf(MEAS_MODE_DTF, CAL_STATE_NONE), "DTF Uncal"},
       {"reflection cal", dtf(MEAS_MODE_REFLECTION, CAL_STATE_SETTINGS_CHANGED), "DTF Reflection Cal"},
       {"reflection uncal", dtf(MEAS_MODE_REFLECTION, CAL_STATE_NONE), "DTF Reflection Uncal"},
       {"spectrum", dtf(MEAS_MODE_SPECTRUM, CAL_STATE_NONE), "DTF Spectrum"}});
}

// The battery symbol at levels 1 to 5 (the battery manager's capacity, a
// full battery 12600000 mAs) and on external power, whatever the level.
TEST(UimsStaBattery, TheSymbolOfEachLevelAndOfExternalPower) {
  UiHarness ui;
  const auto* pVar = UIR_GetVar<UIR_TEXT_BOX_VAR>(494);
  // Reads the drawn text anew on every call, since the symbol changes during the test. The at()
  // calls throw if the window has no text.
  const auto shown = [&] { return ui.Texts().at(pVar->hWindow).lines.at(0).text; };
  const auto symbol = [](const char* pSymbol) {
    // The expected symbol goes through the harness's own decoder, so both sides of the comparison
    // are in the same form.
    return uim_testing::DecodeDrawnText(pSymbol, 1, nullptr);
  };
  EXPECT_EQ(shown(), symbol(UIR_SYM_EXTERNAL_POWER));
  ui.Call([] { DRV_BatteryStatus().externalPower = 0; });
  // The change at the driver reaches the instrument setup only after some running time. Until then
  // the external-power symbol would hide the battery levels.
  ASSERT_TRUE(ui.Kernel().RunUntil([] { return ISC_IsExternalPowerConnected() == 0; }, 10000));
  struct LevelCase {
    std::uint32_t percent;
    std::uint8_t level;
    const char* pSymbol;
  };
  // Each row gives a charge in percent, the level it must fall into and that level's symbol; the
  // percentages are samples within a level, not its limits.
  constexpr LevelCase kLevels[] = {{4, 1, UIR_SYM_BATTERY_1},
                                   {20, 2, UIR_SYM_BATTERY_2},
                                   {43, 3, UIR_SYM_BATTERY_3},
                                   {66, 4, UIR_SYM_BATTERY_4},
                                   {95, 5, UIR_SYM_BATTERY_5}};
  for (const LevelCase& c : kLevels) {
    static std::uint32_t sPercent;
    sPercent = c.percent;
    ui.Call([] {
      // One percent is 126000 mAs, so the row with 20 sets 2520000 mAs.
      BAM_SetCapacity(12'600'000u / 100u * sPercent);
      // Raised by hand in the same round, so that the level follows the new capacity at once.
      isc_testing::BatteryEvent(BAM_EVENT_CAPACITY_UPDATED);
    });
    // Checked ahead of the symbol, so a wrong level is told apart from a wrong drawing.
    ASSERT_EQ(ISC_GetBatteryLevel(), c.level) << c.percent;
    EXPECT_EQ(shown(), symbol(c.pSymbol)) << c.percent;
  }
  ui.Call([] { DRV_BatteryStatus().externalPower = 1; });
  ASSERT_TRUE(ui.Kernel().RunUntil([] { return ISC_IsExternalPowerConnected() == 1; }, 10000));
  ui.Settle();
  // The level is 5, yet the symbol checked next is the external-power one and not that of level 5.
  EXPECT_EQ(ISC_GetBatteryLevel(), 5);
  EXPECT_EQ(shown(), symbol(UIR_SYM_EXTERNAL_POWER));
}

// ---------------------------------------------------------------------------
// The pages

struct PageCase {
  UIR_HANDLE hPage;
  std::vector<std::string> labels;
  // ys[i] is the height of labels[i], counted from the bottom of the screen, so the values fall
  // down the page. Rows are 12 apart and a step of 24 is a blank row: on the first page 156 to 132
  // separates the RF input from the bandwidths.
  std::vector<std::int16_t> ys;
};

TEST(UimsStaPages, EveryStatusPageShowsItsRowsInPlaceWithAlignedLabels) {
  UiHarness ui;
  NoMeasurement(ui);
  const std::vector<PageCase> kPages = {
      {UIR_INFO_BOX_STATUS_SPA,
       {"Center Frequency", "Span", "Reference Level", "Reference Offset", "RF Input Reference",
        "Resolution Bandwidth", "Video Bandwidth", "Sweeptime", "Trigger Mode", "Trigger Level",
        "Trigger Delay", "Trace Mode", "Detector"},
       {204, 192, 180, 168, 156, 132, 120, 108, 84, 72, 60, 48, 36}},
      {UIR_INFO_BOX_STATUS_TRG,
       {"Measurement", "Center Frequency", "Span", "Reference", "Reference Offset",
        "RF Input Reference", "Resolution Bandwidth", "Video Bandwidth", "Sweeptime",
        "Trigger Mode", "Trigger Level", "Trigger Delay", "Trace Mode", "Detector"},
       {204, 180, 168, 156, 144, 132, 120, 108, 96, 84, 72, 60, 48, 36}},
      {UIR_INFO_BOX_STATUS_PS,
       {"Measurement", "Frequency", "Reference", "Reference Offset", "Measurement Time"},
       {204, 180, 168, 156, 144}},
      {UIR_INFO_BOX_STATUS_CHP,
       {"Measurement", "Center Frequency", "Channel Bandwidth", "Span", "Reference Level",
        "Reference Offset", "RF Input Reference", "Resolution Bandwidth", "Video Bandwidth",
        "Sweeptime", "Trigger Mode", "Trigger Delay", "Trace Mode", "Detector"},
       {204, 180, 168, 156, 144, 132, 120, 108, 96, 84, 72, 60, 48, 36}},
      {UIR_INFO_BOX_STATUS_TDMA,
       {"Measurement", "Center Frequency", "Measurement time", "Reference Level",
        "Reference Offset", "RF Input Reference", "Resolution Bandwidth", "Video Bandwidth",
        "Sweeptime", "Trigger Mode", "Trigger Delay", "Trace Mode", "Detector"},
       {204, 180, 168, 156, 144, 132, 120, 108, 96, 84, 72, 60, 48}},
      {UIR_INFO_BOX_STATUS_DTF,
       {"Measurement", "Cable", "Cable Length", "Center Frequency", "Span", "Reference",
        "Reference Offset", "RF Input Reference", "Resolution Bandwidth", "Video Bandwidth",
        "Sweeptime", "Trace Mode", "Detector"},
       {204, 180, 168, 156, 144, 132, 120, 108, 96, 84, 72, 60, 48}},
  };
  // Each page shows a setup of its own type (the measurement row asserts
  // on any other): the recalled setup, in focus with no dataset selected,
  // so that nothing but the page opens; its writes notify nothing.
  const std::map<UIR_HANDLE, std::int32_t> kTypes = {
      {UIR_INFO_BOX_STATUS_SPA, MEASUREMENT_SPA}, {UIR_INFO_BOX_STATUS_TRG, MEASUREMENT_TRG},
      {UIR_INFO_BOX_STATUS_PS, MEASUREMENT_PWS},  {UIR_INFO_BOX_STATUS_CHP, MEASUREMENT_CHP},
      {UIR_INFO_BOX_STATUS_TDMA, MEASUREMENT_TDA}, {UIR_INFO_BOX_STATUS_DTF, MEASUREMENT_DTF}};
  ui.Call([] {
    raw::SetDetector(IMC_SETUP_RECALL, DETECTOR_SAMPLE);
    raw::SetCableModel(IMC_SETUP_RECALL, "RG-213");
    // With the focus moved, the pages take their values from the recalled setup written just
    // above.
    IMC_SetFocus(IMC_SETUP_RECALL);
  });
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.hPage);
    static std::int32_t sType;
    // at() throws for a page without an entry, so a page added to kPages needs its type in kTypes
    // as well.
    sType = kTypes.at(page.hPage);
    // The type must be in place before the page opens, because the measurement row is formatted
    // while the page is drawn.
    ui.Call([] { raw::SetMeasurementType(IMC_SETUP_RECALL, sType); });
    const std::vector<Row> rows = OpenPage(ui, page.hPage);
    EXPECT_EQ(Labels(rows), page.labels);
    EXPECT_EQ(Ys(rows), page.ys);
    ExpectAlignedLabels(rows);
    static UIR_HANDLE sPage;
    sPage = page.hPage;
    // Closes the page and reports the change before the next pass, so that the rows read there
    // belong to the next page alone.
    ui.Call([] {
      UIM_CloseObject(sPage);
      ISM_Notify(UIM_GetSetupReport());
    });
  }
}

// ---------------------------------------------------------------------------
// The STATUS bar

TEST(UimsStaBar, StatusExitAndStatusAgain) {
  UiHarness ui;
  NoMeasurement(ui);
  // EXIT must lead back to whatever bar was shown before, so the bar is remembered here rather
  // than named.
  const UIR_HANDLE before = ui.CurrentSetup().SelectedButtonBar;
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, UIR_NULL_OBJECT);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  EXPECT_TRUE(ui.Find("EXIT").has_value());
  ui.Press(KEY_F3);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, before);
  EXPECT_FALSE(ui.Find("INSTRUMENT STATUS").has_value());
  ui.Press(KEY_STATUS);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_STATUS);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  // The page of no measurement: its title line's clock runs with no key.
  const auto* pPage = UIR_GetVar<UIR_INFO_BOX_VAR>(UIR_INFO_BOX_STATUS_NONE);
  // Stops the test here if the window is not drawn, since the at() below would throw.
  ASSERT_TRUE(ui.Texts().contains(pPage->hTimeWindow));
  const std::string time = ui.Texts().at(pPage->hTimeWindow).lines.at(0).text;
  // No key is pressed in these two seconds, so only the page's own refresh can change the time.
  ui.Advance(2000);
  ui.Settle();
  EXPECT_NE(ui.Texts().at(pPage->hTimeWindow).lines.at(0).text, time);
}

// Ink of the rendered page: the bounding box of its black pixels, in
// pixels of a 144 dpi rendering.
struct Ink {
  // The limits start inside out, so the first black pixel sets all four. A blank page leaves right
  // at -1, which the caller tests for.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Has Ghostscript render the file to a one-bit image beside it, then scans every pixel. The fixed
// A4 size and 144 dpi make the result convertible to centimetres.
Ink RenderedInk(const std::filesystem::path& file) {
  const std::filesystem::path out = file.parent_path() / "status.pbm";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r144 -sPAPERSIZE=a4 "
                              "-dFIXEDMEDIA -sOutputFile=" + out.string() + " " + file.string();
  // EXPECT and not ASSERT, as ASSERT can only be used in functions that return void.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream pbm(out, std::ios::binary);
  std::string magic, line;
  int width = 0, height = 0;
  std::getline(pbm, magic);
  while (pbm.peek() == '#') std::getline(pbm, line);
  pbm >> width >> height;
  // Exactly one whitespace byte separates the header from the pixels; left unread, it would shift
  // every row by a byte.
  pbm.get();
  EXPECT_EQ(magic, "P4");
  Ink ink;
  // Each row is padded to whole bytes: 1190 pixels take 149.
  const int stride = (width + 7) / 8;
  std::vector<char> row(static_cast<std::size_t>(stride));
  // A short read ends the loop, so a truncated image counts only its complete rows.
  for (int y = 0; y < height && pbm.read(row.data(), stride); ++y) {
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit and a set bit is black: x = 10 is byte 1 with mask
      // 0x20.
      if ((static_cast<std::uint8_t>(row[x / 8]) & (0x80 >> (x % 8))) == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

TEST(UimsStaBar, StatusToPrinterPrintsThePageWithoutItsBarAndCleansUp) {
  UiHarness ui;
  NoMeasurement(ui);
  ui.Call([] { ISC_SetPrinterType(PIM_PRINTER_POSTSCRIPT); });
  ui.Press(KEY_STATUS);
  // Looks the label up again on every call, because its grey state changes as the bar is redrawn.
  const auto key = [&ui] { return ui.Find("STATUS->"); };
  ASSERT_TRUE(key().has_value());
  EXPECT_EQ(key()->grey, 0);
  // While the printer is busy the key is grey and prints nothing.
  ui.Call([] { PIM_SignalPrinterBusy(); });
  EXPECT_NE(key()->grey, 0);
  // Pressed while the printer is busy. The check that no file exists comes before the next press,
  // so the file examined later can only stem from that second press.
  ui.Press(KEY_F5);
  ui.Call([] { PIM_SignalPrinterIdle(); });
  EXPECT_EQ(key()->grey, 0);
  const std::filesystem::path file = ui.Root() / "c" / "tmp" / "print.prt";
  EXPECT_FALSE(std::filesystem::exists(file));
  ui.Press(KEY_F5);
  // Waits for the end of the job, up to 120 s of virtual time. This relies on the key press having
  // made the printer busy already; otherwise the condition would hold at once.
  ASSERT_TRUE(ui.Kernel().RunUntil([] { return ISC_IsPrinterBusy() == 0; }, 120000));
  ui.Settle();
  EXPECT_EQ(key()->grey, 0);
  // No job or document left behind: all of them can be had again.
  static std::uint8_t hJob = 0;
  static std::uint8_t hDoc1 = 0;
  static std::uint8_t hDoc2 = 0;
  // The job and both documents are held together before they are given back, so one still kept by
  // the print would show up as a handle of 0.
  ui.Call([] {
    hJob = PIM_CreatePrintJob();
    hDoc1 = PIM_CreateDocument();
    hDoc2 = PIM_CreateDocument();
    PIM_DestroyPrintJob(hJob);
    PIM_DestroyDocument(hDoc1);
    PIM_DestroyDocument(hDoc2);
  });
  EXPECT_NE(hJob, 0);
  EXPECT_NE(hDoc1, 0);
  EXPECT_NE(hDoc2, 0);
  std::ifstream in(file, std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 matches only at the very start of the file. There is no point in
  // rendering anything else, hence ASSERT.
  ASSERT_EQ(printed.rfind("%!PS-Adobe-3.0", 0), 0u);
  // The page: at most 13 x 10 cm of ink, 144 dpi, with the screen's title
  // line at its top and, 23 of 240 screen rows, no soft-key labels below.
  const Ink ink = RenderedInk(file);
  // About 56.7 dots per cm, which allows at most 736 dots of width for 13 cm and 566 of height for
  // 10 cm.
  constexpr double kDotsPerCm = 144 / 2.54;
  // Guards the two size checks: without any ink the differences would be negative and pass.
  ASSERT_GE(ink.right, 0);
  EXPECT_LE(ink.right - ink.left + 1, 13 * kDotsPerCm);
  EXPECT_LE(ink.bottom - ink.top + 1, 10 * kDotsPerCm);
  std::printf("status print ink %d..%d x %d..%d\n", ink.left, ink.right, ink.top, ink.bottom);
  // The printed planes hold no ink in the soft-key band (image rows 217 to
  // 239; 30 bytes per column, the top rows in its last byte).
  std::uint8_t* pBlack = nullptr;
  std::uint8_t* pGrey = nullptr;
  WIM_GetPrintPlanes(&pBlack, &pGrey);
  const auto bit = [](const std::uint8_t* pPlane, int x, int r) {
    // For x = 0 and r = 217 this is byte 2, bit 1: 217 / 8 is 27, 29 - 27 is 2, and the remainder
    // is 1.
    return (pPlane[x * 30 + 29 - r / 8] >> (r % 8)) & 1;
  };
  bool bandInk = false;
  bool pageInk = false;
  for (int x = 0; x < 320; ++x) {
    for (int r = 0; r < 240; ++r) {
      // Ink in either plane counts, so a grey remainder of the bar is found as well as a black
      // one.
      const bool inked = bit(pBlack, x, r) || bit(pGrey, x, r);
      (r >= 217 ? bandInk : pageInk) |= inked;
    }
  }
  EXPECT_FALSE(bandInk);
  // Shows that the planes still hold the page, without which the empty band would prove nothing.
  EXPECT_TRUE(pageInk);
}

}  // namespace
