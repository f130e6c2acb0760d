// uims_mea.cpp - the measurement select screen and the measurement title
// (uims_mea.h).
#include "uims_mea.h"

#include "drv_eeprom.h"
#include "idb.h"
#include "imc.h"
#include "uim_setup.h"
#include "uims_common.h"
#include "uims_dtf.h"

namespace {

constexpr UIR_HANDLE kMeasureButton = 100;
constexpr std::int16_t kTitleLow = 190;
constexpr std::int16_t kTitleHigh = 213;  // over the power-sensor and distance readouts
constexpr char kSignMarked[] = "\x91\x96";  // the warning mark and a narrow blank
constexpr char kSignPlain[] = "\x95";       // a narrow blank

std::int32_t Type() { return IMC_fcGetMeasurementType(); }

// Writes the type; every mode but the analyzer brings up its own bar.
void Choose(std::int32_t type, UIR_HANDLE hBar) {
  IMC_msSetMeasurementType(type);
  if (hBar != UIR_NULL_OBJECT) UIM_SetButtonBar(hBar);
}

const char* TrackingGenTitle() {
  if (IMC_fcGetTransmissionCalState() != CAL_STATE_NONE) return "Transmission";
  if (IMC_fcGetReflectionCalState() != CAL_STATE_NONE) return "Reflection";
  return "Track Gen Uncal";
}

const char* DtfTitle() {
  const bool uncal = IMC_fcGetDtfCalState() == CAL_STATE_NONE;
  switch (IMC_fcGetDtfMeasMode()) {
    case MEAS_MODE_DTF: return uncal ? "DTF Uncal" : "DTF Cal";
    case MEAS_MODE_REFLECTION: return uncal ? "DTF Refl. Uncal" : "DTF Refl. Cal";
    case MEAS_MODE_SPECTRUM: return "DTF Spectrum";
    default: IDB_FATAL("illegal meas mode");
  }
}

// A viewer's update can paint the title between a change of the type (a
// PC's PS, the standby of a switch-off) and the pass that takes the
// screen down: no measurement and the analyser, which show no title, give
// an empty one.
const char* Title() {
  switch (Type()) {
    case MEASUREMENT_NON:
    case MEASUREMENT_SPA: return "";
    case MEASUREMENT_TRG: return TrackingGenTitle();
    case MEASUREMENT_PWS: return "Power Sensor";
    case MEASUREMENT_CHP: return UIMS_ChannelPowerStandardName();
    case MEASUREMENT_TDA: return UIMS_TdmaStandardName();
    case MEASUREMENT_DTF: return DtfTitle();
    default: IDB_FATAL("illegal measurement type");
  }
}

}  // namespace

// 38 and its only key, 100 MEASURE.
UIR_HANDLE UIM_ButtonBar_Meas_GetDefaultButton() { return kMeasureButton; }

// 161: the cursor starts on the active type (ANALYZER before any).
bool UIM_MenuItem_Analyzer_IsActive() {
  return Type() == MEASUREMENT_NON || Type() == MEASUREMENT_SPA;
}
void UIM_MenuItem_Analyzer_Select() { Choose(MEASUREMENT_SPA, UIR_NULL_OBJECT); }
bool UIM_MenuItem_TrackingGen_IsActive() { return Type() == MEASUREMENT_TRG; }
void UIM_MenuItem_TrackingGen_Select() { Choose(MEASUREMENT_TRG, UIR_BAR_TRACKING_GEN); }
// An instrument without the generator does not offer it.
bool UIM_MenuItem_TrackingGen_IsVisible() { return DRV_EepromIsTgAvailable() != 0; }
bool UIM_MenuItem_PowerSensor_IsActive() { return Type() == MEASUREMENT_PWS; }
void UIM_MenuItem_PowerSensor_Select() { Choose(MEASUREMENT_PWS, UIR_BAR_POWER_SENSOR); }
bool UIM_MenuItem_ChannelPower_IsActive() { return Type() == MEASUREMENT_CHP; }
void UIM_MenuItem_ChannelPower_Select() { Choose(MEASUREMENT_CHP, UIR_BAR_CHANNEL_POWER); }
bool UIM_MenuItem_TdmaPower_IsActive() { return Type() == MEASUREMENT_TDA; }
void UIM_MenuItem_TdmaPower_Select() { Choose(MEASUREMENT_TDA, UIR_BAR_TDMA_POWER); }
bool UIM_MenuItem_DistanceToFault_IsActive() { return Type() == MEASUREMENT_DTF; }
// LIST VIEW puts the threshold to its default again after a new choice.
void UIM_MenuItem_DistanceToFault_Select() {
  Choose(MEASUREMENT_DTF, UIR_BAR_DTF);
  uims_DtfClearThresholdFlag();
}

// 495.
std::size_t UIM_TextBox_Title_GetText(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity, Title());
}
// The mark stands while the calibration holds with other level settings or
// the settings no longer match the standard.
std::size_t UIM_TextBox_Title_GetSign(char* pBuffer, std::size_t capacity) {
  return UIMS_CopyText(pBuffer, capacity,
                       IMC_fcGetDeviatesFromStandard() ? kSignMarked : kSignPlain);
}
std::int16_t UIM_TextBox_Title_GetPosY(const UIR_TEXT_BOX_RES*) {
  const bool high = Type() == MEASUREMENT_PWS ||
                    (Type() == MEASUREMENT_DTF && IMC_fcGetDtfMeasMode() == MEAS_MODE_DTF);
  return high ? kTitleHigh : kTitleLow;
}
ISM_REPORT_SET UIM_TextBox_Title_GetNotfReq() {
  return UIMS_ImcReports(
      {IMC_REPORT_UNCAL_FLAGS, IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_CAL_STATE,
       IMC_REPORT_STANDARD, IMC_REPORT_DETECTOR, IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ,
       IMC_REPORT_RBW, IMC_REPORT_AUTO_RBW, IMC_REPORT_VBW, IMC_REPORT_AUTO_VBW,
       IMC_REPORT_SWEEP_TIME, IMC_REPORT_AUTO_SWEEP_TIME, IMC_REPORT_CHANNEL_BANDWIDTH,
       IMC_REPORT_TDMA_MEAS_TIME, IMC_REPORT_DTF_MEAS_MODE, IMC_REPORT_RECALL_DATA,
       IMC_REPORT_FOCUS});
}
