// uims_setup_page.cpp - the lines of the "INSTRUMENT SETUP" page
// (uims_setup.h): the instrument's identity and its own settings.
#include <cstdarg>
#include <cstdio>

#include "drv_eeprom.h"
#include "ics.h"
#include "idb.h"
#include "idc.h"
#include "isc.h"
#include "uims_setup.h"

namespace {

// The result is the text length without its terminator, so the capacity must be at least one more
// than the longest text of the row.
std::size_t Put(char* p, std::size_t capacity, const char* pFormat, ...) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  va_list args;
  va_start(args, pFormat);
  const int length = std::vsnprintf(p, capacity, pFormat, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, even when it had to cut it. A length equal
  // to the capacity therefore already means a lost character: "30 minutes" has 10 characters and
  // needs a capacity of 11.
  IDB_ASSERT_MSG(length >= 0 && static_cast<std::size_t>(length) < capacity,
                 "setup text fits its buffer");
  return static_cast<std::size_t>(length);
}

// The text goes in as an argument, not as the format, so a percent sign inside it is printed as it
// stands.
std::size_t PutText(char* p, std::size_t capacity, const char* pText) {
  return Put(p, capacity, "%s", pText);
}

ISM_REPORT_SET Isc(ISC_REPORT item) { return ISM_MakeReportSet(ISC_GetReport(item)); }

// Codes outside 0 to 3 end in IDB_FATAL; the empty text after the switch is the result only if
// that call returns. The other code-to-text functions here follow the same pattern.
const char* PrinterTypeText() {
  switch (ISC_GetPrinterType()) {
    case 0: return "Epson FX";
    case 1: return "Laserjet";
    case 2: return "Deskjet";
    case 3: return "Postscript";
    default: IDB_FATAL("illegal printer type");
  }
  return "";
}

// These codes start at 1, unlike the printer, power down and date format codes, so 0 is illegal
// here.
const char* BacklightText() {
  switch (IDC_GetBacklight()) {
    case 1: return "Low";
    case 2: return "Normal";
    case 3: return "High";
    default: IDB_FATAL("illegal backlight mode");
  }
  return "";
}

const char* PowerDownText() {
  switch (ISC_GetPowerDown()) {
    case 0: return "Disable";
    case 1: return "5 minutes";
    case 2: return "30 minutes";
    default: IDB_FATAL("illegal power down type");
  }
  return "";
}

const char* DateFormatText() {
  switch (ISC_GetDateFormat()) {
    case 0: return "dd/mm/yyyy";
    case 1: return "mm/dd/yyyy";
    default: IDB_FATAL("illegal date format");
  }
  return "";
}

}  // namespace

std::size_t uims_SetGetModelText(char* p, std::size_t capacity) {
  return PutText(p, capacity, ICS_GetModelType());
}

std::size_t uims_SetGetSerialText(char* p, std::size_t capacity) {
  return PutText(p, capacity, ICS_GetSerialNumber());
}

std::size_t uims_SetGetVersionText(char* p, std::size_t capacity) {
  return PutText(p, capacity, UIMS_SOFTWARE_VERSION);
}

std::size_t uims_SetGetCalDateText(char* p, std::size_t capacity) {
  // This test comes first so that the stored date is read and shown only for a calibrated
  // instrument.
  if (!DRV_EepromIsCalibrated()) return PutText(p, capacity, "Not calibrated!");
  LIB_DATE_TIME date{};
  DRV_EepromGetCalDateTime(&date);
  // The date is formatted into a local buffer of its own fixed size; PutText then copies it and
  // checks it against the row's capacity.
  char text[ISC_DATE_TEXT_SIZE] = "";
  ISC_FormatDate(text, sizeof text, &date);
  return PutText(p, capacity, text);
}
// The date is written in the user's format, which may change while the
// page is up.
ISM_REPORT_SET uims_SetGetCalDateNotfReq() { return Isc(ISC_REPORT::DATE_FORMAT); }

std::size_t uims_SetGetBaudRateText(char* p, std::size_t capacity) {
  // Variadic arguments are not converted to fit the format, so the cast supplies the int that %d
  // expects.
  return Put(p, capacity, "%d", static_cast<int>(ISC_GetPrinterBaudRate()));
}
ISM_REPORT_SET uims_SetGetBaudRateNotfReq() { return Isc(ISC_REPORT::PRINTER_BAUD_RATE); }

std::size_t uims_SetGetPrinterTypeText(char* p, std::size_t capacity) {
  return PutText(p, capacity, PrinterTypeText());
}
ISM_REPORT_SET uims_SetGetPrinterTypeNotfReq() { return Isc(ISC_REPORT::PRINTER_TYPE); }

std::size_t uims_SetGetPinProtectionText(char* p, std::size_t capacity) {
  return PutText(p, capacity, ISC_IsPinProtectionActive() ? "On" : "Off");
}
ISM_REPORT_SET uims_SetGetPinProtectionNotfReq() { return Isc(ISC_REPORT::PIN_PROTECTION); }

std::size_t uims_SetGetContrastText(char* p, std::size_t capacity) {
  // The doubled percent sign prints one: a contrast of 50 gives "50 %".
  return Put(p, capacity, "%d %%", static_cast<int>(IDC_GetContrast()));
}
// Contrast and backlight belong to IDC, which hands out their reports itself, so the Isc helper
// does not apply to them.
ISM_REPORT_SET uims_SetGetContrastNotfReq() { return ISM_MakeReportSet(IDC_GetContrastReport()); }

std::size_t uims_SetGetBacklightText(char* p, std::size_t capacity) {
  return PutText(p, capacity, BacklightText());
}
ISM_REPORT_SET uims_SetGetBacklightNotfReq() { return ISM_MakeReportSet(IDC_GetBacklightReport()); }

std::size_t uims_SetGetPowerDownText(char* p, std::size_t capacity) {
  return PutText(p, capacity, PowerDownText());
}
ISM_REPORT_SET uims_SetGetPowerDownNotfReq() { return Isc(ISC_REPORT::POWER_DOWN); }

std::size_t uims_SetGetLanguageText(char* p, std::size_t capacity) {
  return PutText(p, capacity, ISC_GetLanguageText());
}
ISM_REPORT_SET uims_SetGetLanguageNotfReq() { return Isc(ISC_REPORT::LANGUAGE); }

std::size_t uims_SetGetDateFormatText(char* p, std::size_t capacity) {
  return PutText(p, capacity, DateFormatText());
}
ISM_REPORT_SET uims_SetGetDateFormatNotfReq() { return Isc(ISC_REPORT::DATE_FORMAT); }
