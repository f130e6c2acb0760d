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

ISM_REPORT isc_ReportOf(isc_REPORT report) { return sReports[static_cast<std::size_t>(report)]; }

bool isc_Holds(ISM_REPORT_SET set, isc_REPORT report) {
  const ISM_REPORT r = isc_ReportOf(report);
  return r != ISM_NO_REPORT && ISM_ReportSetsIntersect(set, ISM_MakeReportSet(r));
}

// Announced at a start with valid RAM items: all but the continent.
constexpr std::array kAnnounced = {
    isc_REPORT::PRINTER_STATE, isc_REPORT::PRINTER_TYPE,   isc_REPORT::PRINTER_BAUD_RATE,
    isc_REPORT::LANGUAGE,      isc_REPORT::DATE_FORMAT,    isc_REPORT::PIN_PROTECTION,
    isc_REPORT::POWER_DOWN,    isc_REPORT::BAUD_RATE,      isc_REPORT::REMOTE_STATE,
    isc_REPORT::BATTERY,       isc_REPORT::BACKLIGHT_DELAY, isc_REPORT::REFLECTION_ALLOWED,
};

}  // namespace

void isc_InitReports() {
  sReports.fill(ISM_NO_REPORT);
  ISM_ClearReportSet(&sReceived);
}

void isc_Notify(isc_REPORT report) {
  const ISM_REPORT r = isc_ReportOf(report);
  if (r != ISM_NO_REPORT) ISM_Notify(r);
}

ISM_REPORT ISC_GetPrinterStateReport() { return isc_ReportOf(isc_REPORT::PRINTER_STATE); }
ISM_REPORT ISC_GetBatteryReport() { return isc_ReportOf(isc_REPORT::BATTERY); }

void ISC_StartNotification() {
  ISM_REPORT_SET all{};
  for (ISM_REPORT& r : sReports) {
    r = ISM_AllocateReport();
    all = ISM_JoinReportSets(all, ISM_MakeReportSet(r));
  }
  ISM_Subscribe(ISM_SUBSYSTEM_ISC, all);
  if (isc_IsRamMarkerValid()) {
    for (const isc_REPORT report : kAnnounced) isc_Notify(report);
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
  if (isc_Holds(reports, isc_REPORT::PRINTER_BAUD_RATE)) {
    MSS_SetupBaudrate(PIM_PORT, ISC_GetPrinterBaudRate());
  }
  if (isc_Holds(reports, isc_REPORT::BAUD_RATE)) {
    MSS_SetupBaudrate(CPL_PORT, ISC_GetBaudrate());
  }
  if (isc_Holds(reports, isc_REPORT::REMOTE_STATE)) ISC_CallRemoteStateHook();
  if (isc_Holds(reports, isc_REPORT::POWER_DOWN) || isc_Holds(reports, isc_REPORT::BACKLIGHT_DELAY)) {
    ISC_StartAutoPowerOff();
  }
}
