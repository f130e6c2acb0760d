// uims_swp.cpp - the sweep screen (uims_swp.h) through the sweep and
// trigger services of the measurement setup.
#include "uims_swp.h"

#include <cstdio>
#include <optional>

#include "idb.h"
#include "imc_frequency.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uims_common.h"
#include "uims_meas_local.h"

namespace {

// Turns the keys, presses and menu choices of the sweep screen into calls on the measurement
// control, and gives the states and texts the screen shows. No state is kept here: values are read
// afresh through IMC_fc getters (one predicate uses an IMC_ms getter) and changed through IMC_ms
// setters. The setup in focus follows the setters at the next notification, so a read right after
// a set may still give the old value. The two time boxes share one stepping and one typing path.
// The GetNotfReq callbacks name the reports a display follows, so a text or predicate that gains a
// new input needs its report there too.
constexpr UIR_HANDLE kManualSweepTimeButton = 79;
// Grids in seconds for the step functions: 0.1 ms for the sweep time in zero span, 1 ms with a
// span, 10 µs for the trigger delay.
constexpr double kZeroSpanTimeStep = 1e-4;
constexpr double kSpanTimeStep = 1e-3;
constexpr double kDelayStep = 1e-5;
constexpr double kWholeSeconds = 1000.0;  // and more: no prefix

bool IsDtf() { return uims_IsType(MEASUREMENT_DTF); }

// These two have the signature that StepTime and uims_NumericEntry expect of a setter, which lets
// both times go through the same code.
IMC_SET_STATUS SetSweepTime(double s) { return IMC_msSetSweepTime(s); }
IMC_SET_STATUS SetTriggerDelay(double s) { return IMC_msSetTriggerDelay(s); }

// Works out the next time from the current one and the key, then passes it to pSet. Left and right
// use the Step2 pair, up and down the Step125 pair. The result is not limited here; whatever
// status the setter answers is what the user sees.
std::uint8_t StepTime(std::uint8_t key, double s, double minStep, IMC_SET_STATUS (*pSet)(double)) {
  double next = 0.0;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown2(s, minStep); break;
    case KEY_RIGHT: next = UIM_StepUp2(s, minStep); break;
    case KEY_UP: next = UIM_StepUp125(s, minStep); break;
    case KEY_DOWN: next = UIM_StepDown125(s, minStep); break;
    default:
      // A key that is no arrow sets nothing: an OK status is shown and the key goes back to the
      // caller as not used.
      UIM_ShowSetStatus(IMC_SET_OK);
      return key;
  }
  UIM_ShowStepStatus(pSet(next));
  return KEY_NOKEY;
}

std::size_t FormatSweepTime(char* p, std::size_t capacity) {
  const double s = IMC_fcGetSweepTime();
  // From 1000 s on the text is whole seconds, so 1234.6 s reads "1235 s"; below that the value
  // formatter picks the prefix.
  if (s >= kWholeSeconds) return static_cast<std::size_t>(std::snprintf(p, capacity, "%.0f s", s));
  return uims_FormatValue(p, capacity, 10, s, "s");
}

// A typed level within a signed byte: 0.5 added, then cut toward zero.
std::int8_t TypedTriggerLevel() {
  double level = UIMO_EntryBoxGetValue();
  // The limits must come before the cast, as converting a double outside the range of int8_t is
  // undefined. At the top, 126.5 becomes 127.0, then 127.5, and is cut to 127; 126.0 gives 126.5
  // and stays 126.
  if (level < -126.0) level = -127.0;
  if (level > 126.0) level = 127.0;
  return static_cast<std::int8_t>(level + 0.5);
}

}  // namespace

// ---------------------------------------------------------------------------
// Bar 40 and its buttons

UIR_HANDLE UIM_ButtonBar_Sweep_GetDefaultButton() {
  // The manual button is preselected only while the sweep time is already manual; in auto no
  // button is chosen.
  return UIM_Button_Sweep_IsEnabled() && IMC_fcGetAutoSweepTimeIsActive() == 0
             ? kManualSweepTimeButton
             : UIR_NULL_OBJECT;
}
bool UIM_Button_Sweep_IsEnabled() { return !uims_IsPowerSensor(); }
bool UIM_Button_ManualSweepTime_IsActive() { return IMC_fcGetAutoSweepTimeIsActive() == 0; }
void UIM_Button_ManualSweepTime_Press() { IMC_msSetAutoSweepTimeIsActive(0); }
ISM_REPORT_SET UIM_Button_SweepTime_GetNotfReq() {
  return uims_Reports({IMC_REPORT_AUTO_SWEEP_TIME});
}
bool UIM_Button_AutoSweepTime_IsEnabled() {
  // Zero span rules out the automatic sweep time. This asks the setup the setters act on, not the
  // one in focus.
  return !uims_IsPowerSensor() && IMC_msIsZeroSpan() == 0;
}
bool UIM_Button_AutoSweepTime_IsActive() { return IMC_fcGetAutoSweepTimeIsActive() != 0; }
void UIM_Button_AutoSweepTime_Press() { IMC_msSetAutoSweepTimeIsActive(1); }

