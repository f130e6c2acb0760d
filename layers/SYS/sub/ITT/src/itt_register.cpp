// itt_register.cpp - the root menu "SW" and the registration of every
// layer's test menus.
#include "itt_local.h"
#include "sys.h"
#include "sys_upcalls.h"

namespace {

// The root menu's "MAIN" only parses its arguments.
int itt_RootMainCommand() {
  static constexpr ITT_PHASE_ROUTINES kNone{nullptr, nullptr, nullptr, nullptr, nullptr};
  static std::uint8_t sOnceFlags = 0;
  return ITT_RunMainCommand(kNone, &sOnceFlags);
}

constexpr ITT_MENU_ITEM kRootItems[] = {
    {itt_RootMainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};
constexpr ITT_MENU kRootMenu{kRootItems, "SW", "Main Functions"};

}  // namespace

int ITT_RegisterAllMenus() {
  ITT_AddMenu(&kRootMenu);
  for (int (*pRegister)() : {SYS_RegisterTestMenus, HAL_RegisterTestMenus, ISP_RegisterTestMenus,
                             APL_RegisterTestMenus, IDP_RegisterTestMenus, IMP_RegisterTestMenus}) {
    if (pRegister() != 0) {
      return 1;
    }
  }
  return 0;
}
