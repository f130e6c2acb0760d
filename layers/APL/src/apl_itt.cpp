// apl_itt.cpp - the test menus of the application layer and its subs, each
// with the command "MAIN" that runs one phase.
#include <array>

#include "apl.h"
#include "apl_subs.h"
#include "imc.h"
#include "itt.h"

namespace {

// INIT and STARTUP run at most once per program run, per menu.
std::array<std::uint8_t, 7> sOnceFlags{};

template <std::size_t kMenu>
int apl_MainCommand(const ITT_PHASE_ROUTINES& routines) {
  return ITT_RunMainCommand(routines, &sOnceFlags[kMenu]);
}

// A sub's calibrate routine returns its control; the command ignores it.
template <CONTROL_TYPE (*kCalibrate)(CONTROL_TYPE)>
void apl_Calibrate(CONTROL_TYPE control) {
  kCalibrate(control);
}

int apl_AplMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{APL_Init, APL_Startup, APL_Background,
                                                APL_Calibrate, APL_Shutdown};
  return apl_MainCommand<0>(kRoutines);
}
int apl_UirMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{UIR_Init, UIR_Startup, UIR_Background,
                                                apl_Calibrate<UIR_Calibrate>, UIR_Shutdown};
  return apl_MainCommand<1>(kRoutines);
}
int apl_UimMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{UIM_Init, UIM_Startup, UIM_Background,
                                                apl_Calibrate<UIM_Calibrate>, UIM_Shutdown};
  return apl_MainCommand<2>(kRoutines);
}
int apl_IsmMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{ISM_Init, ISM_Startup, ISM_Background,
                                                apl_Calibrate<ISM_Calibrate>, ISM_Shutdown};
  return apl_MainCommand<3>(kRoutines);
}
int apl_ImcMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{IMC_Init, IMC_Startup, IMC_Background,
                                                apl_Calibrate<IMC_Calibrate>, IMC_Stop};
  return apl_MainCommand<4>(kRoutines);
}
int apl_IdcMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{IDC_Init, IDC_Startup, IDC_Background,
                                                apl_Calibrate<IDC_Calibrate>, IDC_Shutdown};
  return apl_MainCommand<5>(kRoutines);
}
int apl_IscMain() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{ISC_Init, ISC_Startup, ISC_Background,
                                                apl_Calibrate<ISC_Calibrate>, ISC_Shutdown};
  return apl_MainCommand<6>(kRoutines);
}

constexpr const char* kTitle = "Main Functions";

constexpr ITT_MENU_ITEM kAplItems[] = {{apl_AplMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kUirItems[] = {{apl_UirMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kUimItems[] = {{apl_UimMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kIsmItems[] = {{apl_IsmMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kImcItems[] = {{apl_ImcMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kIdcItems[] = {{apl_IdcMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};
constexpr ITT_MENU_ITEM kIscItems[] = {{apl_IscMain, "MAIN", kTitle}, {nullptr, nullptr, nullptr}};

// In registration order.
constexpr std::array<ITT_MENU, 7> kMenus{{
    {kAplItems, "APL", kTitle},
    {kUirItems, "UIR", kTitle},
    {kUimItems, "UIM", kTitle},
    {kIsmItems, "ISM", kTitle},
    {kImcItems, "IMC", kTitle},
    {kIdcItems, "IDC", kTitle},
    {kIscItems, "ISC", kTitle},
}};

}  // namespace

bool APL_RegisterTestMenus() {
  for (const ITT_MENU& menu : kMenus) {
    if (ITT_AddMenu(&menu) == 1) return true;
  }
  return false;
}
