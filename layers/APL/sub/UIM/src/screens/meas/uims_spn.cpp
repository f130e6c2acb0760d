// uims_spn.cpp - the span screen (uims_spn.h) through the frequency and
// span services of the measurement setup.
#include "uims_spn.h"

#include "apl_util.h"
#include "imc_frequency.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_meas_local.h"

namespace {

constexpr UIR_HANDLE kManualSpanButton = 59;
constexpr double kSpanGrid = 10.0;
constexpr double kDtfFullSpan = 2.99e9;
// Asked for when a step down leaves zero span: the setter gives its
// smallest span.
constexpr double kLeaveZeroSpan = 0.1;

bool IsPowerChannelOrTdma() {
  return uims_IsPowerSensor() || uims_IsType(MEASUREMENT_CHP) || uims_IsType(MEASUREMENT_TDA);
}

// A box opened before a PC changed the measurement may stay open where the
// span is not the user's (the distance display, the power measurements):
// its keys then set nothing.
IMC_SET_STATUS SetSpan(double hz) {
  if (!UIM_Button_ManualSpan_IsEnabled() || !uims_MeasureHasFrequencyAxis()) return IMC_SET_OK;
  return IMC_msSetSpan(hz);
}

}  // namespace

UIR_HANDLE UIM_ButtonBar_Span_GetDefaultButton() {
  return UIM_Button_ManualSpan_IsEnabled() ? kManualSpanButton : UIR_NULL_OBJECT;
}
void UIM_ButtonBar_Span_Open() { UIM_SetFreqInfo(UIR_CONTAINER_CENTER_LINE); }

bool UIM_Button_ManualSpan_IsEnabled() {
  return !IsPowerChannelOrTdma() && !uims_IsDtfDistanceMode();
}
bool UIM_Button_FullSpan_IsActive() { return IMC_fcIsFullSpan() != 0; }
void UIM_Button_FullSpan_Press() {
  UIM_ShowSetStatus(IMC_msSetSpan(uims_IsType(MEASUREMENT_DTF) ? kDtfFullSpan : IMC_SPAN_MAX));
}
ISM_REPORT_SET UIM_Button_Span_GetNotfReq() {
  return uims_Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}
bool UIM_Button_ZeroSpan_IsEnabled() {
  return !IsPowerChannelOrTdma() && !uims_IsType(MEASUREMENT_DTF);
}
bool UIM_Button_ZeroSpan_IsActive() { return IMC_fcIsZeroSpan() != 0; }
void UIM_Button_ZeroSpan_Press() { UIM_ShowSetStatus(IMC_msSetSpan(0.0)); }
void UIM_Button_LastSpan_Press() { IMC_msSwapFreqWindow(); }

// Box 141: a step up that ends at the smallest span, and any step out of
// zero span, say nothing.
std::uint8_t UIM_EntryBox_Span_Rotary(std::uint8_t key) {
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  if (!UIM_Button_ManualSpan_IsEnabled() || !uims_MeasureHasFrequencyAxis()) return KEY_NOKEY;
  const double span = IMC_fcGetSpan();
  const bool up = key == KEY_RIGHT || key == KEY_UP;
  if (!up && APL_F64_IsEqual(span, 0.0)) {
    IMC_msSetSpan(kLeaveZeroSpan);
    UIM_ShowStepStatus(IMC_SET_OK);
    return KEY_NOKEY;
  }
  double next = 0.0;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown2(span, kSpanGrid); break;
    case KEY_RIGHT: next = UIM_StepUp2(span, kSpanGrid); break;
    case KEY_UP: next = UIM_StepUp125(span, kSpanGrid); break;
    default: next = UIM_StepDown125(span, kSpanGrid); break;
  }
  IMC_SET_STATUS status = IMC_msSetSpan(next);
  if (up && status == IMC_SET_MIN_REACHED) status = IMC_SET_OK;
  UIM_ShowStepStatus(status);
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Span_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetSpan()), SetSpan);
}

std::size_t UIM_EntryBox_Span_GetValueText(char* p, std::size_t capacity) {
  return uims_FormatValue(p, capacity, 10, IMC_fcGetSpan(), "Hz");
}

ISM_REPORT_SET UIM_EntryBox_Span_GetNotfReq() {
  return uims_Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}

std::size_t UIM_ParaBox_Span_GetValue(char* p, std::size_t capacity) {
  const double span = IMC_fcGetSpan();
  if (APL_F64_IsEqual(span, 0.0)) return uims_CopyText(p, capacity, "ZERO SPAN");
  return uims_FormatValue(p, capacity, 10, span, "Hz");
}

ISM_REPORT_SET UIM_ParaBox_Span_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}
