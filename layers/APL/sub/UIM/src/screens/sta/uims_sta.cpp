// uims_sta.cpp - the STATUS bar's keys, the page print and the battery
// symbol (uims_sta.h).
#include "idb.h"
#include "isc.h"
#include "ism.h"
#include "uim_local.h"
#include "uim_screen_print.h"
#include "uims_sta.h"
#include "uir_symbols.h"

namespace {

// The symbols of the battery levels 1 to 5.
constexpr const char* kBatterySymbols[] = {UIR_SYM_BATTERY_1, UIR_SYM_BATTERY_2, UIR_SYM_BATTERY_3,
                                           UIR_SYM_BATTERY_4, UIR_SYM_BATTERY_5};
constexpr std::uint8_t kNrOfBatteryLevels = 5;

std::size_t PutSymbol(char* p, std::size_t capacity, const char* pSymbol) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  IDB_ASSERT_MSG(capacity >= 2, "capacity >= 2");
  p[0] = pSymbol[0];
  p[1] = '\0';
  return 1;
}

ISM_REPORT_SET PrinterStateReport() {
  return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::PRINTER_STATE));
}

}  // namespace

std::size_t uims_StaGetBatteryText(char* p, std::size_t capacity) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  if (ISC_IsExternalPowerConnected()) return PutSymbol(p, capacity, UIR_SYM_EXTERNAL_POWER);
  const std::uint8_t level = ISC_GetBatteryLevel();
  if (level < 1 || level > kNrOfBatteryLevels) {
    IDB_FATAL("Invalid battery state");
    p[0] = '\0';
    return 0;
  }
  return PutSymbol(p, capacity, kBatterySymbols[level - 1]);
}

ISM_REPORT_SET uims_StaGetBatteryNotfReq() {
  return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::BATTERY));
}

UIR_HANDLE uims_StaGetDefaultButton() { return UIR_NULL_OBJECT; }

void uims_StaExit() { uim_KeyStatus(); }

bool uims_StaIsPrintEnabled() { return !ISC_IsPrinterBusy(); }

ISM_REPORT_SET uims_StaGetPrintNotfReq() { return PrinterStateReport(); }

// The page is captured once the round of this key press has drawn it.
void uims_StaPrintPress() { ISM_SetPostNotifyCallback(uims_StaPrint); }

void uims_StaPrint() { UIM_PrintScreen(nullptr); }
