// imc_reports.cpp - the instrument control's 66 reports, its subscription
// and its handler of the notification service, which runs the measurement
// manager's pass over the set it is given.
#include <array>

#include "imc_local.h"
#include "imc_modes_local.h"
#include "isc.h"

namespace {
std::array<ISM_REPORT, IMC_NR_OF_REPORTS> sReports = [] {
  std::array<ISM_REPORT, IMC_NR_OF_REPORTS> reports{};
  reports.fill(ISM_NO_REPORT);
  return reports;
}();
// The set the current pass handles.
ISM_REPORT_SET sHandledReports{};
}  // namespace

void imc_InitReports() { sReports.fill(ISM_NO_REPORT); }

void imc_AllocateReports() {
  for (ISM_REPORT& report : sReports) report = ISM_AllocateReport();
}

void imc_Subscribe() {
  ISM_REPORT_SET set{};
  for (ISM_REPORT report : sReports) {
    IDB_ASSERT(report != ISM_NO_REPORT);
    set = ISM_JoinReportSets(set, ISM_MakeReportSet(report));
  }
  // The distance-to-fault coupling follows the system setup's reflection
  // flag. The system setup starts first in "ISM_TASK"; without it (in
  // IMC's own tests) there is no such report.
  const ISM_REPORT reflection = ISC_GetReport(ISC_REPORT::REFLECTION_ALLOWED);
  if (reflection != ISM_NO_REPORT) set = ISM_JoinReportSets(set, ISM_MakeReportSet(reflection));
  ISM_Subscribe(ISM_SUBSYSTEM_IMC, set);
}

ISM_REPORT IMC_GetReport(IMC_REPORT_ID id) {
  IDB_ASSERT(id < IMC_NR_OF_REPORTS);
  return sReports[id];
}

void imc_Notify(IMC_REPORT_ID id) {
  const ISM_REPORT report = IMC_GetReport(id);
  if (report != ISM_NO_REPORT) ISM_Notify(report);
}

bool imc_IsReportPending(IMC_REPORT_ID id) {
  const ISM_REPORT report = IMC_GetReport(id);
  return report != ISM_NO_REPORT &&
         ISM_ReportSetsIntersect(sHandledReports, ISM_MakeReportSet(report));
}

bool imc_IsReflectionAllowedPending() {
  const ISM_REPORT reflection = ISC_GetReport(ISC_REPORT::REFLECTION_ALLOWED);
  return reflection != ISM_NO_REPORT &&
         ISM_ReportSetsIntersect(sHandledReports, ISM_MakeReportSet(reflection));
}

void IMC_Notification(ISM_REPORT_SET reports) {
  sHandledReports = reports;
  imcm_HandleNotification();
}
