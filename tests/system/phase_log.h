// phase_log.h - a record of the firmware's layer phase calls.
//
// The system tests link with the linker's --wrap for every layer phase
// routine (see CMakeLists.txt): each call of a wrapped routine is appended
// here, with the kernel clock, before the real routine runs. The firmware
// itself is unchanged.
#pragma once

#include <string>
#include <vector>

#include "krn.h"

struct PhaseCall {
  std::string name;  // "HAL_Init", "APL_Calibrate(8)", "SYS_Startup end", ...
  UNSIGNED ticks;    // KRN_RetrieveClock() at the call
};

// Appended to by firmware threads and read by the test thread while the
// firmware is parked; the kernel's hand-over orders the accesses.
std::vector<PhaseCall>& PhaseLog();

// The names alone, optionally only those that start with `prefix`.
std::vector<std::string> PhaseNames(const std::string& prefix = "");
