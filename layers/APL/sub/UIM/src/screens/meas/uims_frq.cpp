// uims_frq.cpp - the frequency screen (uims_frq.h): centre, step size,
// start and stop through the frequency services of the measurement setup.
#include "uims_frq.h"

#include "idb.h"
#include "imc_frequency.h"
#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_meas_local.h"

namespace {

// Runs the frequency screen: centre, step size, start and stop, each with a box that takes arrow
// keys and typed numbers. Arrow handlers compute a new value from the present one and pass it to a
// setter, whose status is shown; typed numbers go through uims_NumericEntry and the small Set
// functions below. Centre, start and stop are guarded by CenterIsSettable and EdgesAreSettable on
// both paths, while the step size is not guarded. Readouts and boxes format the same getters, so
// they agree on the value.
constexpr UIR_HANDLE kCenterFreqButton = 55;
constexpr double kFreqGrid = 10.0;  // the synthesizer's grid, the smallest step

bool IsPowerSensor() { return uims_IsPowerSensor(); }
bool IsChannelOrTdma() { return uims_IsType(MEASUREMENT_CHP) || uims_IsType(MEASUREMENT_TDA); }

std::size_t FormatFrequency(char* p, std::size_t capacity, double hz) {
  return uims_FormatValue(p, capacity, 10, hz, "Hz");
}

// A box opened before a PC changed the measurement may stay open where its
// value is not the user's (no centre for the power sensor; no start and
// stop where the span follows the channel, the burst or the cable length):
// its keys then set nothing.
bool CenterIsSettable() {
  // The two tests read the measurement type from different getters: the button rule uses the
  // IMC_fc one, the axis rule the IMC_ms one. Both must allow the change.
  return UIM_Button_CenterFreq_IsEnabled() && uims_MeasureHasFrequencyAxis();
}
bool EdgesAreSettable() {
  // Narrower than CenterIsSettable: MEASUREMENT_CHP has a frequency axis, yet the button rule
  // refuses it, so its centre can be set but its start and stop cannot.
  return UIM_Button_StartFreq_IsEnabled() && uims_MeasureHasFrequencyAxis();
}

IMC_SET_STATUS SetCenter(double hz) {
  // A refused value reports IMC_SET_OK, so the typed entry ends without an error message and
  // leaves the centre as it was.
  return CenterIsSettable() ? IMC_msSetCenterFreq(hz) : IMC_SET_OK;
}
IMC_SET_STATUS SetStep(double hz) { return IMC_msSetFreqStepSize(hz); }
IMC_SET_STATUS SetStartTyped(double hz) {
  // The second argument is 1 for a typed edge and 0 for an arrow step; see the note on zero span
  // at box 139.
  return EdgesAreSettable() ? IMC_msSetStartFreq(hz, 1) : IMC_SET_OK;
}
IMC_SET_STATUS SetStopTyped(double hz) {
  return EdgesAreSettable() ? IMC_msSetStopFreq(hz, 1) : IMC_SET_OK;
}

// The start's and the stop's steps: three significant digits finely, one
// coarsely.
double StepEdge(std::uint8_t key, double hz) {
  switch (key) {
    case KEY_LEFT: return UIM_StepDown3(hz, kFreqGrid);
    case KEY_RIGHT: return UIM_StepUp3(hz, kFreqGrid);
    case KEY_UP: return UIM_StepUp1(hz, kFreqGrid);
    // Stands for KEY_DOWN. Both callers reject keys that are not arrows first, so nothing else
    // arrives here.
    default: return UIM_StepDown1(hz, kFreqGrid);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Bar 34 and its buttons

UIR_HANDLE UIM_ButtonBar_Freq_GetDefaultButton() {
  return IsPowerSensor() ? UIR_NULL_OBJECT : kCenterFreqButton;
}
void UIM_ButtonBar_Freq_Open() { UIM_SetFreqInfo(UIR_CONTAINER_CENTER_LINE); }
bool UIM_Button_CenterFreq_IsEnabled() { return !IsPowerSensor(); }
void UIM_Button_CenterFreq_Press() { UIM_SetFreqInfo(UIR_CONTAINER_CENTER_LINE); }
bool UIM_Button_StartFreq_IsEnabled() {
  // For MEASUREMENT_DTF the answer depends on the mode: the edges are disabled only while
  // MEAS_MODE_DTF is active.
  return !IsPowerSensor() && !IsChannelOrTdma() && !uims_IsDtfDistanceMode();
}
void UIM_Button_StartFreq_Press() {
  // For a channel or TDMA measurement the press leaves the info line unchanged, as start and stop
  // are not the user's there.
  if (!IsChannelOrTdma()) UIM_SetFreqInfo(UIR_CONTAINER_START_STOP_LINE);
}
ISM_REPORT_SET UIM_Button_StartFreq_GetNotfReq() {
  return uims_Reports({IMC_REPORT_MEASUREMENT_TYPE});
}

// ---------------------------------------------------------------------------
// Menu 165: the two automatic items take turns by zero span.

ISM_REPORT_SET UIM_Menu_StepSize_GetNotfReq() {
  // Zero span decides which automatic item is visible, and it follows from the start and stop
  // frequencies, hence these two reports.
  return uims_Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}
bool UIM_MenuItem_StepRbw_IsVisible() { return IMC_fcIsZeroSpan() != 0; }
bool UIM_MenuItem_StepSpan_IsVisible() { return IMC_fcIsZeroSpan() == 0; }
// Serves both automatic items: they share mode 0, and the centre's arrow handler picks RBW or span
// by itself.
bool UIM_MenuItem_StepAuto_IsActive() { return IMC_fcGetFreqStepSizeMode() == 0; }
void UIM_MenuItem_StepAuto_Select() { IMC_msSetFreqStepSizeMode(0); }
void UIM_MenuItem_StepCenter_Select() {
  // Copies the centre as it is now; later moves of the centre do not change the step. With a
  // centre of 1 GHz the step becomes 1 GHz, and in mode 1 the next step up asks for 2 GHz.
  UIM_ShowStepStatus(IMC_msSetFreqStepSize(IMC_fcGetCenterFreq()));
  IMC_msSetFreqStepSizeMode(1);
}
bool UIM_MenuItem_StepManual_IsActive() { return IMC_fcGetFreqStepSizeMode() == 1; }
void UIM_MenuItem_StepManual_Select() { IMC_msSetFreqStepSizeMode(1); }

// ---------------------------------------------------------------------------
// Box 137 CENTER

std::uint8_t UIM_EntryBox_Center_Rotary(std::uint8_t key) {
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  // The arrow is used up without any effect, so the caller does not act on it either.
  if (!CenterIsSettable()) return KEY_NOKEY;
  // Matters only in mode 0 with a span above zero; a manual step and the zero-span step are the
  // same for all four arrows.
  const bool coarse = key == KEY_UP || key == KEY_DOWN;
  double step = 0.0;
  switch (IMC_fcGetFreqStepSizeMode()) {
    case 1:
      step = IMC_fcGetFreqStepSize();
      break;
    case 0:
      if (IMC_fcIsZeroSpan() != 0) {
        // A fraction of the span would be 0 here and the centre would never move, so the RBW sets
        // the step: 100 kHz gives 10 kHz.
        step = IMC_fcGetRbw() / 10.0;
      } else {
        // With a span of 300 MHz, left and right move the centre by 1 MHz, up and down by 30 MHz.
        step = IMC_fcGetSpan() / (coarse ? 10.0 : 300.0);
      }
      break;
    default:
      // Only modes 0 and 1 have a step rule; a new mode needs its own case above.
      IDB_FATAL("unknown frequency step size mode");
  }
  const bool up = key == KEY_RIGHT || key == KEY_UP;
  const double center = IMC_fcGetCenterFreq();
  // The sum is handed over unclipped, and the status the setter returns is what the user sees.
  UIM_ShowStepStatus(IMC_msSetCenterFreq(up ? center + step : center - step));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Center_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetCenterFreq()), SetCenter);
}

std::size_t UIM_EntryBox_Center_GetValueText(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetCenterFreq());
}

