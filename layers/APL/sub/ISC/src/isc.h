// isc.h - system setup of the application layer, and the small system
// services the application uses: battery level, automatic power-off, the
// clock field by field with the user's date format, remote/local control,
// print jobs with their header lines and the named stores of the flash.
//
// Every setup item has a report of the notification service; ISC is its
// subscriber 1 and reacts to its own reports by programming the serial
// ports and the automatic power-off. Everything runs in application tasks
// holding "ISM_Sema", except where a comment says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ios.h"
#include "ios_fs.h"
#include "ism.h"
#include "lib_time.h"
#include "pim.h"
#include "stm.h"

// ---------------------------------------------------------------------------
// System setup

using ISC_LANGUAGE = std::uint32_t;
inline constexpr ISC_LANGUAGE LANGUAGE_ENGLISH = 0;
inline constexpr ISC_LANGUAGE LANGUAGE_FRENCH = 1;
inline constexpr ISC_LANGUAGE LANGUAGE_GERMAN = 2;
inline constexpr ISC_LANGUAGE LANGUAGE_SPANISH = 3;
inline constexpr ISC_LANGUAGE LANGUAGE_ITALIAN = 4;
inline constexpr ISC_LANGUAGE LANGUAGE_PORTUGUESE = 5;
inline constexpr ISC_LANGUAGE LANGUAGE_JAPANESE = 6;
inline constexpr ISC_LANGUAGE LANGUAGE_CHINESE = 7;
inline constexpr ISC_LANGUAGE LANGUAGE_KOREAN = 8;
inline constexpr ISC_LANGUAGE LANGUAGE_MAX = 9;

using ISC_CONTINENT = std::uint32_t;
inline constexpr ISC_CONTINENT CONTINENT_EUROPE = 0;
inline constexpr ISC_CONTINENT CONTINENT_AMERICA = 1;
inline constexpr ISC_CONTINENT CONTINENT_ASIA = 2;
inline constexpr ISC_CONTINENT CONTINENT_WORLD = 3;
inline constexpr ISC_CONTINENT CONTINENT_MAX = 4;

// 0 day/month/year, 1 month/day/year.
inline constexpr std::uint32_t ISC_DATE_FORMAT_MAX = 2;
// 0 disabled, 1 after 5 minutes, 2 after 30 minutes.
inline constexpr std::uint32_t POWER_DOWN_MAX = 3;
// 0 Epson 8-pin, 1 LaserJet, 2 DeskJet, 3 PostScript.
inline constexpr std::uint32_t PRINTER_MAX = 4;
// 0 local, 1 remote.
inline constexpr std::uint32_t ISC_REMOTE_LOCAL_STATE_MAX = 3;
inline constexpr std::int16_t ISC_PIN_ATTEMPTS = 3;

// The persistent record: section 0x6400 of the calibration data object.
inline constexpr std::uint16_t ISC_CAL_SECTION_ID = 0x6400;
inline constexpr std::uint16_t ISC_CAL_SECTION_VERSION = 1;
inline constexpr std::size_t ISC_INSTRUMENT_RECORD_SIZE = 24;
inline constexpr std::size_t ISC_PIN_CODE_SIZE = 5;  // four digits and a terminator

// Setters store the value and notify the item's report; the language, the
// continent and the reflection flag notify only when the value changes.
// Out-of-range values are fatal.
void ISC_SetLanguage(ISC_LANGUAGE language);
ISC_LANGUAGE ISC_GetLanguage();
// The language's English name ("English" ... "Korean").
const char* ISC_GetLanguageText();
// Stores the continent in the persistent record (saved only when it
// changed), then sets the language to English. 0 when kept; 1 when the
// record could not be saved, and the continent stays as it was.
std::uint8_t ISC_SetContinent(ISC_CONTINENT continent);
ISC_CONTINENT ISC_GetContinent();
// "EUROPE", "AMERICA", "ASIA", "WORLD".
const char* ISC_GetContinentText();
// 1 when the current continent offers the language.
std::uint8_t ISC_IsLanguageAvailable(ISC_LANGUAGE language);