bool UIM_Button_ContSweep_IsActive() {
  const bool active = IMC_fcGetSweepMode() == SWEEP_MODE_CONT;
  // The two mode predicates check each other without endless recursion: the second one finds a
  // mode that is not its own, so it skips its assertion and returns false.
  if (active) IDB_ASSERT_MSG(UIM_Button_SingleSweep_IsActive() == false, "(UIM_Button_SingleSweep_IsActive() == FALSE )");
  return active;
}
void UIM_Button_ContSweep_Press() { IMC_msSetSweepMode(SWEEP_MODE_CONT); }
bool UIM_Button_SingleSweep_IsActive() {
  const bool active = IMC_fcGetSweepMode() == SWEEP_MODE_SINGLE;
  if (active) IDB_ASSERT_MSG(UIM_Button_ContSweep_IsActive() == false, "(UIM_Button_ContSweep_IsActive() == FALSE)");
  return active;
}
// Every press starts a new single sweep, also in single mode.
void UIM_Button_SingleSweep_Press() { IMC_msSetSweepMode(SWEEP_MODE_SINGLE); }
ISM_REPORT_SET UIM_Button_SweepMode_GetNotfReq() { return uims_Reports({IMC_REPORT_SWEEP_MODE}); }

// ---------------------------------------------------------------------------
// Menu 175

bool UIM_MenuItem_FreeRun_IsActive() { return IMC_fcGetTriggerMode() == TRIGGER_FREE_RUN; }
void UIM_MenuItem_FreeRun_Select() { IMC_msSetTriggerMode(TRIGGER_FREE_RUN); }
// The video trigger is offered in zero span only, and not for distance-to-fault measurements.
bool UIM_MenuItem_Video_IsEnabled() { return IMC_fcIsZeroSpan() != 0 && !IsDtf(); }
bool UIM_MenuItem_Video_IsActive() { return IMC_fcGetTriggerMode() == TRIGGER_VIDEO; }
void UIM_MenuItem_Video_Select() { IMC_msSetTriggerMode(TRIGGER_VIDEO); }
ISM_REPORT_SET UIM_MenuItem_Video_GetNotfReq() {
  // Start and stop frequency are listed because the enabled state depends on zero span, which a
  // change of either can begin or end.
  return uims_Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_SWEEP_MODE});
}
bool UIM_MenuItem_Extern_IsEnabled() { return !IsDtf(); }
bool UIM_MenuItem_ExternRising_IsActive() { return IMC_fcGetTriggerMode() == TRIGGER_EXTERN_RISE; }
void UIM_MenuItem_ExternRising_Select() { IMC_msSetTriggerMode(TRIGGER_EXTERN_RISE); }
bool UIM_MenuItem_ExternFalling_IsActive() { return IMC_fcGetTriggerMode() == TRIGGER_EXTERN_FALL; }
void UIM_MenuItem_ExternFalling_Select() { IMC_msSetTriggerMode(TRIGGER_EXTERN_FALL); }
// A delay needs a trigger event to count from, so free run greys the item; hence the trigger mode
// report below.
bool UIM_MenuItem_Delay_IsEnabled() { return IMC_fcGetTriggerMode() != TRIGGER_FREE_RUN && !IsDtf(); }
ISM_REPORT_SET UIM_MenuItem_Delay_GetNotfReq() { return uims_Reports({IMC_REPORT_TRIGGER_MODE}); }

// ---------------------------------------------------------------------------
// Box 150 SWEEP: finer steps in zero span.

std::uint8_t UIM_EntryBox_SweepTime_Rotary(std::uint8_t key) {
  const double minStep = IMC_fcIsZeroSpan() != 0 ? kZeroSpanTimeStep : kSpanTimeStep;
  return StepTime(key, IMC_fcGetSweepTime(), minStep, SetSweepTime);
}
std::uint8_t UIM_EntryBox_SweepTime_Numeric(std::uint8_t key) {
  // ENTER keeps the prefix on display: with 20 ms shown, typing 5 and ENTER sets 5 × 0.001 = 0.005
  // s. A factor of 0 marks a key that applies nothing.
  return uims_NumericEntry(key, uims_TimeKeyFactor(key, IMC_fcGetSweepTime()), SetSweepTime);
}
std::size_t UIM_EntryBox_SweepTime_GetValueText(char* p, std::size_t capacity) {
  return FormatSweepTime(p, capacity);
}
ISM_REPORT_SET UIM_EntryBox_SweepTime_GetNotfReq() { return uims_Reports({IMC_REPORT_SWEEP_TIME}); }