ISM_REPORT_SET UIM_EntryBox_Center_GetNotfReq() {
  // There is no report for the centre itself; it is tied to both edges, since moving either one
  // can move it.
  return uims_Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}

// ---------------------------------------------------------------------------
// Box 138 STEP

std::uint8_t UIM_EntryBox_Step_Rotary(std::uint8_t key) {
  // The switch does the arrow test itself: left and right take the two-digit steps, up and down
  // the 1-2-5 steps, and any other key goes back unused.
  const double step = IMC_fcGetFreqStepSize();
  double next = 0.0;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown2(step, kFreqGrid); break;
    case KEY_RIGHT: next = UIM_StepUp2(step, kFreqGrid); break;
    case KEY_UP: next = UIM_StepUp125(step, kFreqGrid); break;
    case KEY_DOWN: next = UIM_StepDown125(step, kFreqGrid); break;
    default:
      UIM_ShowSetStatus(IMC_SET_OK);
      return key;
  }
  // Changes the step's value only; the step size mode is not written here.
  UIM_ShowStepStatus(IMC_msSetFreqStepSize(next));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Step_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetFreqStepSize()), SetStep);
}

std::size_t UIM_EntryBox_Step_GetValueText(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetFreqStepSize());
}

ISM_REPORT_SET UIM_EntryBox_Step_GetNotfReq() { return uims_Reports({IMC_REPORT_FREQ_STEP_SIZE}); }

