// vim_itt.cpp - the test menu "VIM": its phases and a trace viewer driven
// by hand. An argument that does not read is a fault of the script that
// stops the run.
#include "idb.h"
#include "idp_subs.h"
#include "itt.h"
#include "vim.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

// The gap of the measured trace's viewer: points left blank ahead of the
// sweep position.
constexpr std::uint8_t kTraceGap = 3;

int vim_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{VIM_Init, VIM_Startup, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

void vim_Check(int s) { IDB_ASSERT_MSG(s == OK, "%s", "s == OK"); }

// "TCREATE <colour 1> <colour 2> <priority> @>handle"
int vim_CreateCommand() {
  VIM_TRA_SETTINGS settings{};
  vim_Check(ITT_GetParameter(ITT_PT_UINT8, 1, &settings.traceColor1));
  vim_Check(ITT_GetParameter(ITT_PT_UINT8, 2, &settings.traceColor2));
  vim_Check(ITT_GetParameter(ITT_PT_UINT8, 3, &settings.tracePriority));
  settings.gap = kTraceGap;
  const std::uint16_t handle = VIM_traCreate(&settings);
  vim_Check(ITT_SetParameter(ITT_PT_UINT16, 4, &handle));
  return 0;
}

// The viewer handle of argument 1 and the data object of argument 2.
void vim_GetViewerAndObject(std::uint16_t* pViewer, DOB_HANDLE* phObject) {
  void* pObject = nullptr;
  vim_Check(ITT_GetParameter(ITT_PT_UINT16, 1, pViewer));
  vim_Check(ITT_GetParameter(ITT_PT_POINTER, 2, &pObject));
  *phObject = static_cast<DOB_HANDLE>(pObject);
}

// "TCON" and "TDISCON": <handle> <data object>.
template <void (*OPERATION)(std::uint16_t, DOB_HANDLE)>
int vim_ViewerObjectCommand() {
  std::uint16_t viewer = 0;
  DOB_HANDLE hObject = nullptr;
  vim_GetViewerAndObject(&viewer, &hObject);
  OPERATION(viewer, hObject);
  return 0;
}

int vim_DestroyCommand() {
  std::uint16_t viewer = 0;
  vim_Check(ITT_GetParameter(ITT_PT_UINT16, 1, &viewer));
  VIM_traDestroy(viewer);
  return 0;
}

constexpr ITT_MENU_ITEM kItems[] = {
    {vim_MainCommand, "MAIN", "Main Functions"},
    {vim_CreateCommand, "TCREATE", "Create trace viewer"},
    {vim_ViewerObjectCommand<VIM_traConnect>, "TCON", "Connect trace viewer"},
    {vim_ViewerObjectCommand<VIM_traDisconnect>, "TDISCON", "Disconnect trace viewer"},
    {vim_DestroyCommand, "TDESTROY", "Destroy trace viewer"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "VIM", "Main Functions"};

}  // namespace

int VIM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
