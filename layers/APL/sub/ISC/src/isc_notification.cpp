// isc_notification.cpp - the system setup as subscriber 1 of the
// notification service: its reports, its start in "ISM_TASK" and its
// report handler.
#include <array>

#include "ios_settings.h"
#include "isc_local.h"
#include "mss.h"

namespace {

std::array<ISM_REPORT, ISC_NR_OF_REPORTS> sReports{};
ISM_REPORT_SET sReceived{};

bool isc_Holds(ISM_REPORT_SET set, ISC_REPORT report) {
  const ISM_REPORT r = ISC_GetReport(report);
  return r != ISM_NO_REPORT && ISM_ReportSetsIntersect(set, ISM_MakeReportSet(r));
}

// Announced at a start with valid RAM items: all but the continent.
constexpr std::array kAnnounced = {
    ISC_REPORT::PRINTER_STATE, ISC_REPORT::PRINTER_TYPE,   ISC_REPORT::PRINTER_BAUD_RATE,
    ISC_REPORT::LANGUAGE,      ISC_REPORT::DATE_FORMAT,    ISC_REPORT::PIN_PROTECTION,
    ISC_REPORT::POWER_DOWN,    ISC_REPORT::BAUD_RATE,      ISC_REPORT::REMOTE_STATE,
    ISC_REPORT::BATTERY,       ISC_REPORT::BACKLIGHT_DELAY, ISC_REPORT::REFLECTION_ALLOWED,
};

}  // namespace

ISM_REPORT ISC_GetReport(ISC_REPORT report) { return sReports[static_cast<std::size_t>(report)]; }

ISM_REPORT_SET isc_ReceivedReports() { return sReceived; }

void isc_InitReports() {
  sReports.fill(ISM_NO_REPORT);
  ISM_ClearReportSet(&sReceived);
}

void isc_Notify(ISC_REPORT report) {
  const ISM_REPORT r = ISC_GetReport(report);
  if (r != ISM_NO_REPORT) ISM_Notify(r);
}


void ISC_StartNotification() {
  ISM_REPORT_SET all{};
  for (ISM_REPORT& r : sReports) {
    r = ISM_AllocateReport();
    all = ISM_JoinReportSets(all, ISM_MakeReportSet(r));
  }
  ISM_Subscribe(ISM_SUBSYSTEM_ISC, all);
  if (isc_IsRamMarkerValid()) {
    for (const ISC_REPORT report : kAnnounced) isc_Notify(report);
    ISC_SetBaudrate(IOS_GetBaudrate());
  } else {
    isc_SetRamMarker();
    ISC_SetDefaultSetup();
  }
}

void ISC_HandleReports(ISM_REPORT_SET reports) {
  ISM_CopyReportSet(&sReceived, &reports);
  // A rate the port does not take is refused by the port and not stored;
  // the port keeps the rate it has.
  if (isc_Holds(reports, ISC_REPORT::PRINTER_BAUD_RATE)) {
    MSS_SetupBaudrate(PIM_PORT, ISC_GetPrinterBaudRate());
  }
  if (isc_Holds(reports, ISC_REPORT::BAUD_RATE)) {
    MSS_SetupBaudrate(CPL_PORT, ISC_GetBaudrate());
  }
  if (isc_Holds(reports, ISC_REPORT::REMOTE_STATE)) ISC_CallRemoteStateHook();
  if (isc_Holds(reports, ISC_REPORT::POWER_DOWN) || isc_Holds(reports, ISC_REPORT::BACKLIGHT_DELAY)) {
    ISC_StartAutoPowerOff();
  }
}
