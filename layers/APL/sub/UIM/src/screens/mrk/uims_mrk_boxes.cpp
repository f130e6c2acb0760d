// uims_mrk_boxes.cpp - the marker boxes (M1, M2, demodulation time,
// volume) and the marker readout rows (uims_mrk.h).
//
// A marker moves by whole display points: the x axis has 300 divisions,
// its origin and width being the frequency span, the zero-span time window
// or, in the distance mode, the cable length (counted from marker 2 when
// marker 1 moves with marker 2 on). The setters clamp.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_common.h"
#include "uims_mrk.h"
#include "uims_mrk_local.h"

namespace {

constexpr double kDivisions = 300.0;
constexpr double kDemodTimeStep = 0.001;
constexpr std::int32_t kVolumeLimit = 127;
constexpr char kInitialMarker[] = "\x8B";
constexpr char kInitialDelta[] = "\x8C";
constexpr char kInitialCount[] = "\x8D";
constexpr char kInitialOffset[] = "\xA3";

enum class Marker : std::uint8_t { One, Two };

struct Axis {
  double origin;
  double width;
};

double Position(Marker m) {
  return m == Marker::One ? IMC_fcGetMarker1Position() : IMC_fcGetMarker2Position();
}
IMC_SET_STATUS SetPosition(Marker m, double x) {
  return m == Marker::One ? IMC_msSetMarker1Position(x) : IMC_msSetMarker2Position(x);
}
// Marker 2's position where it is on, else 0.
double Marker2Reference() { return IMC_fcGetMarker2IsActive() ? IMC_fcGetMarker2Position() : 0.0; }

Axis AxisFor(Marker m) {
  if (uims_MrkIsDtfDistance()) {
    return {m == Marker::One ? Marker2Reference() : 0.0, IMC_fcGetCableLength()};
  }
  if (IMC_fcIsZeroSpan()) return {IMC_fcGetTriggerDelay(), IMC_fcGetSweepTime()};
  return {IMC_fcGetStartFreq(), IMC_fcGetStopFreq() - IMC_fcGetStartFreq()};
}

int PointStep(std::uint8_t key) {
  switch (key) {
    case KEY_LEFT: return -1;
    case KEY_RIGHT: return 1;
    case KEY_UP: return 30;
    case KEY_DOWN: return -30;
    default: return 0;
  }
}

std::uint8_t StepMarker(Marker m, std::uint8_t key) {
  const int step = PointStep(key);
  if (step == 0) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return UIMO_EntryBoxIgnoreKey(key);
  }
  const Axis axis = AxisFor(m);
  const double point = std::floor((Position(m) - axis.origin) * kDivisions / axis.width + 0.5);
  const double x = axis.origin + axis.width * (point + step) / kDivisions;
  UIM_ShowStepStatus(SetPosition(m, x));
  return KEY_NOKEY;
}

bool EndsEntry(std::uint8_t key) { return key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4); }

// The factor of the key that ends a typed marker position or delta: ENTER
// keeps the prefix of `shown`, the unit keys give GHz..Hz or s..ns.
double EntryFactor(std::uint8_t key, double shown) {
  constexpr double kFrequency[] = {1e9, 1e6, 1e3, 1.0};
  constexpr double kTime[] = {1.0, 1e-3, 1e-6, 1e-9};
  if (key == KEY_ENTER) return UIM_GetEngineeringFactor(shown);
  const auto index = static_cast<std::size_t>(key - KEY_UNIT1);
  return IMC_fcIsZeroSpan() ? kTime[index] : kFrequency[index];
}

// A key that edits the entry text (or is refused) clears the short message.
std::uint8_t EditOrRefuse(std::uint8_t key, bool refuseSign) {
  if (key == KEY_SIGN && refuseSign) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return UIMO_EntryBoxIgnoreKey(key);
  }
  UIMO_EntryBoxEditKey(key);
  UIM_SetShortMessage(UIR_NULL_OBJECT);
  return KEY_NOKEY;
}

