// idh_itt.cpp - the test menu "IDH".
#include "itt.h"
#include "idh.h"
#include "sys_subs.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int idh_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IDH_Init, IDH_Startup, IDH_Background, [](CONTROL_TYPE control) { IDH_Calibrate(control); },
      IDH_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kIdhItems[] = {
    {idh_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kIdhMenu{kIdhItems, "IDH", "Main Functions"};

}  // namespace

int IDH_RegisterTestMenu() { return ITT_AddMenu(&kIdhMenu); }
