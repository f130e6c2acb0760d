// uims_mrk_keys.cpp - the MKR bar, its soft keys and the SET MARKER,
// MARKER MODE and MARKER DEMOD menus (uims_mrk.h).
//
// Many actions first switch marker 1 on: only when it is off, marker 1 on,
// then the action's corrections of mode and demodulation, then the peak
// search. With marker 1 on already, only the action's own last step runs.
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "lib_unit.h"
#include "mbb_smrk.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_common.h"
#include "uims_mrk.h"
#include "uims_mrk_local.h"

namespace {

constexpr UIR_HANDLE kMarker1Button = 68;
constexpr std::int32_t kRangeVswr16 = 5;
constexpr std::int32_t kRangeVswr12 = 6;

std::int32_t Type() { return IMC_fcGetMeasurementType(); }
bool IsVswrRange() {
  const std::int32_t range = IMC_fcGetRange();
  return range == kRangeVswr16 || range == kRangeVswr12;
}
bool SpectrumOrNone() { return Type() == MEASUREMENT_NON || Type() == MEASUREMENT_SPA; }

// The corrections a switch-on may make before the peak search.
enum Corrections : std::uint8_t {
  kNone = 0,
  kNormalMode = 1,  // marker mode 0 when it is not
  kDemodOff = 2,    // demodulation type 2 when it is not
};

void SwitchMarker1On(std::uint8_t corrections) {
  if (IMC_fcGetMarker1IsActive()) return;
  IMC_msSetMarker1IsActive(1);
  if ((corrections & kNormalMode) != 0 && IMC_fcGetMarkerMode() != MARKER_MODE_NORMAL)
    IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
  if ((corrections & kDemodOff) != 0 && IMC_fcGetDemodType() != DEMOD_OFF)
    IMC_msSetDemodType(DEMOD_OFF);
  IMC_msSetMarker1ToPeak();
}

// Frequency count and demodulation exclude each other: AM and FM leave
// frequency-count mode for normal mode.
void SelectDemodulation(std::int32_t type) {
  SwitchMarker1On(kNone);
  if (IMC_fcGetMarkerMode() == MARKER_MODE_FREQ_COUNT) IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
  IMC_msSetDemodType(type);
}

}  // namespace

bool uims_MrkIsDtfDistance() {
  return Type() == MEASUREMENT_DTF && IMC_fcGetDtfMeasMode() == MEAS_MODE_DTF;
}

bool uims_MrkIsPowerType() {
  return Type() == MEASUREMENT_PWS || Type() == MEASUREMENT_CHP || Type() == MEASUREMENT_TDA;
}

// 37: M1 is preselected where markers exist.
UIR_HANDLE UIM_ButtonBar_Marker_GetDefaultButton() {
  return UIM_Button_Marker1_IsEnabled() ? kMarker1Button : UIR_NULL_OBJECT;
}

// 68 M1: its own key again switches both markers, the mode and the
// demodulation off.
bool UIM_Button_Marker1_IsEnabled() { return !uims_MrkIsPowerType(); }
bool UIM_Button_Marker1_IsActive() { return IMC_fcGetMarker1IsActive() != 0; }
std::size_t UIM_Button_Marker1_GetLabel1(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, uims_MrkIsDtfDistance() ? "DISTANCE" : "");
}
std::size_t UIM_Button_Marker1_GetLabel2(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, "MARKER");
}
ISM_REPORT_SET UIM_Button_Marker1_GetNotfReq() {
  return UIMS_ImcReports(
      {IMC_REPORT_MARKER1, IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_DTF_MEAS_MODE});
}
void UIM_Button_Marker1_HandleKey(std::uint8_t key) {
  if (key == KEY_ENTER) return;
  IMC_msSetMarker1IsActive(0);
  IMC_msSetMarker2IsActive(0);
  IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
  if (IMC_fcGetDemodType() != DEMOD_OFF) IMC_msSetDemodType(DEMOD_OFF);
}

// 69 M2: the delta marker needs marker 1.
bool UIM_Button_Marker2_IsEnabled() {
  return !uims_MrkIsPowerType() && IMC_fcGetMarker1IsActive() != 0;
}
bool UIM_Button_Marker2_IsActive() { return IMC_fcGetMarker2IsActive() != 0; }
std::size_t UIM_Button_Marker2_GetLabel1(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, uims_MrkIsDtfDistance() ? "OFFSET" : "");
}
std::size_t UIM_Button_Marker2_GetLabel2(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, uims_MrkIsDtfDistance() ? "MARKER" : "DELTA");
}
ISM_REPORT_SET UIM_Button_Marker2_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_MARKER1, IMC_REPORT_MARKER2});
}
void UIM_Button_Marker2_HandleKey(std::uint8_t key) {
  if (key == KEY_ENTER) return;
  IMC_msSetMarker2IsActive(0);
}

// 70 SET MARKER, 71 MARKER MODE, 72 MARKER DEMOD.
bool UIM_Button_SetMarker_IsEnabled() { return !uims_MrkIsPowerType(); }
bool UIM_Button_MarkerMode_IsEnabled() { return SpectrumOrNone(); }
bool UIM_Button_MarkerDemod_IsEnabled() { return SpectrumOrNone(); }
bool UIM_Button_MarkerDemod_IsActive() {
  switch (IMC_fcGetDemodType()) {
    case DEMOD_FM:
    case DEMOD_AM: return true;
    case DEMOD_OFF: return false;
    default: IDB_FATAL("invalid markerdemod");
  }
}
ISM_REPORT_SET UIM_Button_MarkerDemod_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_DEMOD_TYPE});
}

