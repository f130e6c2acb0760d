// idp_itt.cpp - the IDP layer's test menus, in the test tool's order
// (IDP, GDI, GDR, VIM, WIM). The layer's own menu "IDP" runs the layer's
// phase routines.
#include "idp.h"
#include "idp_subs.h"
#include "itt.h"
#include "sys_upcalls.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int idp_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{IDP_Init, IDP_Startup, IDP_Background,
                                                IDP_Calibrate, IDP_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {idp_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IDP", "Main Functions"};

}  // namespace

int IDP_RegisterTestMenus() {
  for (int (*pRegister)() : {+[] { return ITT_AddMenu(&kMenu); }, GDI_RegisterTestMenu,
                             GDR_RegisterTestMenu, VIM_RegisterTestMenu, WIM_RegisterTestMenu}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
