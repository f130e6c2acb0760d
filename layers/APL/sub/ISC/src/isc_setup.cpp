// isc_setup.cpp - the RAM items of the system setup, the languages and the
// defaults.
//
// The items keep their values while the firmware's RAM does, guarded by
// the RAM marker; a start without a valid marker loads the defaults.
#include <array>

#include "idb.h"
#include "ios_settings.h"
#include "isc_local.h"

namespace {

// ISC_StartNotification compares this with ISC_RAM_MARKER: on a match the items below are
// announced as they stand, otherwise the marker is set and ISC_SetDefaultSetup overwrites them.
std::uint32_t sRamMarker = 0;
ISC_LANGUAGE sLanguage = LANGUAGE_ENGLISH;
std::uint32_t sDateFormat = 0;
std::uint32_t sPowerDown = 0;
std::uint32_t sPrinterType = 1;
std::uint32_t sPrinterBaudRate = 0;
std::uint32_t sBaudrate = 0;
std::uint32_t sRemoteState = 0;
std::uint8_t sBacklightDelay = 5;
std::uint8_t sReflectionAllowed = 0;
ISC_REMOTE_STATE_HOOK spRemoteStateHook = nullptr;

// Indexed directly by ISC_LANGUAGE, so the order must follow the enumeration; the rows of
// kLanguageAvailable depend on the same order.
constexpr std::array<const char*, LANGUAGE_MAX> kLanguageTexts = {
    "English", "French", "German", "Spanish", "Italian", "Portuguese", "Japanese", "Chinese", "Korean"};
constexpr std::array<const char*, CONTINENT_MAX> kContinentTexts = {"EUROPE", "AMERICA", "ASIA",
                                                                    "WORLD"};

// Languages offered per continent: rows by language, columns EUROPE,
// AMERICA, ASIA, WORLD.
constexpr std::array<std::array<std::uint8_t, CONTINENT_MAX>, LANGUAGE_MAX> kLanguageAvailable = {{
    {1, 1, 1, 1},  // English
    {1, 1, 0, 1},  // French
    {1, 0, 0, 1},  // German
    {1, 1, 0, 1},  // Spanish
    {1, 0, 0, 1},  // Italian
    {1, 1, 0, 1},  // Portuguese
    {0, 0, 1, 1},  // Japanese
    {0, 0, 1, 1},  // Chinese
    {0, 0, 1, 1},  // Korean
}};

}  // namespace

bool isc_IsRamMarkerValid() { return sRamMarker == ISC_RAM_MARKER; }
void isc_SetRamMarker() { sRamMarker = ISC_RAM_MARKER; }
// Leaves the items as they are; the defaults come in at the next ISC_StartNotification.
void ISC_ClearRamMarker() { sRamMarker = 0; }

// Reports only a real change, so ISC_SetContinent and ISC_SetDefaultSetup can ask for English each
// time without a needless LANGUAGE report.
void ISC_SetLanguage(ISC_LANGUAGE language) {
  IDB_ASSERT(language < LANGUAGE_MAX);
  if (sLanguage == language) return;
  sLanguage = language;
  isc_Notify(ISC_REPORT::LANGUAGE);
}

ISC_LANGUAGE ISC_GetLanguage() { return sLanguage; }

const char* ISC_GetLanguageText() {
  IDB_ASSERT_MSG(sLanguage < LANGUAGE_MAX, "illegal language");
  return kLanguageTexts[sLanguage];
}

const char* ISC_GetContinentText() {
  const ISC_CONTINENT continent = ISC_GetContinent();
  IDB_ASSERT_MSG(continent < CONTINENT_MAX, "illegal continent");
  return kContinentTexts[continent];
}

std::uint8_t ISC_IsLanguageAvailable(ISC_LANGUAGE language) {
  IDB_ASSERT(language < LANGUAGE_MAX);
  // German is row 2 and AMERICA column 1, which gives 0: not offered. The column stays in range
  // because ISC_Calibrate replaces a stored continent of CONTINENT_MAX or more.
  return kLanguageAvailable[language][ISC_GetContinent()];
}

