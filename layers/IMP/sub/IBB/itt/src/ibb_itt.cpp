// ibb_itt.cpp - the test menu "IBB".
#include "imp_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int ibb_MainCommand() {
  // The lambda drops the CONTROL_TYPE that IBB_Calibrate returns, because the calibrate slot takes
  // a routine without a result, as IMP_Calibrate is.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IBB_Init, IBB_Startup, IBB_Background, [](CONTROL_TYPE control) { IBB_Calibrate(control); },
      IBB_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int ibb_InitCommand() { return 0; }

// The menu passes no item count, so the all-null entry must stay last.
constexpr ITT_MENU_ITEM kItems[] = {
    {ibb_MainCommand, "MAIN", "Main Functions"},
    {ibb_InitCommand, "INIT", "Initialises IBB Test"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IBB", "Main Functions"};

}  // namespace

int IBB_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
