// sys_itt.cpp - the SYS layer's test menus: "SYS" and "KRN" themselves,
// then every sub's, in the test tool's order (SYS, DOB, IDB, IDH, ITM, KRN,
// LIB, ITT, SIN, TXT).
#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "itt.h"
#include "lib.h"
#include "sin.h"
#include "sys.h"
#include "txt.h"

namespace {

int sys_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{SYS_Init, SYS_Startup, SYS_Background,
                                                SYS_Calibrate, SYS_Shutdown};
  static std::uint8_t sOnceFlags = 0;
  return ITT_RunMainCommand(kRoutines, &sOnceFlags);
}

// The kernel has no phases of its own: "MAIN" only parses its arguments.
int sys_KernelMainCommand() {
  static constexpr ITT_PHASE_ROUTINES kNone{nullptr, nullptr, nullptr, nullptr, nullptr};
  static std::uint8_t sOnceFlags = 0;
  return ITT_RunMainCommand(kNone, &sOnceFlags);
}

constexpr ITT_MENU_ITEM kSysItems[] = {
    {sys_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};
constexpr ITT_MENU kSysMenu{kSysItems, "SYS", "Main Functions"};

constexpr ITT_MENU_ITEM kKrnItems[] = {
    {sys_KernelMainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};
constexpr ITT_MENU kKrnMenu{kKrnItems, "KRN", "Main Functions"};

int sys_RegisterSysMenu() { return ITT_AddMenu(&kSysMenu); }
int sys_RegisterKrnMenu() { return ITT_AddMenu(&kKrnMenu); }

}  // namespace

int SYS_RegisterTestMenus() {
  for (int (*pRegister)() :
       {sys_RegisterSysMenu, DOB_RegisterTestMenu, IDB_RegisterTestMenu, IDH_RegisterTestMenu,
        ITM_RegisterTestMenu, sys_RegisterKrnMenu, LIB_RegisterTestMenu, ITT_RegisterTestMenu,
        SIN_RegisterTestMenu, TXT_RegisterTestMenu}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
