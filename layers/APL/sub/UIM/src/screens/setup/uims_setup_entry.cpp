// uims_setup_entry.cpp - the objects the setup menus open (uims_setup.h):
// the contrast entry box, the date and time boxes and the factory-defaults
// box.
#include <algorithm>
#include <cstdio>

#include "idb.h"
#include "idc.h"
#include "imc.h"
#include "ios_kbd.h"
#include "isc.h"
#include "uim.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_setup.h"

namespace {

constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusMinimum = 1;
constexpr std::uint32_t kStatusMaximum = 2;

constexpr int kFirstYear = 1995;
constexpr int kLastYear = 2100;

// The step of an arrow or knob key on an edited field; other keys none.
int StepOf(std::uint8_t key) {
  switch (key) {
    case KEY_LEFT: return -1;
    case KEY_RIGHT: return 1;
    case KEY_UP: return 10;
    case KEY_DOWN: return -10;
    default: return 0;
  }
}

bool IsStepKey(std::uint8_t key) {
  return key == KEY_LEFT || key == KEY_RIGHT || key == KEY_UP || key == KEY_DOWN;
}

// Limits *pValue to [low, high]; answers 1 when raised, 2 when lowered.
std::uint32_t Clamp(int* pValue, int low, int high) {
  if (*pValue < low) {
    *pValue = low;
    return kStatusMinimum;
  }
  if (*pValue > high) {
    *pValue = high;
    return kStatusMaximum;
  }
  return kStatusOk;
}

// Steps a field (read as signed, as the box edits it) and clamps it,
// showing "Minimum reached" or "Maximum reached".
int StepField(std::uint8_t key, int value, int low, int high) {
  value += StepOf(key);
  UIM_ShowRangeStepStatus(Clamp(&value, low, high));
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The days of each month, index 0 unused; the second row for leap years.
constexpr int kMonthLength[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

std::uint32_t ValidateDate(int* pYear, int* pMonth, int* pDay) {
  const std::uint32_t yearStatus = Clamp(pYear, kFirstYear, kLastYear);
  const std::uint32_t monthStatus = Clamp(pMonth, 1, 12);
  const std::uint32_t status = yearStatus != kStatusOk ? yearStatus : monthStatus;
  if (*pDay <= 0) {
    *pDay = 1;
    return kStatusMinimum;
  }
  const int length = kMonthLength[IsLeapYear(*pYear) ? 1 : 0][*pMonth];
  if (*pDay > length) {
    *pDay = length;
    return kStatusMaximum;
  }
  return status;
}

// The contrast's limits for a typed number before the setter clamps it.
constexpr double kTypedLow = -126.0;
constexpr double kTypedHigh = 126.0;

}  // namespace

// ---------------------------------------------------------------------------
// Entry box 153

std::uint8_t uims_SetContrastRotaryKey(std::uint8_t key) {
  if (!IsStepKey(key)) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return key;
  }
  // A result below 0 wraps to a value with bit 7 set, which the setter
  // takes as negative and clamps to 0.
  const auto value = static_cast<std::int8_t>(IDC_GetContrast() + StepOf(key));
  UIM_ShowRangeStepStatus(IDC_SetContrast(value) & 0xFFFF);
  return key;
}

std::uint8_t uims_SetContrastNumericKey(std::uint8_t key) {
  if ((key >= KEY_0 && key <= KEY_9) || key == KEY_BACK) {
    UIMO_EntryBoxEditKey(key);
  } else if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    double typed = UIMO_EntryBoxGetValue();
    if (typed < kTypedLow) typed = -127.0;
    if (typed > kTypedHigh) typed = 127.0;
    const auto value = static_cast<std::int8_t>(typed + 0.5);
    UIM_ShowRangeStatus(IDC_SetContrast(value) & 0xFFFF);
  }
  return key;
}

