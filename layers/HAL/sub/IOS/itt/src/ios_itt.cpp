// ios_itt.cpp - the test menu "IOS".
#include "ios.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int ios_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IOS_Init,
      IOS_Startup,
      IOS_Background,
      [](CONTROL_TYPE control) { IOS_Calibrate(control); },
      IOS_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {ios_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IOS", "Main Functions"};

}  // namespace

int IOS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