std::size_t FormatPosition(char* pBuffer, std::size_t capacity, double value) {
  UIM_FormatValue(pBuffer, capacity, 10, value, IMC_fcIsZeroSpan() ? "s" : "Hz");
  return std::strlen(pBuffer);
}

// The entry boxes' value text: at most 15 characters, one less than a
// delta below zero with ten digits and a prefixed unit ("-2.100000001 GHz")
// takes; such a text loses digits at its end until it fits.
std::size_t FormatEntryPosition(char* pBuffer, std::size_t capacity, double value) {
  constexpr std::size_t kEntryTextMax = UIM_ENTRY_TEXT_SIZE - 2;
  std::size_t length = 0;
  for (std::uint8_t precision = 10; precision > 0; --precision) {
    UIM_FormatValue(pBuffer, capacity, precision, value, IMC_fcIsZeroSpan() ? "s" : "Hz");
    length = std::strlen(pBuffer);
    if (length <= kEntryTextMax) break;
  }
  return length;
}

std::size_t FormatMetres(char* pBuffer, std::size_t capacity, double metres) {
  return static_cast<std::size_t>(std::snprintf(pBuffer, capacity, "%.2f m", metres));
}

// Writes UIM_ShowSetStatus of the status (0 clears the short message).
std::uint8_t Applied(IMC_SET_STATUS status) {
  UIM_ShowSetStatus(status);
  return KEY_NOKEY;
}

}  // namespace

// 144 marker 1: opening it puts marker 1 on the highest peak when it was off.
void UIM_EntryBox_Marker1_Open() {
  if (IMC_fcGetMarker1IsActive()) return;
  IMC_msSetMarker1IsActive(1);
  IMC_msSetMarker1ToPeak();
  if (IMC_fcGetMarkerMode() != MARKER_MODE_NORMAL) IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
  if (IMC_fcGetDemodType() != DEMOD_OFF) IMC_msSetDemodType(DEMOD_OFF);
}
std::size_t UIM_EntryBox_Marker1_GetLabel(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, uims_MrkIsDtfDistance() ? "DISTANCE:" : "MARKER:");
}
std::uint8_t UIM_EntryBox_Marker1_Rotary(std::uint8_t key) { return StepMarker(Marker::One, key); }
// In the distance mode the typed distance counts from marker 2.
std::uint8_t UIM_EntryBox_Marker1_Numeric(std::uint8_t key) {
  if (!EndsEntry(key)) return EditOrRefuse(key, true);
  const double typed = UIMO_EntryBoxGetValue();
  if (uims_MrkIsDtfDistance()) return Applied(IMC_msSetMarker1Position(typed + Marker2Reference()));
  return Applied(IMC_msSetMarker1Position(typed * EntryFactor(key, IMC_fcGetMarker1Position())));
}
std::size_t UIM_EntryBox_Marker1_GetValueText(char* pBuffer, std::size_t capacity) {
  if (uims_MrkIsDtfDistance())
    return FormatMetres(pBuffer, capacity, IMC_fcGetMarker1Position() - Marker2Reference());
  return FormatEntryPosition(pBuffer, capacity, IMC_fcGetMarker1Position());
}
ISM_REPORT_SET UIM_EntryBox_Marker_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_MARKER1_POS, IMC_REPORT_MARKER2_POS, IMC_REPORT_MARKER2,
                          IMC_REPORT_MARKER1, IMC_REPORT_DTF_MEAS_MODE});
}

