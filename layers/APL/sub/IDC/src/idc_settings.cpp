// idc_settings.cpp - the display settings, their reports and their
// application to the hardware.
//
// The settings keep their values while the firmware's RAM does, guarded by
// the RAM marker; a start without a valid marker loads the defaults.
#include "drv_misc.h"
#include "idb.h"
#include "idc_local.h"

namespace {

constexpr std::uint32_t kRamMarker = 0xA5A5A5A5u;
constexpr std::uint8_t kDefaultContrast = 50;
// Status codes of the setting services.
constexpr std::uint32_t kStatusMinimum = 1;
constexpr std::uint32_t kStatusMaximum = 2;

std::uint32_t sRamMarker = 0;
std::uint32_t sBacklight = BACKLIGHT_NORMAL;
std::uint8_t sContrast = kDefaultContrast;

ISM_REPORT sBacklightReport = ISM_NO_REPORT;
ISM_REPORT sContrastReport = ISM_NO_REPORT;
ISM_REPORT_SET sReceived{};

void idc_Notify(ISM_REPORT report) {
  if (report != ISM_NO_REPORT) ISM_Notify(report);
}

bool idc_Holds(ISM_REPORT_SET set, ISM_REPORT report) {
  return report != ISM_NO_REPORT && ISM_ReportSetsIntersect(set, ISM_MakeReportSet(report));
}

}  // namespace

void idc_InitReports() {
  sBacklightReport = ISM_NO_REPORT;
  sContrastReport = ISM_NO_REPORT;
  ISM_ClearReportSet(&sReceived);
}

std::uint32_t IDC_GetBacklight() { return sBacklight; }

void IDC_SetBacklight(std::uint32_t level) {
  IDB_ASSERT_MSG(level < BACKLIGHT_MAX, "bl < BACKLIGHT_MAX");
  sBacklight = level;
  idc_Notify(sBacklightReport);
}

std::uint8_t IDC_GetContrast() { return sContrast; }

std::uint32_t IDC_SetContrast(std::int8_t value) {
  std::uint32_t status = 0;
  if (value < 0) {
    sContrast = 0;
    status = kStatusMinimum;
  } else if (value > IDC_CONTRAST_MAX) {
    sContrast = IDC_CONTRAST_MAX;
    status = kStatusMaximum;
  } else {
    sContrast = static_cast<std::uint8_t>(value);
  }
  idc_Notify(sContrastReport);
  return status;
}

void IDC_LoadDefaults() {
  sBacklight = BACKLIGHT_NORMAL;
  IDC_SetContrast(kDefaultContrast);
}

void IDC_ClearRamMarker() { sRamMarker = 0; }

ISM_REPORT IDC_GetBacklightReport() { return sBacklightReport; }
ISM_REPORT IDC_GetContrastReport() { return sContrastReport; }

// A start with valid settings announces only the contrast: the backlight
// is applied when the instrument switches on.
void IDC_StartNotification() {
  sBacklightReport = ISM_AllocateReport();
  sContrastReport = ISM_AllocateReport();
  ISM_Subscribe(ISM_SUBSYSTEM_IDC, ISM_JoinReportSets(ISM_MakeReportSet(sBacklightReport),
                                                      ISM_MakeReportSet(sContrastReport)));
  if (sRamMarker == kRamMarker) {
    idc_Notify(sContrastReport);
  } else {
    sRamMarker = kRamMarker;
    IDC_LoadDefaults();
  }
}

void IDC_HandleReports(ISM_REPORT_SET reports) {
  ISM_CopyReportSet(&sReceived, &reports);
  if (idc_Holds(reports, sBacklightReport)) DRV_SetBacklightMode(sBacklight);
  if (idc_Holds(reports, sContrastReport)) DRV_SetDacValue(DRV_DAC_LCD_CONTRAST, sContrast);
}