void ISC_SetDateFormat(std::uint32_t dateFormat);
std::uint32_t ISC_GetDateFormat();
void ISC_SetPowerDown(std::uint32_t powerDown);
std::uint32_t ISC_GetPowerDown();
void ISC_SetPrinterType(std::uint32_t printer);
std::uint32_t ISC_GetPrinterType();
void ISC_SetPrinterBaudRate(std::uint32_t baudrate);
std::uint32_t ISC_GetPrinterBaudRate();
// The RS-232 baud rate of the remote-control port.
void ISC_SetBaudrate(std::uint32_t baudrate);
std::uint32_t ISC_GetBaudrate();
// Only the remote/local task sets the state.
void ISC_SetRemoteState(std::uint32_t state);
std::uint32_t ISC_GetRemoteState();
void ISC_SetBacklightDelay(std::uint8_t minutes);
std::uint8_t ISC_GetBacklightDelay();
// The hardware layer's periodic service calls it with 1 (from its own
// task); it writes one byte and notifies on a change.
void ISC_SetReflectionAllowed(std::int32_t flag);
std::uint8_t ISC_IsReflectionAllowed();

// PIN lock. Enable and disable save the calibration object and notify the
// PIN report; the PIN code is saved without a report.
void ISC_EnablePinProtection();
void ISC_DisablePinProtection();
std::uint8_t ISC_IsPinProtectionActive();
// Stores at most four characters of the text and a terminator.
void ISC_SetPinCode(const char* pPin);
// False once no attempts are left, else whether the text is the stored PIN.
bool ISC_CheckPinCode(const char* pPin);
void ISC_ResetPinAttempts();
void ISC_DecrementPinAttempts();
std::int16_t ISC_GetPinAttemptsLeft();

// Sets the simulator flag. The front end calls it once while it sets up its
// window, before the drivers and the kernel start: the firmware then starts
// in standby, waits for the ON/OFF key and has no remote/local task.
void ISC_SetSimulatorMode();
// The simulator flag: 1 once the front end has set it, else 0.
std::uint8_t ISC_IsSimulatorMode();

// Receives the remote/local state (1: remote) when its report arrives.
using ISC_REMOTE_STATE_HOOK = void (*)(std::uint8_t remoteState);
void ISC_SetRemoteStateHook(ISC_REMOTE_STATE_HOOK hook);
void ISC_CallRemoteStateHook();

// The defaults of the RAM items, each setter notifying its report.
void ISC_SetDefaultSetup();
// The next start loads the defaults.
void ISC_ClearRamMarker();

// Subscriber 1 of the notification service: its start in "ISM_TASK" and
// its report handler.
void ISC_StartNotification();
void ISC_HandleReports(ISM_REPORT_SET reports);

// The reports of the system setup, in the order they are allocated: the
// print jobs' busy state, the setup items, and the battery level with the
// external supply.
enum class ISC_REPORT : std::uint8_t {
  PRINTER_STATE,
  PRINTER_TYPE,
  PRINTER_BAUD_RATE,
  CONTINENT,
  LANGUAGE,
  DATE_FORMAT,
  PIN_PROTECTION,
  POWER_DOWN,
  BAUD_RATE,
  REMOTE_STATE,
  BATTERY,
  BACKLIGHT_DELAY,
  REFLECTION_ALLOWED,
};
// The item's report (ISM_NO_REPORT before the start in "ISM_TASK").
ISM_REPORT ISC_GetReport(ISC_REPORT item);

// ---------------------------------------------------------------------------
// Battery

// 1 to 5 from the last capacity read: up to 8 %, 31 %, 54 %, 77 %, above.
std::uint8_t ISC_GetBatteryLevel();
// 1 while the battery manager reports external power.
std::uint8_t ISC_IsExternalPowerConnected();

// ---------------------------------------------------------------------------
// Automatic power-off, on the key time-out of key processing

void ISC_StartAutoPowerOff();
void ISC_StopAutoPowerOff();
// Every key event and remote command counts as activity.
void ISC_RestartAutoPowerOff();

// ---------------------------------------------------------------------------
// Clock: the firmware's system time, field by field

