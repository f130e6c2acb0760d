// drv_itt.cpp - the test menu "DRV".
#include "drv_main.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int drv_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      DRV_Init,
      DRV_Start,
      DRV_Background,
      [](CONTROL_TYPE control) { DRV_Calibrate(control); },
      DRV_Stop};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {drv_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "DRV", "Main Functions"};

}  // namespace

int DRV_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
