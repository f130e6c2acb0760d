// lib_itt.cpp - the test menu "LIB".
#include "itt.h"
#include "lib.h"
#include "sys_subs.h"

namespace {

// Lives outside the command, so the flags keep their state from one run of MAIN to the next.
std::uint8_t sMainOnceFlags = 0;

int lib_MainCommand() {
  // The lambda drops the CONTROL_TYPE that LIB_Calibrate returns.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      LIB_Init, LIB_Startup, LIB_Background, [](CONTROL_TYPE control) { LIB_Calibrate(control); },
      LIB_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// kLibMenu carries no item count; the all-null entry marks the end.
constexpr ITT_MENU_ITEM kLibItems[] = {
    {lib_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kLibMenu{kLibItems, "LIB", "Main Functions"};

}  // namespace

int LIB_RegisterTestMenu() { return ITT_AddMenu(&kLibMenu); }
