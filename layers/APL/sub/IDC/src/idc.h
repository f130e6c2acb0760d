// idc.h - display settings of the application layer (backlight level and
// LCD contrast), and the screen as a PNG image and as print planes.
//
// IDC is subscriber 2 of the notification service: it applies a setting to
// the hardware when the setting's report arrives.
#pragma once

#include <cstdint>

#include "ism.h"

inline constexpr std::uint32_t BACKLIGHT_OFF = 0;
inline constexpr std::uint32_t BACKLIGHT_LOW = 1;
inline constexpr std::uint32_t BACKLIGHT_NORMAL = 2;
inline constexpr std::uint32_t BACKLIGHT_HIGH = 3;
inline constexpr std::uint32_t BACKLIGHT_MAX = 4;

inline constexpr std::uint8_t IDC_CONTRAST_MAX = 100;

std::uint32_t IDC_GetBacklight();
// Stores the level and notifies its report; a level of BACKLIGHT_MAX or
// more is fatal.
void IDC_SetBacklight(std::uint32_t level);
std::uint8_t IDC_GetContrast();
// Stores the contrast clamped to 0..100 and notifies its report; returns
// the setting services' status: 1 raised to the minimum, 2 lowered to the
// maximum, else 0.
std::uint32_t IDC_SetContrast(std::int8_t value);
// Backlight normal (not announced) and contrast 50.
void IDC_LoadDefaults();
// The next start loads the defaults.
void IDC_ClearRamMarker();

// The reports (ISM_NO_REPORT before the start in "ISM_TASK").
ISM_REPORT IDC_GetBacklightReport();
ISM_REPORT IDC_GetContrastReport();

// Subscriber 2 of the notification service: its start in "ISM_TASK" and
// its report handler.
void IDC_StartNotification();
void IDC_HandleReports(ISM_REPORT_SET reports);

// Writes the displayed screen as a PNG image into pFile, at most `capacity`
// bytes, and its size into *pSize: 0 when the image does not fit (nothing
// is written past the buffer) or cannot be encoded. The image carries the
// time of the current measurement, or the time of now when there is none.
void IDC_GetScreenPng(std::uint8_t* pFile, std::uint32_t capacity, std::uint16_t* pSize);
// Converts the displayed screen into the window manager's black and grey
// print planes (black and white only for an Epson printer) and returns
// their addresses.
void IDC_GetScreenPrintPlanes(std::uint8_t** ppBlack, std::uint8_t** ppGrey);
