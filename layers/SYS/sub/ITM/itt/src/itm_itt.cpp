// itm_itt.cpp - the test menu "ITM".
#include "itm.h"
#include "itt.h"
#include "sys_subs.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

// ITM has no calibrate and no shutdown routine: CALIBRATE only reads its
// control and SHUTDOWN does nothing.
int itm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{ITM_Init, ITM_Startup, ITM_Background, nullptr,
                                                nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItmItems[] = {
    {itm_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kItmMenu{kItmItems, "ITM", "Main Functions"};

}  // namespace

int ITM_RegisterTestMenu() { return ITT_AddMenu(&kItmMenu); }
