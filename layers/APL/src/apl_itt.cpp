// apl_itt.cpp - the test menus of the application layer and its subs, each
// with the command "MAIN" that runs one phase.
#include <array>

#include "apl.h"
#include "apl_subs.h"
#include "imc.h"
#include "itt.h"
#include "sys_upcalls.h"

namespace {

// A sub's calibrate routine returns its control; the command ignores it.
template <CONTROL_TYPE (*kCalibrate)(CONTROL_TYPE)>
void apl_Calibrate(CONTROL_TYPE control) {
  kCalibrate(control);
}

// The phases of each menu's "MAIN", in registration order: the layer's,
// then its subs'.
constexpr std::array<ITT_PHASE_ROUTINES, 7> kRoutines{{
    {APL_Init, APL_Startup, APL_Background, APL_Calibrate, APL_Shutdown},
    {UIR_Init, UIR_Startup, UIR_Background, apl_Calibrate<UIR_Calibrate>, UIR_Shutdown},
    {UIM_Init, UIM_Startup, UIM_Background, apl_Calibrate<UIM_Calibrate>, UIM_Shutdown},
    {ISM_Init, ISM_Startup, ISM_Background, apl_Calibrate<ISM_Calibrate>, ISM_Shutdown},
    {IMC_Init, IMC_Startup, IMC_Background, apl_Calibrate<IMC_Calibrate>, IMC_Stop},
    {IDC_Init, IDC_Startup, IDC_Background, apl_Calibrate<IDC_Calibrate>, IDC_Shutdown},
    {ISC_Init, ISC_Startup, ISC_Background, apl_Calibrate<ISC_Calibrate>, ISC_Shutdown},
}};

// INIT and STARTUP run at most once per program run, per menu.
std::array<std::uint8_t, kRoutines.size()> sOnceFlags{};

template <std::size_t kMenu>
int apl_MainCommand() {
  return ITT_RunMainCommand(kRoutines[kMenu], &sOnceFlags[kMenu]);
}

constexpr const char* kTitle = "Main Functions";

template <std::size_t kMenu>
constexpr ITT_MENU_ITEM kItems[] = {{apl_MainCommand<kMenu>, "MAIN", kTitle},
                                    {nullptr, nullptr, nullptr}};

constexpr std::array<ITT_MENU, kRoutines.size()> kMenus{{
    {kItems<0>, "APL", kTitle},
    {kItems<1>, "UIR", kTitle},
    {kItems<2>, "UIM", kTitle},
    {kItems<3>, "ISM", kTitle},
    {kItems<4>, "IMC", kTitle},
    {kItems<5>, "IDC", kTitle},
    {kItems<6>, "ISC", kTitle},
}};

}  // namespace

int APL_RegisterTestMenus() {
  for (const ITT_MENU& menu : kMenus) {
    if (ITT_AddMenu(&menu) == 1) return 1;
  }
  return 0;
}