std::uint32_t ISC_GetYear();  // four digits
std::uint32_t ISC_GetMonth();  // 1 to 12
std::uint32_t ISC_GetDay();
std::uint32_t ISC_GetHour();
std::uint32_t ISC_GetMinute();
std::uint32_t ISC_GetSecond();
// Each setter sets the milliseconds to 0 and returns 0 when the clock was
// set, 1 when the date is refused (nothing changes then). The month and the
// day setters limit the day to the month's length.
std::uint8_t ISC_SetYear(std::uint32_t year);
std::uint8_t ISC_SetMonth(std::uint32_t month);
std::uint8_t ISC_SetDay(std::uint32_t day);
std::uint8_t ISC_SetHour(std::uint32_t hour);
std::uint8_t ISC_SetMinute(std::uint32_t minute);
std::uint8_t ISC_SetSecond(std::uint32_t second);
// Year, month and day at once, the time of day kept: 0 when the clock was
// set, 1 when the date is no date of the calendar (a day beyond its month)
// or lies, with today's time of day, past the clock's end (nothing changes
// then).
std::uint8_t ISC_SetDate(std::uint32_t year, std::uint32_t month, std::uint32_t day);
// Hour, minute and second at once, today's date kept: 0 when the clock was
// set, 1 when a field is out of range or the time lies past the clock's end.
std::uint8_t ISC_SetTimeOfDay(std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// The date in the user's format ("%d/%m/%Y" or "%m/%d/%Y"); returns the
// length, 0 when it does not fit `size` with its terminator.
std::size_t ISC_FormatDate(char* pBuffer, std::size_t size, const LIB_DATE_TIME* pDate);
// Text sizes with the terminator.
inline constexpr std::size_t ISC_DATE_TEXT_SIZE = 11;
inline constexpr std::size_t ISC_TIME_TEXT_SIZE = 9;
inline constexpr std::size_t ISC_DATE_TIME_TEXT_SIZE = 20;
// Today as dd/mm/yyyy or mm/dd/yyyy.
void ISC_GetDateText(char* pString);
// Now as hh:mm:ss.
void ISC_GetTimeText(char* pString);
// The time as "dd/mm/yyyy hh:mm:ss" in the user's date order.
void ISC_FormatDateTime(char* pString, LIB_TIME time);

// ---------------------------------------------------------------------------
// Remote and local control

// Remote control for `seconds` (the low 16 bits; 0: without time-out);
// each request starts the time-out again.
void ISC_GoRemote(std::uint32_t seconds);
void ISC_GoLocal();

// ---------------------------------------------------------------------------
// Printing

// The print manager's busy flag: a job exists.
std::uint8_t ISC_IsPrinterBusy();
// A document; asserts that one was free.
std::uint8_t ISC_CreatePrintDocument();
void ISC_DestroyPrintDocument(std::uint8_t hDocument);
// A job for the document on the printer type of the system setup.
std::uint8_t ISC_CreatePrintJob(std::uint8_t hDocument, PIM_PROGRESS_FUNCTION progressFunction);
// Starts a job (0: none) and remembers it as the current one.
void ISC_StartPrintJob(std::uint8_t hPrintJob);
void ISC_DestroyPrintJob(std::uint8_t hPrintJob);
// Aborts the current job, if any.
void ISC_AbortPrintJob();
// 1 when the printer type is the Epson 8-pin (prints black and white only).
std::uint8_t ISC_IsEpsonPrinter();
// "Printed at" with the date and time of now, and "Measured at: " with the
// given time, each in a static buffer of its own.
const char* ISC_GetPrintedAtText();
const char* ISC_GetMeasuredAtText(LIB_TIME time);

// ---------------------------------------------------------------------------
// Named stores of the read-only file systems (the flash)

// A store found: its device and NAME.EXT.
struct ISC_STORE_NAME {
  IOS_HANDLE hDevice;
  char name[IOS_FILE_NAME_SIZE];
};
// Search results.
inline constexpr std::uint8_t ISC_STORE_FOUND = 0;
inline constexpr std::uint8_t ISC_NO_STORE = 1;

// The first store matching the name expression (see STM_QueryFirstStore) on
// the store devices; the next one on the same device.
std::uint8_t ISC_FindFirstStore(const char* pStoreExpression, ISC_STORE_NAME* pStoreName);
std::uint8_t ISC_FindNextStore(ISC_STORE_NAME* pStoreName);
// Opens a store read-only; INVALID_HANDLE when it does not open.
STM_HANDLE ISC_OpenStore(IOS_HANDLE hDevice, const char* pName);
void ISC_CloseStore(STM_HANDLE hStore);
// The address of an open store's data: the flash keeps its files in
// memory, so fonts and UI configurations are used in place.
const std::uint8_t* ISC_GetStoreAddress(STM_HANDLE hStore);
