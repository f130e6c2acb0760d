// kbm_itt.cpp - the test menu "KBM".
#include "kbm.h"
#include "isp_subs.h"
#include "itt.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

int kbm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{KBM_Init, KBM_Startup, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The menu gets no item count, so the all-null row marks the end of the list. New commands go
// before it, each with its function, name and title.
constexpr ITT_MENU_ITEM kItems[] = {
    {kbm_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "KBM", "Main Functions"};

}  // namespace

int KBM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
