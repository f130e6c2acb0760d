// hal_call_log.h - a record of the calls that the HAL layer's phases and
// the board drivers' start-up make to the subs and drivers.
//
// Like phase_log.h, by the linker's --wrap (see CMakeLists.txt): every call
// of a wrapped routine is appended here before the real routine runs.
#pragma once

#include <string>
#include <vector>

// Appended to by firmware threads and the test thread; read by the test
// thread while the firmware is parked.
std::vector<std::string>& HalCallLog();

// The calls logged from index `from` on.
std::vector<std::string> HalCallsSince(std::size_t from);