// 197 PEAK: the peak search runs once, after the switch-on's corrections.
bool UIM_MenuItem_Peak_IsActive() { return IMC_fcGetMarker1IsActive() == 0; }
void UIM_MenuItem_Peak_Select() {
  if (!IMC_fcGetMarker1IsActive()) {
    IMC_msSetMarker1IsActive(1);
    if (IMC_fcGetMarkerMode() != MARKER_MODE_NORMAL) IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
    if (IMC_fcGetDemodType() != DEMOD_OFF) IMC_msSetDemodType(DEMOD_OFF);
  }
  IMC_msSetMarker1ToPeak();
}

// 233 NEXT PEAK.
bool UIM_MenuItem_NextPeak_IsEnabled() { return IMC_fcGetMarker1IsActive() != 0; }
bool UIM_MenuItem_NextPeak_IsActive() { return IMC_fcGetMarker1IsActive() != 0; }
void UIM_MenuItem_NextPeak_Select() {
  IDB_ASSERT_MSG(IMC_fcGetMarker1IsActive(), "IMC_fcGetMarker1IsActive()");
  IMC_msSetMarker1ToNextPeak();
}
ISM_REPORT_SET UIM_MenuItem_NextPeak_GetNotfReq() { return UIMS_ImcReports({IMC_REPORT_MARKER2}); }

// 234 CENTER=MRK FREQ.
bool UIM_MenuItem_CenterToMarker_IsEnabled() {
  return Type() != MEASUREMENT_DTF && !IMC_fcIsZeroSpan();
}
void UIM_MenuItem_CenterToMarker_Select() {
  SwitchMarker1On(kNormalMode | kDemodOff);
  UIM_ShowSetStatus(IMC_msSetCenterFreq(IMC_fcGetMarker1Position()));
}
ISM_REPORT_SET UIM_MenuItem_CenterToMarker_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}

// 235 REF LVL=MRK LVL: the marker's level in the unit of the display.
bool UIM_MenuItem_RefToMarker_IsEnabled() { return Type() != MEASUREMENT_DTF && !IsVswrRange(); }
void UIM_MenuItem_RefToMarker_Select() {
  SwitchMarker1On(kNormalMode | kDemodOff);
  const std::int32_t unit = IMC_fcGetUnit();
  if (unit >= UNIT_DBM && unit <= UNIT_DB) {
    UIM_ShowSetStatus(IMC_msSetRefLevel(MBB_smrkGetMarkerLevel()));
  } else {
    IDB_ASSERT_MSG(false, "FALSE");
    UIM_SetShortMessage(UIR_NULL_OBJECT);
  }
}
ISM_REPORT_SET UIM_MenuItem_RefToMarker_GetNotfReq() { return UIMS_ImcReports({IMC_REPORT_UNIT}); }

// 200 NORMAL, 201 NOISE, 202 FREQ COUNT.
bool UIM_MenuItem_MarkerNormal_IsActive() { return IMC_fcGetMarkerMode() == MARKER_MODE_NORMAL; }
void UIM_MenuItem_MarkerNormal_Select() {
  SwitchMarker1On(kDemodOff);
  IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
}
bool UIM_MenuItem_MarkerNoise_IsEnabled() { return !IsVswrRange(); }
bool UIM_MenuItem_MarkerNoise_IsActive() { return IMC_fcGetMarkerMode() == MARKER_MODE_NOISE; }
void UIM_MenuItem_MarkerNoise_Select() {
  SwitchMarker1On(kDemodOff);
  IMC_msSetMarkerMode(MARKER_MODE_NOISE);
}
bool UIM_MenuItem_FreqCount_IsActive() { return IMC_fcGetMarkerMode() == MARKER_MODE_FREQ_COUNT; }
void UIM_MenuItem_FreqCount_Select() {
  SwitchMarker1On(kNone);
  IMC_msSetMarkerMode(MARKER_MODE_FREQ_COUNT);
  IMC_msSetDemodType(DEMOD_OFF);
}

// 203 OFF, 204 AM, 205 FM; 207 TIME... (206 VOLUME... is always enabled).
bool UIM_MenuItem_DemodOff_IsActive() { return IMC_fcGetDemodType() == DEMOD_OFF; }
void UIM_MenuItem_DemodOff_Select() { IMC_msSetDemodType(DEMOD_OFF); }
bool UIM_MenuItem_DemodAm_IsActive() { return IMC_fcGetDemodType() == DEMOD_AM; }
void UIM_MenuItem_DemodAm_Select() { SelectDemodulation(DEMOD_AM); }
bool UIM_MenuItem_DemodFm_IsActive() { return IMC_fcGetDemodType() == DEMOD_FM; }
void UIM_MenuItem_DemodFm_Select() { SelectDemodulation(DEMOD_FM); }
bool UIM_MenuItem_DemodTime_IsEnabled() { return !IMC_fcIsZeroSpan(); }
