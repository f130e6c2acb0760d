// uims_setup_gen_test.cpp - the SETUP bar and the setup menus on the whole
// firmware: the bar without a selection, the LANGUAGE menu and its
// continents, the printer items while a job runs, the PIN items and the
// setup print. The first case is the tour of the soft keys: the FREQ bar,
// its CENTER: box, and SETUP -> LOCAL SETTINGS -> LANGUAGE...
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dis.h"
#include "idc.h"
#include "ios_kbd.h"
#include "isc.h"
#include "pim.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"
#include "wim.h"

namespace {

using uim_testing::UiHarness;

constexpr const char* kLanguages[] = {"ENGLISH",    "FRENCH",   "GERMAN",  "SPANISH", "ITALIAN",
                                      "PORTUGUESE", "JAPANESE", "CHINESE", "KOREAN"};

// A line drawn on the soft-key bar (screen y 0..22).
bool OnBar(const UiHarness& ui, const char* pText) {
  const auto line = ui.Find(pText);
  return line.has_value() && line->y < 23;
}

// With KVX_UI_CAPTURE set, the screen's PNG capture is written there.
void WriteCapture(UiHarness& ui) {
  const char* pPath = std::getenv("KVX_UI_CAPTURE");
  if (pPath == nullptr) return;
  static std::vector<std::uint8_t> png(65535);
  static std::uint16_t size = 0;
  ui.Call([] { IDC_GetScreenPng(png.data(), static_cast<std::uint32_t>(png.size()), &size); });
  std::ofstream(pPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), size);
}

TEST(UimsSetup, FreqBarCenterBoxAndTheLanguageMenuOfTheSetupBar) {
  UiHarness ui;
  ui.Press(KEY_FREQ);
  for (const char* label : {"CENTER", "STEPSIZE", "START", "STOP"}) {
    EXPECT_TRUE(OnBar(ui, label)) << label;
  }
  // CENTER FREQ is the bar's default button: its box opens with the bar.
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 137);
  EXPECT_TRUE(ui.Find("CENTER:").has_value());

  // The SETUP bar opens without a selected button.
  ui.Press(KEY_SETUP);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_SETUP);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  ui.Press(KEY_F4);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 182);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 250);  // LANGUAGE..., the default item
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 185);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 89);     // LOCAL SETTINGS stays selected
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 252);  // ENGLISH, the active one
  for (const char* language : kLanguages) EXPECT_TRUE(ui.Find(language).has_value()) << language;
  EXPECT_TRUE(ui.Find("LANGUAGE").has_value());
  WriteCapture(ui);

  // A language chosen: the menu closes, the setup holds it.
  ui.Press(KEY_DOWN);  // ENGLISH is the top row
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 253);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ISC_GetLanguage(), LANGUAGE_FRENCH);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
}

TEST(UimsSetup, AContinentShowsOnlyItsLanguagesAndOtherDigitsDoNothing) {
  UiHarness ui;
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F4);
  ui.Press(KEY_ENTER);
  ui.Press('2');  // Asia
  EXPECT_EQ(ISC_GetContinent(), CONTINENT_ASIA);
  EXPECT_TRUE(ui.Find("JAPANESE").has_value());
  EXPECT_FALSE(ui.Find("GERMAN").has_value());
  EXPECT_TRUE(ui.Find("ENGLISH").has_value());  // always there
  ui.Press('0');                                // Europe
  EXPECT_EQ(ISC_GetContinent(), CONTINENT_EUROPE);
  EXPECT_TRUE(ui.Find("GERMAN").has_value());
  EXPECT_FALSE(ui.Find("KOREAN").has_value());
  for (const std::uint8_t digit : {'4', '5', '9'}) {
    ui.Press(digit);
    EXPECT_EQ(ISC_GetContinent(), CONTINENT_EUROPE);
  }
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 185);
}