// The contrast is an integer: "%d".
std::size_t uims_SetGetContrastValueText(char* p, std::size_t capacity) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  const int length = std::snprintf(p, capacity, "%d %s", static_cast<int>(IDC_GetContrast()), "%");
  IDB_ASSERT_MSG(length >= 0 && static_cast<std::size_t>(length) < capacity, "contrast fits");
  return static_cast<std::size_t>(length);
}

// ---------------------------------------------------------------------------
// Date box 474

std::uint16_t uims_SetChangeYear(std::uint8_t key, std::uint16_t year) {
  return static_cast<std::uint16_t>(
      StepField(key, static_cast<std::int16_t>(year), kFirstYear, kLastYear));
}

std::uint8_t uims_SetChangeMonth(std::uint8_t key, std::uint8_t month) {
  return static_cast<std::uint8_t>(StepField(key, static_cast<std::int8_t>(month), 1, 12));
}

std::uint8_t uims_SetChangeDay(std::uint8_t key, std::uint8_t day) {
  return static_cast<std::uint8_t>(StepField(key, static_cast<std::int8_t>(day), 1, 31));
}

// The clock is set only through the system setup.
void uims_SetSetDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  int y = static_cast<std::int16_t>(year);
  int m = static_cast<std::int8_t>(month);
  int d = static_cast<std::int8_t>(day);
  UIM_ShowRangeStatus(ValidateDate(&y, &m, &d));
  ISC_SetYear(static_cast<std::uint32_t>(y));
  ISC_SetMonth(static_cast<std::uint32_t>(m));
  ISC_SetDay(static_cast<std::uint32_t>(d));
}

std::uint16_t uims_SetGetYear() { return static_cast<std::uint16_t>(ISC_GetYear()); }
std::uint8_t uims_SetGetMonth() { return static_cast<std::uint8_t>(ISC_GetMonth()); }
std::uint8_t uims_SetGetDay() { return static_cast<std::uint8_t>(ISC_GetDay()); }

// ---------------------------------------------------------------------------
// Time box 475

std::uint8_t uims_SetChangeHour(std::uint8_t key, std::uint8_t hour) {
  return static_cast<std::uint8_t>(StepField(key, static_cast<std::int8_t>(hour), 0, 23));
}

std::uint8_t uims_SetChangeMinute(std::uint8_t key, std::uint8_t minute) {
  return static_cast<std::uint8_t>(StepField(key, static_cast<std::int8_t>(minute), 0, 59));
}

void uims_SetSetTime(std::uint8_t hour, std::uint8_t minute) {
  int h = static_cast<std::int8_t>(hour);
  int m = static_cast<std::int8_t>(minute);
  const std::uint32_t hourStatus = Clamp(&h, 0, 23);
  const std::uint32_t minuteStatus = Clamp(&m, 0, 59);
  UIM_ShowRangeStatus(hourStatus != kStatusOk ? hourStatus : minuteStatus);
  ISC_SetHour(static_cast<std::uint32_t>(h));
  ISC_SetMinute(static_cast<std::uint32_t>(m));
}

std::uint8_t uims_SetGetHour() { return static_cast<std::uint8_t>(ISC_GetHour()); }
std::uint8_t uims_SetGetMinute() { return static_cast<std::uint8_t>(ISC_GetMinute()); }

// ---------------------------------------------------------------------------
// Message box 295

void uims_SetFactoryDefaultsKey(std::uint8_t key) {
  switch (key) {
    case KEY_F4:
    case KEY_F5:
      IDC_LoadDefaults();
      ISC_SetDefaultSetup();
      IMC_SetDefaultSetup();
      UIM_SetPresetSetup();
      UIM_SetMessageBox(UIR_NULL_OBJECT);
      break;
    case KEY_CANCEL:
    case KEY_ENTER:
    case KEY_F1:
    case KEY_F2:
      UIM_SetMessageBox(UIR_NULL_OBJECT);
      break;
    default:
      break;
  }
}
