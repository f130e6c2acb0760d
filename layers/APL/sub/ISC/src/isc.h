// isc.h - system setup of the application layer.
#pragma once

#include <cstdint>

#include "ism.h"

// Sets the simulator flag. The front end calls it once while it sets up its
// window, before the drivers and the kernel start: the firmware then starts
// in standby and waits for the ON/OFF key.
void ISC_SetSimulatorMode();

// The simulator flag: 1 once the front end has set it, else 0.
std::uint8_t ISC_IsSimulatorMode();

// Subscriber 1 of the notification service: its start in "ISM_TASK" and
// its report handler.
void ISC_StartNotification();
void ISC_HandleReports(ISM_REPORT_SET reports);

// Every key event and remote command counts as activity for the automatic
// power-off.
void ISC_RestartAutoPowerOff();

// 1 while the instrument runs on its external supply.
std::uint8_t ISC_IsExternalPowerConnected();

// Receives the remote/local state (1: remote) whenever it changes.
using ISC_REMOTE_STATE_HOOK = void (*)(std::uint8_t remoteState);
void ISC_SetRemoteStateHook(ISC_REMOTE_STATE_HOOK hook);
