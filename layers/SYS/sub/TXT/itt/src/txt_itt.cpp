// txt_itt.cpp - the test menu "TXT".
#include "itt.h"
#include "txt.h"
#include "sys_subs.h"

namespace {

// Registers a test menu with one command, which passes the TXT phase routines and a flag byte kept
// between calls to ITT_RunMainCommand.
std::uint8_t sMainOnceFlags = 0;

int txt_MainCommand() {
  // The lambda drops the value that TXT_Calibrate returns.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      TXT_Init, TXT_Startup, TXT_Background, [](CONTROL_TYPE control) { TXT_Calibrate(control); },
      TXT_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kTxtItems[] = {
    {txt_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kTxtMenu{kTxtItems, "TXT", "Main Functions"};

}  // namespace

int TXT_RegisterTestMenu() { return ITT_AddMenu(&kTxtMenu); }
