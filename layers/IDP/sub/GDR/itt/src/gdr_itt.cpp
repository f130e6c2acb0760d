// gdr_itt.cpp - the test menu "GDR": its phase and the LCD contrast.
#include "drv_misc.h"
#include "idb.h"
#include "idp_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int gdr_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{GDR_Init, nullptr, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// "SetContrast <percent>": read as a signed 8-bit number, written to the
// contrast channel as the unsigned byte it is.
int gdr_SetContrastCommand() {
  std::int8_t contrast = 0;
  if (ITT_GetParameter(ITT_PT_INT8, 1, &contrast) != 0) {
    ITT_OutputText("Error: Incorrect parameters or number of parameters");
    return 0;
  }
  const auto value = static_cast<std::uint8_t>(contrast);
  DRV_SetDacValue(DRV_DAC_LCD_CONTRAST, value);
  IDB_TRACE_LINE(0x5500, "Contrast set to %d%%", static_cast<int>(value));
  return 0;
}

constexpr ITT_MENU_ITEM kItems[] = {
    {gdr_MainCommand, "MAIN", "Main Functions"},
    {gdr_SetContrastCommand, "SetContrast", "SetContrast percentage"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "GDR", "Main Functions"};

}  // namespace

int GDR_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