// ---------------------------------------------------------------------------
// Box 139 START: steps never make zero span.

std::uint8_t UIM_EntryBox_Start_Rotary(std::uint8_t key) {
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  if (!EdgesAreSettable()) return KEY_NOKEY;
  const double start = IMC_fcGetStartFreq();
  // At 0 Hz a downward step is answered here, without calling the setter. Upward steps from 0
  // still go on, with kFreqGrid as the smallest step.
  if ((key == KEY_LEFT || key == KEY_DOWN) && start <= 0.0) {
    UIM_ShowStepStatus(IMC_SET_MIN_REACHED);
    return KEY_NOKEY;
  }
  UIM_ShowStepStatus(IMC_msSetStartFreq(StepEdge(key, start), 0));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Start_Numeric(std::uint8_t key) {
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetStartFreq()), SetStartTyped);
}

std::size_t UIM_EntryBox_Start_GetValueText(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetStartFreq());
}

ISM_REPORT_SET UIM_EntryBox_Start_GetNotfReq() { return uims_Reports({IMC_REPORT_START_FREQ}); }

// ---------------------------------------------------------------------------
// Box 140 STOP: a step up that the setter answers with its minimum reached
// says nothing.

std::uint8_t UIM_EntryBox_Stop_Rotary(std::uint8_t key) {
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  if (!EdgesAreSettable()) return KEY_NOKEY;
  IMC_SET_STATUS status = IMC_msSetStopFreq(StepEdge(key, IMC_fcGetStopFreq()), 0);
  // Only the upward keys are silenced; a step down that meets the minimum still shows it.
  if ((key == KEY_RIGHT || key == KEY_UP) && status == IMC_SET_MIN_REACHED) status = IMC_SET_OK;
  UIM_ShowStepStatus(status);
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Stop_Numeric(std::uint8_t key) {
  // The present stop frequency supplies the factor for KEY_ENTER; the guard sits in SetStopTyped,
  // so digits can still be edited while the edges are locked.
  return uims_NumericEntry(key, uims_FrequencyKeyFactor(key, IMC_fcGetStopFreq()), SetStopTyped);
}

std::size_t UIM_EntryBox_Stop_GetValueText(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetStopFreq());
}

ISM_REPORT_SET UIM_EntryBox_Stop_GetNotfReq() { return uims_Reports({IMC_REPORT_STOP_FREQ}); }

// ---------------------------------------------------------------------------
// Readouts 393, 395, 396

std::size_t UIM_ParaBox_Center_GetValue(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetCenterFreq());
}
ISM_REPORT_SET UIM_ParaBox_Center_GetNotfReq() {
  // Reports of the box plus the recall and focus reports that uims_ShownReports adds for a
  // readout.
  return uims_ShownReports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}
std::size_t UIM_ParaBox_Start_GetValue(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetStartFreq());
}
ISM_REPORT_SET UIM_ParaBox_Start_GetNotfReq() { return uims_ShownReports({IMC_REPORT_START_FREQ}); }
std::size_t UIM_ParaBox_Stop_GetValue(char* p, std::size_t capacity) {
  return FormatFrequency(p, capacity, IMC_fcGetStopFreq());
}
ISM_REPORT_SET UIM_ParaBox_Stop_GetNotfReq() { return uims_ShownReports({IMC_REPORT_STOP_FREQ}); }