// 145 marker 2: a delta to marker 1, in the distance mode an absolute offset.
// The box opens in the notification pass after M2's key; a preset or a type
// change taken before that pass may have left M2 grey (marker 1 off). Then
// marker 2 stays off and the box closes again, as after a second M2 press.
void UIM_EntryBox_Marker2_Open() {
  if (!UIM_Button_Marker2_IsEnabled()) {
    UIM_SetSelectedButton(UIR_NULL_OBJECT);
    UIM_SetEntryObject(UIR_NULL_OBJECT);
    return;
  }
  if (IMC_fcGetMarker2IsActive()) return;
  IMC_msSetMarker2IsActive(1);
  IMC_msSetMarker2ToNextPeak();
}
std::size_t UIM_EntryBox_Marker2_GetLabel(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, uims_MrkIsDtfDistance() ? "OFFSET:" : "DELTA:");
}
std::uint8_t UIM_EntryBox_Marker2_Rotary(std::uint8_t key) { return StepMarker(Marker::Two, key); }
std::uint8_t UIM_EntryBox_Marker2_Numeric(std::uint8_t key) {
  const bool distance = uims_MrkIsDtfDistance();
  if (!EndsEntry(key)) return EditOrRefuse(key, distance);
  const double typed = UIMO_EntryBoxGetValue();
  if (distance) return Applied(IMC_msSetMarker2Position(typed));
  const double delta = typed * EntryFactor(key, IMC_fcGetMarker2Position());
  return Applied(IMC_msSetMarker2Position(IMC_fcGetMarker1Position() + delta));
}
std::size_t UIM_EntryBox_Marker2_GetValueText(char* pBuffer, std::size_t capacity) {
  if (uims_MrkIsDtfDistance()) return FormatMetres(pBuffer, capacity, IMC_fcGetMarker2Position());
  return FormatEntryPosition(pBuffer, capacity,
                             IMC_fcGetMarker2Position() - IMC_fcGetMarker1Position());
}

// 146 DEMOD.TIME:
std::uint8_t UIM_EntryBox_DemodTime_Rotary(std::uint8_t key) {
  const double t = IMC_fcGetDemodTime();
  double next = 0.0;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown2(t, kDemodTimeStep); break;
    case KEY_RIGHT: next = UIM_StepUp2(t, kDemodTimeStep); break;
    case KEY_UP: next = UIM_StepUp125(t, kDemodTimeStep); break;
    case KEY_DOWN: next = UIM_StepDown125(t, kDemodTimeStep); break;
    default:
      UIM_SetShortMessage(UIR_NULL_OBJECT);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  UIM_ShowStepStatus(IMC_msSetDemodTime(next));
  return KEY_NOKEY;
}
std::uint8_t UIM_EntryBox_DemodTime_Numeric(std::uint8_t key) {
  if (!EndsEntry(key)) return EditOrRefuse(key, true);
  constexpr double kTime[] = {1.0, 1e-3, 1e-6, 1e-9};
  const double factor = key == KEY_ENTER ? UIM_GetEngineeringFactor(IMC_fcGetDemodTime())
                                         : kTime[static_cast<std::size_t>(key - KEY_UNIT1)];
  return Applied(IMC_msSetDemodTime(UIMO_EntryBoxGetValue() * factor));
}
std::size_t UIM_EntryBox_DemodTime_GetValueText(char* pBuffer, std::size_t capacity) {
  UIM_FormatValue(pBuffer, capacity, 3, IMC_fcGetDemodTime(), "s");
  return std::strlen(pBuffer);
}
ISM_REPORT_SET UIM_EntryBox_DemodTime_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_DEMOD_TIME});
}

// 147 VOLUME: whole per cents; the setter clamps to 0..100.
std::uint8_t UIM_EntryBox_Volume_Rotary(std::uint8_t key) {
  const std::optional<int> step = UIMS_ArrowStep(key, 1, 10);
  if (!step) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return UIMO_EntryBoxIgnoreKey(key);
  }
  const auto volume = static_cast<std::int8_t>(IMC_fcGetVolume() + *step);
  UIM_ShowStepStatus(IMC_msSetVolume(volume));
  return KEY_NOKEY;
}
std::uint8_t UIM_EntryBox_Volume_Numeric(std::uint8_t key) {
  if (EndsEntry(key)) {
    double typed = UIMO_EntryBoxGetValue();
    if (typed < -(kVolumeLimit - 1)) typed = -kVolumeLimit;
    if (typed > kVolumeLimit - 1) typed = kVolumeLimit;
    return Applied(IMC_msSetVolume(static_cast<std::int8_t>(std::trunc(typed + 0.5))));
  }
  if (key == KEY_BACK || (key >= KEY_0 && key <= KEY_9)) {
    UIMO_EntryBoxEditKey(key);
    return KEY_NOKEY;
  }
  return UIMO_EntryBoxIgnoreKey(key);  // the sign and the point among them
}
std::size_t UIM_EntryBox_Volume_GetValueText(char* pBuffer, std::size_t capacity) {
  return static_cast<std::size_t>(
      std::snprintf(pBuffer, capacity, "%d %s", static_cast<int>(IMC_fcGetVolume()), "%"));
}
ISM_REPORT_SET UIM_EntryBox_Volume_GetNotfReq() { return UIMS_ImcReports({IMC_REPORT_VOLUME}); }

