// uims_dtf.cpp - the distance-to-fault bar, its measurement-mode menu and
// its calibration dialogue (uims_dtf.h).
//
// DTF CAL -> (318 ->) 316 -> CONTINUE starts the short step -> 317 until
// it is ready -> 314 -> CONTINUE starts the load step -> 315 until it is
// ready -> "DTF calibrated". CANCEL in a busy box aborts its step, and so
// does CANCEL in the load question (the short is still connected); CANCEL
// in the first question only closes it.
#include "uims_dtf.h"

#include "apl_util.h"
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "isc.h"
#include "mbb.h"
#include "uim.h"
#include "uim_setup.h"

namespace {

constexpr UIR_HANDLE kListViewButton = 126;
constexpr UIR_HANDLE kThresholdBox = 158;
constexpr UIR_HANDLE kBoxCalLoad = 314;
constexpr UIR_HANDLE kBoxCalLoadBusy = 315;
constexpr UIR_HANDLE kBoxCalShort = 316;
constexpr UIR_HANDLE kBoxCalShortBusy = 317;
constexpr UIR_HANDLE kBoxDtfReference = 318;
constexpr UIR_HANDLE kMsgUncalibrated = 451;
constexpr UIR_HANDLE kMsgCalibrated = 450;

// Whether LIST VIEW has put the threshold to its default since the flag
// was cleared (under "ISM_Sema").
std::uint8_t sThresholdSet = 0;

std::int32_t Mode() { return IMC_fcGetDtfMeasMode(); }

void Close() { UIM_SetMessageBox(UIR_NULL_OBJECT); }

bool IsCancelKey(std::uint8_t key) { return uims_IsKeyOf(key, {KEY_CANCEL, KEY_F4, KEY_F5}); }
bool IsContinueKey(std::uint8_t key) { return uims_IsKeyOf(key, {KEY_ENTER, KEY_F1, KEY_F2}); }

void CalibrationLost() { UIM_SetShortMessage(kMsgUncalibrated); }

}  // namespace

bool uims_IsKeyOf(std::uint8_t key, std::initializer_list<std::uint8_t> keys) {
  for (const std::uint8_t k : keys) {
    if (k == key) return true;
  }
  return false;
}

std::uint8_t uims_DtfGetThresholdFlag() { return sThresholdSet; }
void uims_DtfSetThresholdFlag() { sThresholdSet = 1; }
void uims_DtfClearThresholdFlag() { sThresholdSet = 0; }

void uims_DtfRegister() { IMC_SetDtfCalibrationLostCallback(CalibrationLost); }

UIR_HANDLE UIM_ButtonBar_Dtf_GetDefaultButton() { return UIR_NULL_OBJECT; }
void UIM_ButtonBar_Dtf_Open() { UIM_SetFreqInfo(UIR_CONTAINER_CENTER_LINE); }

bool UIM_Button_DtfDistanceOnly_IsEnabled() { return Mode() == MEAS_MODE_DTF; }
ISM_REPORT_SET UIM_Button_DtfMode_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DTF_MEAS_MODE));
}
void UIM_Button_CableModel_Press() { UIM_SetButtonBar(UIR_BAR_CABLE_LIST); }

bool UIM_Button_DtfCal_IsEnabled() { return Mode() != MEAS_MODE_SPECTRUM; }
bool UIM_Button_DtfCal_IsActive() { return IMC_fcGetDtfCalState() != CAL_STATE_NONE; }
ISM_REPORT_SET UIM_Button_DtfCal_GetNotfReq() {
  ISM_REPORT_SET set = ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_CAL_STATE));
  UIM_JoinReport(&set, IMC_GetReport(IMC_REPORT_DTF_MEAS_MODE));
  return set;
}
void UIM_Button_DtfCal_Press() {
  const std::int32_t range = IMC_fcGetRange();
  const bool vswr = range == MBB_RANGE_VSWR_LOW || range == MBB_RANGE_VSWR_HIGH;
  UIM_SetMessageBox(vswr && !APL_F64_IsEqual(IMC_fcGetRefLevel(), 0.0) ? kBoxDtfReference
                                                                        : kBoxCalShort);
}