// ---------------------------------------------------------------------------
// Box 151 TRIG LEVEL: per cent of the screen height, no sign, no fraction.

std::uint8_t UIM_EntryBox_TrigLevel_Rotary(std::uint8_t key) {
  // An empty step means the key is no arrow; it is handed back after an OK status is shown.
  const std::optional<int> step = UIMS_ArrowStep(key, 1, 10);
  if (!step) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  const auto level = static_cast<std::int8_t>(IMC_fcGetTriggerLevel() + *step);
  UIM_ShowStepStatus(IMC_msSetTriggerLevel(level));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_TrigLevel_Numeric(std::uint8_t key) {
  // A percentage has no prefix, so ENTER and the four unit keys all do the same: typing 50 and any
  // of them sets 50. The range tests here and below rely on consecutive key codes.
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    UIM_ShowSetStatus(IMC_msSetTriggerLevel(TypedTriggerLevel()));
    return KEY_NOKEY;
  }
  if (key == KEY_BACK || (key >= KEY_0 && key <= KEY_9)) {
    UIMO_EntryBoxEditKey(key);
    return KEY_NOKEY;
  }
  // Sign and decimal point end up here too, unused, which keeps the entry text to digits.
  return key;
}

// The level is a whole number of per cent.
std::size_t UIM_EntryBox_TrigLevel_GetValueText(char* p, std::size_t capacity) {
  // The per cent sign is passed as an argument, so it needs no escaping in the format; a level of
  // 50 reads "50 %".
  return static_cast<std::size_t>(
      std::snprintf(p, capacity, "%d %s", static_cast<int>(IMC_fcGetTriggerLevel()), "%"));
}
ISM_REPORT_SET UIM_EntryBox_TrigLevel_GetNotfReq() {
  return uims_Reports({IMC_REPORT_TRIGGER_LEVEL});
}

// ---------------------------------------------------------------------------
// Box 152 TRIG DELAY

std::uint8_t UIM_EntryBox_TrigDelay_Rotary(std::uint8_t key) {
  return StepTime(key, IMC_fcGetTriggerDelay(), kDelayStep, SetTriggerDelay);
}
std::uint8_t UIM_EntryBox_TrigDelay_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_TimeKeyFactor(key, IMC_fcGetTriggerDelay()), SetTriggerDelay);
}
std::size_t UIM_EntryBox_TrigDelay_GetValueText(char* p, std::size_t capacity) {
  return uims_FormatValue(p, capacity, 10, IMC_fcGetTriggerDelay(), "s");
}
ISM_REPORT_SET UIM_EntryBox_TrigDelay_GetNotfReq() {
  return uims_Reports({IMC_REPORT_TRIGGER_DELAY});
}

// ---------------------------------------------------------------------------
// Readouts 385, 392 and the mark 493 of a sweep time not coupled

std::size_t UIM_ParaBox_Trigger_GetValue(char* p, std::size_t capacity) {
  switch (IMC_fcGetTriggerMode()) {
    case TRIGGER_FREE_RUN: return uims_CopyText(p, capacity, "Free");
    case TRIGGER_VIDEO: return uims_CopyText(p, capacity, "Video");
    case TRIGGER_EXTERN_RISE: return uims_CopyText(p, capacity, "Ext \xA4");
    case TRIGGER_EXTERN_FALL: return uims_CopyText(p, capacity, "Ext \xA5");
    // A trigger mode added to the control needs its own case here, or this readout ends in the
    // fatal error.
    default: IDB_FATAL("undefined trigger mode!");
  }
}
ISM_REPORT_SET UIM_ParaBox_Trigger_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_TRIGGER_MODE});
}
std::size_t UIM_ParaBox_SweepTime_GetValue(char* p, std::size_t capacity) {
  return FormatSweepTime(p, capacity);
}
ISM_REPORT_SET UIM_ParaBox_SweepTime_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_SWEEP_TIME, IMC_REPORT_MEASUREMENT_TYPE});
}
std::size_t UIM_TextBox_SweepTimeMark_GetText(char* p, std::size_t capacity) {
  // A sweep time that is not coupled puts one more symbol in front of the usual one.
  return uims_CopyText(p, capacity, IMC_fcGetSweepTimeNotCoupled() != 0 ? "\x91\x95" : "\x95");
}
ISM_REPORT_SET UIM_TextBox_SweepTimeMark_GetNotfReq() {
  return uims_ShownReports({IMC_REPORT_UNCAL_FLAGS, IMC_REPORT_MEASUREMENT_TYPE});
}
