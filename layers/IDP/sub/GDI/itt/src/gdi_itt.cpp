// gdi_itt.cpp - the test menu "GDI"; the sub has no phase routines, so
// "MAIN" only reads its arguments.
#include "idp_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int gdi_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{nullptr, nullptr, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {gdi_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "GDI", "Main Functions"};

}  // namespace

int GDI_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
