// mmm_itt.cpp - the test menu "MMM": accepting the program model and its
// data objects.
#include "idb.h"
#include "imp_subs.h"
#include "itt.h"
#include "mmm.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

// INIT and STARTUP run the sub's routines; CALIBRATE reads its control only.
int mmm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{MMM_Init, MMM_Startup, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int mmm_AcceptCommand() {
  MMM_Accept();
  IDB_TRACE_LINE(0x3100, "MMM>> accept test completed");
  return 0;
}

template <void (*SET)(DOB_HANDLE)>
int mmm_SetDobCommand() {
  void* pObject = nullptr;
  if (int result = ITT_GetParameter(ITT_PT_POINTER, 1, &pObject); result != 0) return result;
  SET(static_cast<DOB_HANDLE>(pObject));
  return 0;
}

constexpr ITT_MENU_ITEM kItems[] = {
    {mmm_MainCommand, "MAIN", "Main Functions"},
    {mmm_AcceptCommand, "ACCEPT", "Accept the Program Model"},
    {mmm_SetDobCommand<MMM_SetTraceDob>, "TRACEDOB", "Setup Tracedob handle"},
    {mmm_SetDobCommand<MMM_SetMarkerDob>, "MARKERDOB", "Setup Markerdob handle"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "MMM", "Main Functions"};

}  // namespace

int MMM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
