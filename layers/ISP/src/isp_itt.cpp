// isp_itt.cpp - the ISP layer's test menus, in the test tool's order
// (ISP, KBM, BAM, CPL, PIM, STM, MSS). The
// layer's own menu "ISP" runs the layer's phase routines.
#include "bam.h"
#include "cpl.h"
#include "isp.h"
#include "sys_upcalls.h"
#include "itt.h"
#include "kbm.h"
#include "mss.h"
#include "pim.h"
#include "stm.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int isp_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{ISP_Init, ISP_Startup, ISP_Background,
                                                ISP_Calibrate, ISP_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {isp_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "ISP", "Main Functions"};

}  // namespace

int ISP_RegisterTestMenus() {
  for (int (*pRegister)() : {+[] { return ITT_AddMenu(&kMenu); }, KBM_RegisterTestMenu,
                             BAM_RegisterTestMenu, CPL_RegisterTestMenu, PIM_RegisterTestMenu,
                             STM_RegisterTestMenu, MSS_RegisterTestMenu}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