void ISC_SetDateFormat(std::uint32_t dateFormat) {
  IDB_ASSERT(dateFormat < ISC_DATE_FORMAT_MAX);
  sDateFormat = dateFormat;
  isc_Notify(ISC_REPORT::DATE_FORMAT);
}

std::uint32_t ISC_GetDateFormat() { return sDateFormat; }

// 0 means no power-off, 1 after 5 minutes and 2 after 30 minutes without a key. The report makes
// ISC_HandleReports call ISC_StartAutoPowerOff, which applies the new choice.
void ISC_SetPowerDown(std::uint32_t powerDown) {
  IDB_ASSERT(powerDown < POWER_DOWN_MAX);
  sPowerDown = powerDown;
  isc_Notify(ISC_REPORT::POWER_DOWN);
}

std::uint32_t ISC_GetPowerDown() { return sPowerDown; }

void ISC_SetPrinterType(std::uint32_t printer) {
  IDB_ASSERT(printer < PRINTER_MAX);
  sPrinterType = printer;
  isc_Notify(ISC_REPORT::PRINTER_TYPE);
}

std::uint32_t ISC_GetPrinterType() { return sPrinterType; }

std::uint8_t ISC_IsEpsonPrinter() { return sPrinterType == 0 ? 1 : 0; }

void ISC_SetPrinterBaudRate(std::uint32_t baudrate) {
  sPrinterBaudRate = baudrate;
  isc_Notify(ISC_REPORT::PRINTER_BAUD_RATE);
}

std::uint32_t ISC_GetPrinterBaudRate() { return sPrinterBaudRate; }

// Stores and reports; ISC_HandleReports then programs CPL_PORT from the getter. A value kept in
// RAM does not outlast a start, since ISC_StartNotification sets the rate from IOS_GetBaudrate
// even when the marker is valid.
void ISC_SetBaudrate(std::uint32_t baudrate) {
  sBaudrate = baudrate;
  isc_Notify(ISC_REPORT::BAUD_RATE);
}

std::uint32_t ISC_GetBaudrate() { return sBaudrate; }

// Reports even an unchanged state, so a repeated go-remote request can run the remote state hook
// again with 1.
void ISC_SetRemoteState(std::uint32_t state) {
  IDB_ASSERT(state < ISC_REMOTE_LOCAL_STATE_MAX);
  sRemoteState = state;
  isc_Notify(ISC_REPORT::REMOTE_STATE);
}

std::uint32_t ISC_GetRemoteState() { return sRemoteState; }

// The power-off code multiplies this by 60000, so 5 gives a key time-out of 300000 ms.
void ISC_SetBacklightDelay(std::uint8_t minutes) {
  sBacklightDelay = minutes;
  isc_Notify(ISC_REPORT::BACKLIGHT_DELAY);
}

std::uint8_t ISC_GetBacklightDelay() { return sBacklightDelay; }

void ISC_SetReflectionAllowed(std::int32_t flag) {
  const auto allowed = static_cast<std::uint8_t>(flag);
  if (sReflectionAllowed == allowed) return;
  sReflectionAllowed = allowed;
  isc_Notify(ISC_REPORT::REFLECTION_ALLOWED);
}

std::uint8_t ISC_IsReflectionAllowed() { return sReflectionAllowed; }

void ISC_SetRemoteStateHook(ISC_REMOTE_STATE_HOOK hook) { spRemoteStateHook = hook; }

// Passes the state current at the call, not the one at the time of the report.
void ISC_CallRemoteStateHook() {
  if (spRemoteStateHook != nullptr) spRemoteStateHook(static_cast<std::uint8_t>(sRemoteState));
}

void ISC_SetDefaultSetup() {
  ISC_SetLanguage(LANGUAGE_ENGLISH);
  ISC_SetDateFormat(0);
  ISC_SetPowerDown(0);
  ISC_SetPrinterType(1);
  ISC_SetPrinterBaudRate(IOS_GetBaudrate());
  // Goes through the event group made by isc_StartRemoteLocal, so that must have run before; this
  // also cancels a pending remote time-out.
  ISC_GoLocal();
  ISC_SetBaudrate(IOS_GetBaudrate());
  ISC_SetBacklightDelay(5);
  ISC_SetReflectionAllowed(0);
}
