// bam_itt.cpp - the test menu "BAM".
#include "bam.h"
#include "isp_subs.h"
#include "itt.h"

namespace {

// Puts BAM's phase routines behind one "MAIN" command of the test tool; the flags outlive each
// call.
std::uint8_t sMainOnceFlags = 0;

int bam_MainCommand() {
  // BAM has no calibrate or shutdown routine, so those two places stay null.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      BAM_Init,
      BAM_Startup,
      BAM_Background,
      nullptr,
      nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_MENU_ITEM kItems[] = {
    {bam_MainCommand, "MAIN", "Main Functions"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "BAM", "Main Functions"};

}  // namespace

int BAM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
