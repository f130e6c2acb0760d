// isc_testing.h - a look into the system setup for tests: the set its
// report handler received last, and its battery event function.
#pragma once

#include <cstdint>

#include "isc.h"

namespace isc_testing {

// True when the handler's last set holds the item's report.
bool Received(ISC_REPORT item);
// Calls the event function installed in the battery manager.
void BatteryEvent(std::uint8_t event);

// The automatic power-off: its phase (0 stopped, 1 waiting for the dimming,
// 2 for the power-off), the key time-out it set last, and its time-out
// function as key processing calls it.
std::uint32_t AutoPowerOffPhase();
std::uint32_t AutoPowerOffTimeout();
void AutoPowerOffExpired();

// Builds the store device list as the sub's start does, for tests that
// search the flash's stores without starting the system setup.
void BuildStoreDevices();

// Sets the simulator flag as the front end does (1) or clears it (0) before a
// start: the flag outlives a start, as it outlives none in a program that
// starts once.
void SetSimulatorMode(bool on);

}  // namespace isc_testing
