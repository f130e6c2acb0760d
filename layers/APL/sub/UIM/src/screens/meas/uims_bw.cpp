// uims_bw.cpp - the bandwidth screen (uims_bw.h) through the bandwidth
// services of the measurement setup, which take the nearest step of their
// tables.
#include "uims_bw.h"

#include "imc_frequency.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uims_meas_local.h"

namespace {

// Shows and changes the resolution and video bandwidth. An arrow key runs through StepBandwidth
// and a typed value through uims_NumericEntry; both end in the same setter, show its status and
// return KEY_NOKEY. The file keeps no state: values are read with the IMC_fc getters and written
// with the IMC_ms setters. The GetNotfReq functions name the reports that belong to the values
// shown.
constexpr UIR_HANDLE kManualRbwButton = 73;
constexpr UIR_HANDLE kManualVbwButton = 74;
constexpr double kRbwMinStep = 1000.0;
constexpr double kVbwMinStep = 10.0;
constexpr char kUncalMark[] = "\x91";
constexpr char kNoMark[] = "\x95";

// The by-user flag is raised whatever status the setter returns, and that status is passed on for
// display. Both the arrow keys and typed entry come through here.
IMC_SET_STATUS SetRbwByHand(double hz) {
  const IMC_SET_STATUS status = IMC_msSetRbw(hz);
  IMC_SetRbwManualByUser(1);
  return status;
}
IMC_SET_STATUS SetVbw(double hz) { return IMC_msSetVbw(hz); }

// The 1-3 steps; the setter takes the nearest table step and clamps.
std::uint8_t StepBandwidth(std::uint8_t key, double hz, double minStep,
                           IMC_SET_STATUS (*pSet)(double)) {
  // A key that is no arrow goes back to the caller unused, after the status display has been set
  // to IMC_SET_OK.
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  // Right and up do the same here, as do left and down; a bandwidth has no separate fine and
  // coarse step.
  const bool up = key == KEY_RIGHT || key == KEY_UP;
  UIM_ShowStepStatus(pSet(up ? UIM_StepUp13(hz, minStep) : UIM_StepDown13(hz, minStep)));
  return KEY_NOKEY;
}

std::size_t FormatBandwidth(char* p, std::size_t capacity, double hz) {
  return uims_FormatValue(p, capacity, 3, hz, "Hz");
}

}  // namespace

// The resolution bandwidth is asked first, so button 73 wins when both bandwidths are manual. With
// a power sensor both enabled tests fail and the result is the null object.
UIR_HANDLE UIM_ButtonBar_Bw_GetDefaultButton() {
  if (UIM_Button_Bw_IsEnabled() && IMC_fcGetAutoRbwIsActive() == 0) return kManualRbwButton;
  if (UIM_Button_AutoRbw_IsEnabled() && IMC_fcGetAutoVbwIsActive() == 0) return kManualVbwButton;
  return UIR_NULL_OBJECT;
}

bool UIM_Button_Bw_IsEnabled() { return !uims_IsPowerSensor(); }
bool UIM_Button_ManualRbw_IsActive() { return IMC_fcGetAutoRbwIsActive() == 0; }
// The automatic switch and the by-user flag are written as opposites here and in
// UIM_Button_AutoRbw_Press; change the two functions together.
void UIM_Button_ManualRbw_Press() {
  IMC_msSetAutoRbwIsActive(0);
  IMC_SetRbwManualByUser(1);
}
// Stricter than UIM_Button_Bw_IsEnabled: zero span also disables automatic coupling of the
// resolution bandwidth, while the manual button stays usable.
bool UIM_Button_AutoRbw_IsEnabled() { return !uims_IsPowerSensor() && IMC_msIsZeroSpan() == 0; }
bool UIM_Button_AutoRbw_IsActive() { return IMC_fcGetAutoRbwIsActive() != 0; }
void UIM_Button_AutoRbw_Press() {
  IMC_msSetAutoRbwIsActive(1);
  IMC_SetRbwManualByUser(0);
}
ISM_REPORT_SET UIM_Button_Rbw_GetNotfReq() { return uims_Reports({IMC_REPORT_AUTO_RBW}); }
bool UIM_Button_ManualVbw_IsActive() { return IMC_fcGetAutoVbwIsActive() == 0; }
void UIM_Button_ManualVbw_Press() { IMC_msSetAutoVbwIsActive(0); }
bool UIM_Button_AutoVbw_IsActive() { return IMC_fcGetAutoVbwIsActive() != 0; }
void UIM_Button_AutoVbw_Press() { IMC_msSetAutoVbwIsActive(1); }
ISM_REPORT_SET UIM_Button_Vbw_GetNotfReq() { return uims_Reports({IMC_REPORT_AUTO_VBW}); }

