// uims_tdma.cpp - the TDMA power screen (uims_chp.h): the measurement time
// steps in trace points of the sweep.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imc.h"
#include "ios_kbd.h"
#include "uim.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_chp.h"

namespace {

constexpr UIR_HANDLE kBoxTdmaLevelAdjust = 309;
// Fixes the grid for the rotary steps: with a sweep time of 0.6 s one point is 0.6 / 300 = 2 ms,
// so a coarse step of 30 points is 60 ms, a tenth of the sweep.
constexpr double kPoints = 300.0;  // trace points per sweep time
constexpr double kFineStep = 1.0;
constexpr double kCoarseStep = 30.0;
constexpr double kLongTime = 1000.0;  // s
constexpr std::uint8_t kDigits = 10;

// Both key handlers reduce the status of a set to its low 16 bits here before they show it.
std::uint32_t Low16(IMC_SET_STATUS status) { return status & 0xFFFF; }

std::int32_t Standard() { return IMC_fcGetTdmaStandard(); }

// ENTER names no unit, so it keeps the prefix on display: 12 typed and ENTER while 3 ms is shown
// gives 12 ms.
double TimeFactor(std::uint8_t key, double shown) {
  switch (key) {
    case KEY_UNIT1: return 1.0;
    case KEY_UNIT2: return 1e-3;
    case KEY_UNIT3: return 1e-6;
    case KEY_UNIT4: return 1e-9;
    default: return UIM_GetEngineeringFactor(shown);  // ENTER: the shown prefix
  }
}

}  // namespace

void UIM_Button_TdmaLevelAdjust_Press() {
  IMC_msStartTdmaLevelAdjust();
  UIM_SetMessageBox(kBoxTdmaLevelAdjust);
}
bool UIM_Button_TdmaPowerDisplay_IsActive() { return IMC_fcGetTdmaPowerDisplayIsActive() != 0; }
void UIM_Button_TdmaPowerDisplay_Press() {
  IMC_msSetTdmaPowerDisplayIsActive(IMC_fcGetTdmaPowerDisplayIsActive() != 0 ? 0 : 1);
}

bool UIM_MenuItem_TdmaUser_IsActive() { return Standard() == 0; }
bool UIM_MenuItem_TdmaGsm_IsActive() { return Standard() == 1; }
void UIM_MenuItem_TdmaUser_Select() { IMC_msSetTdmaStandard(0); }
void UIM_MenuItem_TdmaGsm_Select() { IMC_msSetTdmaStandard(1); }

std::uint8_t UIM_EntryBox_TdmaMeasTime_Rotary(std::uint8_t key) {
  const double sweepTime = IMC_fcGetSweepTime();
  const double points = std::floor(IMC_fcGetTdmaMeasTime() * kPoints / sweepTime + 0.5);
  double next = points;
  switch (key) {
    case KEY_LEFT: next = points - kFineStep; break;
    case KEY_RIGHT: next = points + kFineStep; break;
    case KEY_UP: next = points + kCoarseStep; break;
    case KEY_DOWN: next = points - kCoarseStep; break;
    default:
      // A key that is no step shows status 0 and leaves its return value to the entry box.
      UIM_ShowStepStatus(0);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  UIM_ShowStepStatus(Low16(IMC_msSetTdmaMeasTime(next * sweepTime / kPoints)));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_TdmaMeasTime_Numeric(std::uint8_t key) {
  if (key == KEY_SIGN) return key;
  std::uint32_t status = 0;
  // The range test relies on the four unit codes being consecutive.
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    // The factor must be read before the set, since ENTER depends on the time still in force.
    const double factor = TimeFactor(key, IMC_fcGetTdmaMeasTime());
    status = Low16(IMC_msSetTdmaMeasTime(UIMO_EntryBoxGetValue() * factor));
  } else {
    UIMO_EntryBoxEditKey(key);
  }
  // Editing keys arrive here with status 0; just a completed entry carries the result of a set.
  UIM_ShowSetStatus(status);
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_TdmaMeasTime_GetValueText(char* pBuffer, std::size_t capacity) {
  const double time = IMC_fcGetTdmaMeasTime();
  // The comparison is strict: exactly 1000 s still goes through the formatter, while 1234.4 s
  // becomes "1234 s".
  if (time > kLongTime) {
    const int length = std::snprintf(pBuffer, capacity, "%.0f s", time);
    return length < 0 ? 0 : static_cast<std::size_t>(length);
  }
  UIM_FormatValue(pBuffer, capacity, kDigits, time, "s");
  return std::strlen(pBuffer);
}
ISM_REPORT_SET UIM_EntryBox_TdmaMeasTime_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_TDMA_MEAS_TIME));
}
