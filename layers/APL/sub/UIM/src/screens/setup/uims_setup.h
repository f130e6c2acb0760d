// uims_setup.h - the setup screen: the lines of the "INSTRUMENT SETUP"
// page, the display-contrast entry box, the date and time boxes, which set
// the clock only through the system setup, and the factory-defaults
// confirmation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"

// The firmware's version text.
inline constexpr const char* UIMS_SOFTWARE_VERSION = "X0.051";

// Page 482: the value text of each line and the reports that refresh it
// (a fixed line has none).
std::size_t uims_SetGetModelText(char* pBuffer, std::size_t capacity);
std::size_t uims_SetGetSerialText(char* pBuffer, std::size_t capacity);
std::size_t uims_SetGetVersionText(char* pBuffer, std::size_t capacity);
std::size_t uims_SetGetCalDateText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetCalDateNotfReq();
std::size_t uims_SetGetBaudRateText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetBaudRateNotfReq();
std::size_t uims_SetGetPrinterTypeText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetPrinterTypeNotfReq();
std::size_t uims_SetGetPinProtectionText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetPinProtectionNotfReq();
std::size_t uims_SetGetContrastText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetContrastNotfReq();
std::size_t uims_SetGetBacklightText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetBacklightNotfReq();
std::size_t uims_SetGetPowerDownText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetPowerDownNotfReq();
std::size_t uims_SetGetLanguageText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetLanguageNotfReq();
std::size_t uims_SetGetDateFormatText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_SetGetDateFormatNotfReq();

// Entry box 153, the display contrast (0 to 100 %).
std::uint8_t uims_SetContrastRotaryKey(std::uint8_t key);
std::uint8_t uims_SetContrastNumericKey(std::uint8_t key);
std::size_t uims_SetGetContrastValueText(char* pBuffer, std::size_t capacity);

// Date box 474 and time box 475: arrows step the edited field by 1 or 10
// within its limits; the set checks the whole date (the month's length,
// leap years) before it sets the clock.
std::uint16_t uims_SetChangeYear(std::uint8_t key, std::uint16_t year);
std::uint8_t uims_SetChangeMonth(std::uint8_t key, std::uint8_t month);
std::uint8_t uims_SetChangeDay(std::uint8_t key, std::uint8_t day);
void uims_SetSetDate(std::uint16_t year, std::uint8_t month, std::uint8_t day);
std::uint16_t uims_SetGetYear();
std::uint8_t uims_SetGetMonth();
std::uint8_t uims_SetGetDay();
std::uint8_t uims_SetChangeHour(std::uint8_t key, std::uint8_t hour);
std::uint8_t uims_SetChangeMinute(std::uint8_t key, std::uint8_t minute);
void uims_SetSetTime(std::uint8_t hour, std::uint8_t minute);
std::uint8_t uims_SetGetHour();
std::uint8_t uims_SetGetMinute();

// Message box 295: YES restores the factory defaults, NO keeps everything.
void uims_SetFactoryDefaultsKey(std::uint8_t key);
