// cti_itt.cpp - the test menu "CTI".
#include "cti.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int cti_MainCommand() {
  // The last two places are the calibrate and shutdown routines, which this sub does not have.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      CTI_Init,
      CTI_Startup,
      CTI_Background,
      nullptr,
      nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The null row ends the list, since the menu is given no item count.
constexpr ITT_MENU_ITEM kItems[] = {
    {cti_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "CTI", "Main Functions"};

}  // namespace

int CTI_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
