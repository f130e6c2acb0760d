// dob_itt.cpp - the test menu "DOB".
#include "itt.h"
#include "dob.h"
#include "sys_subs.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int dob_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      DOB_Init, DOB_Startup, DOB_Background, [](CONTROL_TYPE control) { DOB_Calibrate(control); },
      DOB_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kDobItems[] = {
    {dob_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kDobMenu{kDobItems, "DOB", "Main Functions"};

}  // namespace

int DOB_RegisterTestMenu() { return ITT_AddMenu(&kDobMenu); }
