// sac_itt.cpp - the test menu "SAC".
#include "sac.h"
#include "hal_subs.h"
#include "idb.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int sac_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      SAC_Init,
      SAC_Startup,
      SAC_Background,
      [](CONTROL_TYPE control) { SAC_Calibrate(control); },
      SAC_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// "Init": the trace output of the layer and of the sub on.
int sac_InitCommand() {
  IDB_ControlLayerOutput(0x1000, ENABLE, IDB_TRACE);
  IDB_ControlSubsystemOutput(0x1400, ENABLE, IDB_TRACE);
  return 0;
}

constexpr ITT_MENU_ITEM kItems[] = {
    {sac_MainCommand, "MAIN", "Main Functions"},
    {sac_InitCommand, "Init", "ITT SAC init"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "SAC", "Main Functions"};

}  // namespace

int SAC_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
