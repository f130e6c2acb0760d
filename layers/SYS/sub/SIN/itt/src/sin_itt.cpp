// sin_itt.cpp - the test menu "SIN".
#include "itt.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

// Outlives the single command, as ITT_RunMainCommand gets its address on each call of "MAIN".
std::uint8_t sMainOnceFlags = 0;

int sin_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      SIN_Init, SIN_Startup, SIN_Background, [](CONTROL_TYPE control) { SIN_Calibrate(control); },
      SIN_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// "EXECBACKGROUND [DISABLE|ENABLE]": lets the background phases run in
// test-tool mode, or stops them again.
int sin_ExecBackgroundCommand() {
  static constexpr ITT_KEYWORD kControls[] = {{"DISABLE", DISABLE}, {"ENABLE", ENABLE}, {"", 0}};
  std::uint32_t control = 0;
  // Reads parameter 1 and turns its keyword into the value beside it; on a nonzero result
  // `control` is not used.
  const int result = ITT_GetParameter(ITT_PT_ENUMERATION, 1, &control, kControls);
  if (result != 0) {
    return result;
  }
  if (control == ENABLE || control == DISABLE) {
    SIN_ControlBackground(static_cast<CONTROL_TYPE>(control));
  }
  return 0;
}

// The row of null pointers ends the table.
constexpr ITT_MENU_ITEM kSinItems[] = {
    {sin_MainCommand, "MAIN", "Main Functions"},
    {sin_ExecBackgroundCommand, "EXECBACKGROUND", "EXECBACKGROUND [DISABLE|ENABLE]"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kSinMenu{kSinItems, "SIN", "Main Functions"};

}  // namespace

// The menu is handed over by address, so it is a constant that lives for the whole run.
int SIN_RegisterTestMenu() { return ITT_AddMenu(&kSinMenu); }
