// mis_itt.cpp - the test menu "MIS".
#include "mis.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

// Starts at zero and is passed by address to each run of the main command, so what
// ITT_RunMainCommand records here outlasts one call.
std::uint8_t sMainOnceFlags = 0;

int mis_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      MIS_Init,
      MIS_Startup,
      MIS_Background,
      [](CONTROL_TYPE control) { MIS_Calibrate(control); },
      MIS_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The all-null row ends the list, because kMenu passes no item count.
constexpr ITT_MENU_ITEM kItems[] = {
    {mis_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "MIS", "Main Functions"};

}  // namespace

int MIS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
