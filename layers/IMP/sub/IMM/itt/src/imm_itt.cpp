// imm_itt.cpp - the test menu "IMM"; its test rows do nothing.
#include "imp_subs.h"
#include "itt.h"

namespace {

// Hands a constant menu table to the test framework; MAIN passes the phase routines and this flag
// byte to ITT_RunMainCommand, while the other rows share one stub that returns 0.
std::uint8_t sMainOnceFlags = 0;

// IMM has no background routine.
int imm_MainCommand() {
  // IMM_Calibrate returns a CONTROL_TYPE; the lambda drops it.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IMM_Init, IMM_Startup, nullptr, [](CONTROL_TYPE control) { IMM_Calibrate(control); },
      IMM_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int imm_NothingCommand() { return 0; }

// The all-null last row marks the end, since kMenu carries no count.
constexpr ITT_MENU_ITEM kItems[] = {
    {imm_MainCommand, "MAIN", "Main Functions"},
    {imm_NothingCommand, "INIT", "Initialises IMM Test"},
    {imm_NothingCommand, "CHECK", "Test IMM_Check()"},
    {imm_NothingCommand, "ACCEPT", "Test IMM_Accept"},
    {imm_NothingCommand, "START", "Test IMM_SequenceStart()"},
    {imm_NothingCommand, "ABORT", "Test IMM_SequenceStop"},
    {imm_NothingCommand, "STOP", "Test IMM_SequenceStop"},
    {imm_NothingCommand, "CHANGE", "Test IMM_Change"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IMM", "Main Functions"};

}  // namespace

int IMM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