// 387 marker 1, 342 marker 1's distance from marker 2, 388 delta, 343 offset.
std::size_t UIM_ParaBox_Marker1_GetValue(char* pBuffer, std::size_t capacity) {
  return FormatPosition(pBuffer, capacity, IMC_fcGetMarker1Position());
}
ISM_REPORT_SET UIM_ParaBox_Marker1_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_MARKER1_POS, IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ,
                          IMC_REPORT_DTF_MEAS_MODE});
}
std::size_t UIM_ParaBox_Marker1Distance_GetValue(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(uims_MrkIsDtfDistance(),
                 "(IMC_fcGetMeasurementType() == MEASUREMENT_DTF) && (IMC_fcGetDtfMeasMode() == "
                 "MEAS_MODE_DTF)");
  return FormatMetres(pBuffer, capacity, IMC_fcGetMarker1Position() - Marker2Reference());
}
ISM_REPORT_SET UIM_ParaBox_Marker1Distance_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_MARKER1_POS, IMC_REPORT_MARKER2_POS, IMC_REPORT_MARKER2,
                          IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_DTF_MEAS_MODE});
}
std::size_t UIM_ParaBox_Delta_GetValue(char* pBuffer, std::size_t capacity) {
  return FormatPosition(pBuffer, capacity,
                        IMC_fcGetMarker2Position() - IMC_fcGetMarker1Position());
}
std::size_t UIM_ParaBox_Offset_GetValue(char* pBuffer, std::size_t capacity) {
  return FormatMetres(pBuffer, capacity, IMC_fcGetMarker2Position());
}
ISM_REPORT_SET UIM_ParaBox_Delta_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_MARKER1_POS, IMC_REPORT_MARKER2_POS, IMC_REPORT_START_FREQ,
                          IMC_REPORT_STOP_FREQ, IMC_REPORT_DTF_MEAS_MODE});
}

// 496, 497, 501, 498, 502: the initials of the rows, symbols of the UI font.
std::size_t UIM_TextBox_Marker1Initial_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, kInitialMarker);
}
ISM_REPORT_SET UIM_TextBox_Marker1Initial_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_FREQ_COUNT, IMC_REPORT_MARKER1, IMC_REPORT_RECALL_DATA,
                          IMC_REPORT_FOCUS, IMC_REPORT_DTF_MEAS_MODE});
}
std::size_t UIM_TextBox_CountInitial_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, kInitialCount);
}
std::size_t UIM_TextBox_DistanceInitial_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, kInitialDelta);
}
ISM_REPORT_SET UIM_TextBox_CountInitial_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_FREQ_COUNT, IMC_REPORT_MARKER2, IMC_REPORT_RECALL_DATA,
                          IMC_REPORT_FOCUS, IMC_REPORT_DTF_MEAS_MODE});
}
std::size_t UIM_TextBox_DeltaInitial_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, kInitialDelta);
}
std::size_t UIM_TextBox_OffsetInitial_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, kInitialOffset);
}
ISM_REPORT_SET UIM_TextBox_Marker2Initial_GetNotfReq() {
  return UIMS_ImcReports(
      {IMC_REPORT_MARKER2, IMC_REPORT_RECALL_DATA, IMC_REPORT_FOCUS, IMC_REPORT_DTF_MEAS_MODE});
}
