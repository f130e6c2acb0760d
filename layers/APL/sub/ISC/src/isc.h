// isc.h - system setup of the application layer.
#pragma once

#include <cstdint>

// Sets the simulator flag. The front end calls it once while it sets up its
// window, before the drivers and the kernel start: the firmware then starts
// in standby and waits for the ON/OFF key.
void ISC_SetSimulatorMode();

// The simulator flag: 1 once the front end has set it, else 0.
std::uint8_t ISC_IsSimulatorMode();