TEST(UimsSetup, WhilePrintingThePrinterKeyAndItemsAreGreyAndCannotBeChosen) {
  UiHarness ui;
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F1);
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 219);  // DATE..., the default item
  ui.Press(KEY_DOWN);
  ui.Press(KEY_DOWN);
  ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 221);  // PRINTER BAUD...
  ui.Call([] { PIM_SignalPrinterBusy(); });
  for (const char* text : {"PRINTER BAUD...", "PRINTER TYPE...", "SETUP->"}) {
    const auto line = ui.Find(text);
    ASSERT_TRUE(line.has_value()) << text;
    EXPECT_EQ(line->grey, 1) << text;
  }
  EXPECT_EQ(ui.Find("DATE...")->grey, 0);
  // The highlight rests on the grey item; ENTER opens nothing.
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 221);
  ui.Press(KEY_ENTER);
  EXPECT_NE(ui.CurrentSetup().EntryObject, 176);
  ui.Press(KEY_F5);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 0);
  ui.Call([] { PIM_SignalPrinterIdle(); });
  EXPECT_EQ(ui.Find("SETUP->")->grey, 0);
}

TEST(UimsSetup, PincodeOnAndOffOpenTheirConfirmationKeepingGeneral) {
  UiHarness ui;
  const auto openPincodeMenu = [&ui] {
    ui.Press(KEY_SETUP);
    ui.Press(KEY_F1);
    for (int i = 0; i < 4; ++i) ui.Press(KEY_DOWN);
    ASSERT_EQ(ui.CurrentSetup().SelectedMenuItem, 236);  // PINCODE...
    ui.Press(KEY_ENTER);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, 178);
  };
  openPincodeMenu();
  // Protection off: PINCODE OFF is the active item and does nothing.
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 239);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  openPincodeMenu();
  ui.Press(KEY_DOWN);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 240);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 470);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 86);

  ui.Call([] { ISC_EnablePinProtection(); });
  openPincodeMenu();
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 240);  // PINCODE ON active now
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 0);
  openPincodeMenu();
  ui.Press(KEY_UP);
  ui.Press(KEY_ENTER);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, 468);
  EXPECT_EQ(ui.CurrentSetup().SelectedButton, 86);
}

// The planes' bit of pixel (x, image row r from the top), as the window
// manager lays them out: 30 bytes per column, the top rows in its last byte.
bool PlaneBit(const std::uint8_t* pPlane, int x, int r) {
  return (pPlane[x * 30 + 29 - r / 8] >> (r % 8)) & 1;
}

TEST(UimsSetup, SetupToPrinterPrintsTheScreenWithoutItsBarAndCleansUp) {
  UiHarness ui;
  ui.Call([] { ISC_SetPrinterType(PIM_PRINTER_POSTSCRIPT); });
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F5);
  ASSERT_TRUE(ui.Kernel().RunUntil([] { return ISC_IsPrinterBusy() == 0; }, 60000));
  ui.Settle();
  std::ifstream file(ui.Root() / "c" / "tmp" / "print.prt", std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  EXPECT_EQ(printed.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(printed.find("showpage"), std::string::npos);
  // No job or document left behind: all of them can be had again.
  static std::uint8_t hJob = 0;
  static std::uint8_t hDoc1 = 0;
  static std::uint8_t hDoc2 = 0;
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
  // The bar rows are white in both planes: the print cleared them.
  const auto barInk = [] {
    std::uint8_t* pBlack = nullptr;
    std::uint8_t* pGrey = nullptr;
    WIM_GetPrintPlanes(&pBlack, &pGrey);
    bool ink = false;
    for (int x = 0; x < 320; ++x) {
      for (int r = 217; r < 240; ++r) ink = ink || PlaneBit(pBlack, x, r) || PlaneBit(pGrey, x, r);
    }
    return ink;
  };
  EXPECT_FALSE(barInk());
  // Built anew from the screen, the planes carry the bar.
  ui.Call([] {
    std::uint8_t* pBlack = nullptr;
    std::uint8_t* pGrey = nullptr;
    IDC_GetScreenPrintPlanes(&pBlack, &pGrey);
  });
  EXPECT_TRUE(barInk());
}

}  // namespace
