// isc_simulator.cpp - the simulator-mode flag.
#include "hal_upcalls.h"
#include "isc.h"
#include "isc_local.h"

namespace {
// Set from the front end's thread before the kernel starts; read by
// firmware threads afterwards.
std::uint8_t sSimulatorMode = 0;
}  // namespace

void ISC_SetSimulatorMode() { sSimulatorMode = 1; }

void isc_ClearSimulatorMode() { sSimulatorMode = 0; }

std::uint8_t ISC_IsSimulatorMode() { return sSimulatorMode; }
