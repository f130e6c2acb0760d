// imp_itt.cpp - the IMP layer's test menus, in the test tool's order
// (IMP, IBB, IMM, MBB, MMM). The layer's own menu "IMP" runs the layer's
// phase routines.
#include "imp.h"
#include "imp_subs.h"
#include "itt.h"
#include "sys_upcalls.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int imp_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{IMP_Init, IMP_Startup, IMP_Background,
                                                IMP_Calibrate, IMP_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int imp_TestInitCommand() { return 0; }

constexpr ITT_MENU_ITEM kItems[] = {
    {imp_MainCommand, "MAIN", "Main Functions"},
    {imp_TestInitCommand, "TestInit", "Initialises IMP subsystem Tests"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IMP", "Main Functions"};

}  // namespace

int IMP_RegisterTestMenus() {
  for (int (*pRegister)() : {+[] { return ITT_AddMenu(&kMenu); }, IBB_RegisterTestMenu,
                             IMM_RegisterTestMenu, MBB_RegisterTestMenu, MMM_RegisterTestMenu}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
