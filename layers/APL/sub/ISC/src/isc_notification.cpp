// isc_notification.cpp - the system setup as subscriber of the
// notification service, and the services the application state uses.
//
// The system setup's records and reports come with the system setup
// itself; until then it has no reports, so nothing reaches its handler,
// the automatic power-off never runs and the simulator's charger is always
// connected.
#include "isc.h"

namespace {
ISC_REMOTE_STATE_HOOK spRemoteStateHook = nullptr;
}  // namespace

void ISC_StartNotification() {}

void ISC_HandleReports(ISM_REPORT_SET) {}

void ISC_RestartAutoPowerOff() {}

std::uint8_t ISC_IsExternalPowerConnected() { return 1; }

void ISC_SetRemoteStateHook(ISC_REMOTE_STATE_HOOK hook) { spRemoteStateHook = hook; }
