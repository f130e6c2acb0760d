// dis_itt.cpp - the test menu "DIS".
#include "dis.h"
#include "hal_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int dis_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{DIS_Init, DIS_Startup, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {dis_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "DIS", "Main Functions"};

}  // namespace

int DIS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
