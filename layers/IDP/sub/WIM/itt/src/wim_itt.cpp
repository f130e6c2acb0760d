// wim_itt.cpp - the test menu "WIM".
#include "idp_subs.h"
#include "itt.h"

namespace {

// Outlives each run of the command, so flags stored through the pointer persist into the next.
std::uint8_t sMainOnceFlags = 0;

int wim_MainCommand() {
  // The lambda drops the control value WIM_Calibrate returns.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      WIM_Init, WIM_Startup, WIM_Background, [](CONTROL_TYPE control) { WIM_Calibrate(control); },
      WIM_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The all-null entry ends the list, since kMenu passes no item count.
constexpr ITT_MENU_ITEM kItems[] = {
    {wim_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "WIM", "Main Functions"};

}  // namespace

int WIM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
