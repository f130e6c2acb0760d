// mss_itt.cpp - the test menu "MSS".
#include "mss.h"
#include "isp_subs.h"
#include "itt.h"

namespace {

// Lives outside the command, so its bits last from one MAIN run to the next.
std::uint8_t sMainOnceFlags = 0;

int mss_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      MSS_Init,
      MSS_Startup,
      MSS_Background,
      [](CONTROL_TYPE control) { MSS_Calibrate(control); },
      MSS_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The menu carries no item count: new items go above the null row.
constexpr ITT_MENU_ITEM kItems[] = {
    {mss_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "MSS", "Main Functions"};

}  // namespace

// Only the address is passed; kMenu has static storage and outlives the call.
int MSS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
