// hal_itt.cpp - the HAL layer's test menus, in the test tool's order
// (HAL, CTI, DIS, DRV, ICS, IOS, MIS, SAC); the layer's own menu "HAL"
// runs the layer's phase routines.
#include "cti.h"
#include "dis.h"
#include "drv_main.h"
#include "hal.h"
#include "sys_upcalls.h"
#include "ics.h"
#include "ios.h"
#include "itt.h"
#include "mis.h"
#include "sac.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int hal_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{HAL_Init, HAL_Startup, HAL_Background,
                                                HAL_Calibrate, HAL_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {hal_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "HAL", "Main Functions"};

}  // namespace

int HAL_RegisterTestMenus() {
  for (int (*pRegister)() : {+[] { return ITT_AddMenu(&kMenu); }, CTI_RegisterTestMenu,
                             DIS_RegisterTestMenu, DRV_RegisterTestMenu, ICS_RegisterTestMenu,
                             IOS_RegisterTestMenu, MIS_RegisterTestMenu, SAC_RegisterTestMenu}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
