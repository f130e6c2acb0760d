// isc_testing.cpp - the door of isc_testing.h into the sub.
#include "isc_testing.h"

#include "isc_local.h"

namespace isc_testing {

// Call it after ISC_StartNotification has allocated the reports. Each ISC_HandleReports call
// replaces the set, so earlier reports are not accumulated.
bool Received(ISC_REPORT item) {
  return ISM_ReportSetsIntersect(isc_ReceivedReports(), ISM_MakeReportSet(ISC_GetReport(item)));
}

void BatteryEvent(std::uint8_t event) { isc_BatteryEvent(event); }

std::uint32_t AutoPowerOffPhase() { return isc_GetAutoPowerOffPhase(); }
std::uint32_t AutoPowerOffTimeout() { return isc_GetAutoPowerOffTimeout(); }
void AutoPowerOffExpired() { isc_AutoPowerOffExpired(); }

// Each call allocates a new list from static memory and replaces the previous one.
void BuildStoreDevices() { isc_BuildStoreDeviceList(); }

void SetSimulatorMode(bool on) {
  if (on) {
    ISC_SetSimulatorMode();
  } else {
    isc_ClearSimulatorMode();
  }
}

}  // namespace isc_testing