// Box 148: every RBW chosen here is chosen by hand.
std::uint8_t UIM_EntryBox_Rbw_Rotary(std::uint8_t key) {
  return StepBandwidth(key, IMC_fcGetRbw(), kRbwMinStep, SetRbwByHand);
}
std::uint8_t UIM_EntryBox_Rbw_Numeric(std::uint8_t key) {
  // The present bandwidth matters only for KEY_ENTER, whose factor is derived from it; a unit key
  // brings its own factor.
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetRbw()), SetRbwByHand);
}
std::size_t UIM_EntryBox_Rbw_GetValueText(char* p, std::size_t capacity) {
  return FormatBandwidth(p, capacity, IMC_fcGetRbw());
}
ISM_REPORT_SET UIM_EntryBox_Rbw_GetNotfReq() { return uims_Reports({IMC_REPORT_RBW}); }

// Box 149.
std::uint8_t UIM_EntryBox_Vbw_Rotary(std::uint8_t key) {
  // Steps like the RBW box but with a floor of 10 Hz instead of 1000 Hz, and with a setter that
  // touches no by-user flag.
  return StepBandwidth(key, IMC_fcGetVbw(), kVbwMinStep, SetVbw);
}
std::uint8_t UIM_EntryBox_Vbw_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetVbw()), SetVbw);
}
std::size_t UIM_EntryBox_Vbw_GetValueText(char* p, std::size_t capacity) {
  return FormatBandwidth(p, capacity, IMC_fcGetVbw());
}
ISM_REPORT_SET UIM_EntryBox_Vbw_GetNotfReq() { return uims_Reports({IMC_REPORT_VBW}); }

// Readouts 390, 391 and the marks 491, 492 of a bandwidth not coupled.
std::size_t UIM_ParaBox_Rbw_GetValue(char* p, std::size_t capacity) {
  return FormatBandwidth(p, capacity, IMC_fcGetRbw());
}
ISM_REPORT_SET UIM_ParaBox_Rbw_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_RBW, IMC_REPORT_MEASUREMENT_TYPE});
}
std::size_t UIM_ParaBox_Vbw_GetValue(char* p, std::size_t capacity) {
  return FormatBandwidth(p, capacity, IMC_fcGetVbw());
}
ISM_REPORT_SET UIM_ParaBox_Vbw_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_VBW, IMC_REPORT_MEASUREMENT_TYPE});
}
std::size_t UIM_TextBox_RbwMark_GetText(char* p, std::size_t capacity) {
  // Either way one character is written, so the mark's text is never empty and the returned length
  // is 1.
  return uims_CopyText(p, capacity, IMC_fcGetRbwNotCoupled() != 0 ? kUncalMark : kNoMark);
}
std::size_t UIM_TextBox_VbwMark_GetText(char* p, std::size_t capacity) {
  return uims_CopyText(p, capacity, IMC_fcGetVbwNotCoupled() != 0 ? kUncalMark : kNoMark);
}
ISM_REPORT_SET UIM_TextBox_BwMark_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_UNCAL_FLAGS, IMC_REPORT_MEASUREMENT_TYPE});
}
