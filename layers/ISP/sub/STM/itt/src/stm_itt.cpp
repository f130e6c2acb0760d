// stm_itt.cpp - the test menu "STM".
#include "stm.h"
#include "isp_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int stm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      STM_Init,
      STM_Startup,
      STM_Background,
      [](CONTROL_TYPE control) { STM_Calibrate(control); },
      STM_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {stm_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "STM", "Main Functions"};

}  // namespace

int STM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
