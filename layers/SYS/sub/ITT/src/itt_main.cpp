// itt_main.cpp - the "MAIN" command that every test menu starts with.
#include "itt_local.h"

namespace {
// Runs one phase of a test menu, chosen by the command's first argument, through the matching
// routine in the caller's table. The init and startup phases are guarded by bits in *pOnceFlags,
// which the caller must keep between calls; the other phases run on each request. A null routine
// is skipped, and a parameter error is returned before any routine runs.
constexpr std::uint8_t kInitDone = 0x01;
constexpr std::uint8_t kStartupDone = 0x02;

// Runs `pRoutine` only the first time `flag` is asked for.
void itt_RunOnce(void (*pRoutine)(), std::uint8_t flag, std::uint8_t* pOnceFlags) {
  if ((*pOnceFlags & flag) != 0) {
    return;
  }
  *pOnceFlags = static_cast<std::uint8_t>(*pOnceFlags | flag);
  // The bit is already set here, so a routine that asks for its own phase again does not recurse.
  if (pRoutine != nullptr) {
    pRoutine();
  }
}
}  // namespace

int ITT_RunMainCommand(const ITT_PHASE_ROUTINES& routines, std::uint8_t* pOnceFlags) {
  std::uint8_t phase = 0;
  int result = ITT_GetParameter(ITT_PT_TEST_MAIN, 1, &phase);
  if (result != 0) {
    return result;
  }
  switch (phase) {
    case ITT_PHASE_INIT:
      itt_RunOnce(routines.pInit, kInitDone, pOnceFlags);
      break;
    case ITT_PHASE_STARTUP:
      itt_RunOnce(routines.pStartup, kStartupDone, pOnceFlags);
      break;
    case ITT_PHASE_BACKGROUND:
      if (routines.pBackground != nullptr) {
        routines.pBackground();
      }
      break;
    case ITT_PHASE_CALIBRATE: {
      std::uint32_t control = 0;
      result = ITT_GetParameter(ITT_PT_CONTROL_TYPE, 2, &control);
      if (result != 0) {
        return result;
      }
      if (routines.pCalibrate != nullptr) {
        routines.pCalibrate(static_cast<CONTROL_TYPE>(control));
      }
      break;
    }
    case ITT_PHASE_SHUTDOWN:
      if (routines.pShutdown != nullptr) {
        routines.pShutdown();
      }
      break;
    default:
      break;
  }
  return 0;
}
