// ics_itt.cpp - the test menu "ICS".
#include "ics.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

// Puts the configuration record's init and calibrate routines behind one MAIN command of the test
// tool; null entries stand for the phases without a routine, and the flag byte keeps its value
// between commands.
std::uint8_t sMainOnceFlags = 0;

int ics_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      ICS_Init,
      nullptr,
      nullptr,
      [](CONTROL_TYPE control) { ICS_Calibrate(control); },
      nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {ics_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "ICS", "Main Functions"};

}  // namespace

int ICS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