void UIM_Button_ListView_Press() {
  UIM_SetSelectedButton(kListViewButton);
  UIM_SetEntryObject(kThresholdBox);
  if (uims_DtfGetThresholdFlag() == 0) {
    IMC_msResetDtfThreshold();
    uims_DtfSetThresholdFlag();
  }
}

// Pressed again (or ENTER): the list of faults, over a paused sweep.
void UIM_Button_ListView_HandleKey(std::uint8_t) {
  UIM_SetButtonBar(UIR_BAR_DTF_LIST);
  IMC_PauseContinuousSweep();
  UIM_SetEntryObject(UIR_NULL_OBJECT);
}

bool UIM_MenuItem_DtfDistance_IsActive() { return Mode() == MEAS_MODE_DTF; }
bool UIM_MenuItem_DtfReflection_IsActive() { return Mode() == MEAS_MODE_REFLECTION; }
bool UIM_MenuItem_DtfSpectrum_IsActive() { return Mode() == MEAS_MODE_SPECTRUM; }
bool UIM_MenuItem_DtfReflection_IsEnabled() { return ISC_IsReflectionAllowed() != 0; }
ISM_REPORT_SET UIM_MenuItem_DtfReflection_GetNotfReq() {
  return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::REFLECTION_ALLOWED));
}
void UIM_MenuItem_DtfDistance_Select() { IMC_msSetDtfMeasMode(MEAS_MODE_DTF); }
void UIM_MenuItem_DtfReflection_Select() { IMC_msSetDtfMeasMode(MEAS_MODE_REFLECTION); }
void UIM_MenuItem_DtfSpectrum_Select() { IMC_msSetDtfMeasMode(MEAS_MODE_SPECTRUM); }

void UIM_MsgBox_DtfReference_HandleKey(std::uint8_t key) {
  if (IsContinueKey(key)) UIM_SetMessageBox(kBoxCalShort);
}

void UIM_MsgBox_DtfCalShort_HandleKey(std::uint8_t key) {
  if (IsCancelKey(key)) {
    Close();
  } else if (IsContinueKey(key)) {
    IMC_msStartDtfCal();
    UIM_SetMessageBox(kBoxCalShortBusy);
  }
}

void UIM_MsgBox_DtfCalShortBusy_HandleKey(std::uint8_t key) {
  if (!IsCancelKey(key)) return;
  IMC_msAbortDtfCal();
  Close();
}
ISM_REPORT UIM_MsgBox_DtfCalShortBusy_GetActionReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY2);
}
void UIM_MsgBox_DtfCalShortBusy_ActionReady(void*) { UIM_SetMessageBox(kBoxCalLoad); }

// CANCEL here gives the calibration up between its steps: nothing is
// saved, but the abort connects the cable again in place of the short.
void UIM_MsgBox_DtfCalLoad_HandleKey(std::uint8_t key) {
  if (IsCancelKey(key)) {
    IMC_msAbortDtfLoadCal();
    Close();
  } else if (IsContinueKey(key)) {
    IMC_msStartDtfLoadCal();
    UIM_SetMessageBox(kBoxCalLoadBusy);
  }
}

void UIM_MsgBox_DtfCalLoadBusy_HandleKey(std::uint8_t key) {
  if (!IsCancelKey(key)) return;
  IMC_msAbortDtfLoadCal();
  Close();
}
ISM_REPORT UIM_MsgBox_DtfCalLoadBusy_GetActionReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY3);
}
void UIM_MsgBox_DtfCalLoadBusy_ActionReady(void*) {
  Close();
  UIM_SetShortMessage(kMsgCalibrated);
}
