// uims_tgc.cpp - the tracking-generator calibration screen (uims_tgc.h).
#include "uims_tgc.h"

#include "imc.h"
#include "ios_kbd.h"
#include "uim.h"
#include "uim_setup.h"
#include "uims_common.h"

namespace {

constexpr UIR_HANDLE kOpenBox = 299;
constexpr UIR_HANDLE kOpenBusyBox = 300;
constexpr UIR_HANDLE kShortBox = 301;
constexpr UIR_HANDLE kShortBusyBox = 302;
constexpr UIR_HANDLE kThroughBusyBox = 308;
constexpr UIR_HANDLE kThroughBox = 311;
constexpr UIR_HANDLE kRefWarningBox = 312;
constexpr UIR_HANDLE kTransmCalibrated = 448;
constexpr UIR_HANDLE kReflectCalibrated = 449;
constexpr UIR_HANDLE kUncalibrated = 451;
// In these two ranges a reference level other than 0 puts the warning box ahead of the reflection
// calibration.
constexpr std::int32_t kRangeVswr16 = 5;
constexpr std::int32_t kRangeVswr12 = 6;

// The left answer (CONTINUE, OK) lies on F1/F2, the right one (CANCEL) on
// F4/F5.
bool IsContinue(std::uint8_t key) { return key == KEY_ENTER || key == KEY_F1 || key == KEY_F2; }
// Shares no key with IsContinue; a key in neither set leaves an instruction or busy box as it is.
bool IsCancel(std::uint8_t key) { return key == KEY_CANCEL || key == KEY_F4 || key == KEY_F5; }

// The UI setup holds a single message box handle, so showing the next box replaces the current one
// without a Close() between them.
void Show(UIR_HANDLE hBox) { UIM_SetMessageBox(hBox); }
void Close() { UIM_SetMessageBox(UIR_NULL_OBJECT); }

// An instruction box: CONTINUE starts the step and shows its busy box.
void Instruction(std::uint8_t key, void (*start)(), UIR_HANDLE hBusy) {
  // No step is running yet at this point, so cancelling just removes the box and needs no abort
  // call.
  if (IsCancel(key)) {
    Close();
  } else if (IsContinue(key)) {
    // The step is requested first, then the busy box that waits for its ready report takes the
    // place of the instruction.
    start();
    Show(hBusy);
  }
}

// A busy box: CANCEL aborts the step.
void Busy(std::uint8_t key, void (*abort)()) {
  // Keys other than cancel are swallowed, so the box stays until the step reports ready or is
  // aborted.
  if (!IsCancel(key)) return;
  abort();
  Close();
}

bool IsVswrRange() {
  const std::int32_t range = IMC_fcGetRange();
  return range == kRangeVswr16 || range == kRangeVswr12;
}

}  // namespace

// 46: nothing preselected.
UIR_HANDLE UIM_ButtonBar_TrackingGen_GetDefaultButton() { return UIR_NULL_OBJECT; }

// 101, 102: highlighted while their calibration holds (state 0 or 1).
bool UIM_Button_TransmCal_IsActive() { return IMC_fcGetTransmissionCalState() != CAL_STATE_NONE; }
void UIM_Button_TransmCal_Press() { Show(kThroughBox); }
bool UIM_Button_ReflectCal_IsActive() { return IMC_fcGetReflectionCalState() != CAL_STATE_NONE; }
// A reference other than 0 dB spoils the VSWR reading: a warning first.
void UIM_Button_ReflectCal_Press() {
  // Range 5 with a level of -10 opens box 312; range 5 with level 0, or a range other than 5 and 6
  // at whatever level, goes straight to box 299.
  Show(IsVswrRange() && IMC_fcGetRefLevel() != 0.0 ? kRefWarningBox : kOpenBox);
}
ISM_REPORT_SET UIM_Button_Cal_GetNotfReq() { return UIMS_ImcReports({IMC_REPORT_CAL_STATE}); }

// 311 -> 308.
void UIM_MsgBox_CalThrough_HandleKey(std::uint8_t key) {
  Instruction(key, IMC_msStartTransmissionCal, kThroughBusyBox);
}
void UIM_MsgBox_CalThroughBusy_HandleKey(std::uint8_t key) {
  Busy(key, IMC_msAbortTransmissionCal);
}
// The through, open and short steps each have a ready report of their own, so one step's
// completion is not taken for another's.
ISM_REPORT UIM_MsgBox_CalThroughBusy_GetReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY);
}
void UIM_MsgBox_CalThroughBusy_Ready(void*) {
  Close();
  UIM_SetShortMessage(kTransmCalibrated);
}

// (312 ->) 299 -> 300 -> 301 -> 302.
void UIM_MsgBox_CalOpen_HandleKey(std::uint8_t key) {
  Instruction(key, IMC_msStartOpenCal, kOpenBusyBox);
}
void UIM_MsgBox_CalOpenBusy_HandleKey(std::uint8_t key) { Busy(key, IMC_msAbortOpenCal); }
ISM_REPORT UIM_MsgBox_CalOpenBusy_GetReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY2);
}
// The reflection calibration is only half done here, so this leads on to the short step and gives
// no "calibrated" message yet.
void UIM_MsgBox_CalOpenBusy_Ready(void*) { Show(kShortBox); }
void UIM_MsgBox_CalShort_HandleKey(std::uint8_t key) {
  Instruction(key, IMC_msStartShortCal, kShortBusyBox);
}
void UIM_MsgBox_CalShortBusy_HandleKey(std::uint8_t key) { Busy(key, IMC_msAbortShortCal); }
ISM_REPORT UIM_MsgBox_CalShortBusy_GetReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY3);
}
// Last step of the reflection chain: only now is the box removed and the result announced.
void UIM_MsgBox_CalShortBusy_Ready(void*) {
  Close();
  UIM_SetShortMessage(kReflectCalibrated);
}
// Continuing joins the normal sequence at the open box, the same one the button shows when no
// warning is due.
void UIM_MsgBox_RefWarning_HandleKey(std::uint8_t key) {
  if (IsContinue(key)) Show(kOpenBox);
}

void UIM_TgcCalibrationLost() { UIM_SetShortMessage(kUncalibrated); }

void uims_TgcRegister() { IMC_SetCalibrationLostCallback(UIM_TgcCalibrationLost); }
