// uims_pws.cpp - the power-sensor screen (uims_pws.h).
#include "uims_pws.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "lib_unit.h"
#include "mbb_pwrs.h"
#include "uim.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_common.h"

namespace {

// Runs the power-sensor screen's boxes, menus and readouts without keeping any state of its own:
// each callback reads the setup through the IMC getters and writes it through the IMC setters.
// Arrow keys step the current value, typed digits are edited until a closing key sets the result,
// and the texts are formatted again from the stored value. The report sets name the changes on
// which a text is out of date. Zeroing runs through two message boxes, the second of which closes
// only when its ready callback runs.
constexpr UIR_HANDLE kZeroBox = 306;
constexpr UIR_HANDLE kZeroBusyBox = 307;
constexpr UIR_HANDLE kZeroOk = 452;
constexpr UIR_HANDLE kZeroError = 459;
constexpr UIR_HANDLE kSensorError = 460;
constexpr double kFreqStep = 10.0;
constexpr double kRefFine = 0.1;
constexpr double kRefCoarse = 10.0;
// Readings from here on mark that the sensor has none (1e33 as a float).
constexpr double kNoReading = 1e30;

// F3 is in neither this group nor the cancel group, so it leaves the zeroing question open.
bool IsContinue(std::uint8_t key) { return key == KEY_ENTER || key == KEY_F1 || key == KEY_F2; }
bool IsCancel(std::uint8_t key) { return key == KEY_CANCEL || key == KEY_F4 || key == KEY_F5; }
// The range test needs KEY_UNIT1 to KEY_UNIT4 to be consecutive codes; the frequency entry also
// uses the distance from KEY_UNIT1 as a table index.
bool EndsEntry(std::uint8_t key) { return key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4); }

// A remote command may change the unit while a reference box is open; the
// reference means something only in dB.
bool ReferenceApplies() { return IMC_fcGetPowerUnit() == UNIT_DB; }

// Returns snprintf's count, which is the length of the full text even where capacity cut it short.
// A value of -12.34 with "dBm" gives "-12.3 dBm", length 9.
std::size_t FormatDb(char* pBuffer, std::size_t capacity, double value, const char* pUnit) {
  return static_cast<std::size_t>(std::snprintf(pBuffer, capacity, "%.1f %s", value, pUnit));
}

std::size_t FormatFreq(char* pBuffer, std::size_t capacity) {
  UIM_FormatValue(pBuffer, capacity, 10, IMC_fcGetPowerSensorFreq(), "Hz");
  return std::strlen(pBuffer);
}

}  // namespace

// 48: nothing preselected; 109 ZERO asks first; 110 -> REF takes the reading
// (the button then opens box 159).
UIR_HANDLE UIM_ButtonBar_PowerSensor_GetDefaultButton() { return UIR_NULL_OBJECT; }
void UIM_Button_PowerZero_Press() { UIM_SetMessageBox(kZeroBox); }
// Without a reading the reference stays: the mark of a missing value is no
// level.
void UIM_Button_PowerToRef_Press() {
  // The unit changes even when no reading follows, since the reference boxes take keys only in dB.
  IMC_msSetPowerUnit(UNIT_DB);
  const double reading = MBB_pwrsGetBarLevel();
  // A NaN would fail this comparison too and leave the reference as it was.
  if (reading < kNoReading) IMC_msSetPowerReference(reading);
}

// 154 FREQ: three significant digits fine, one coarse.
std::uint8_t UIM_EntryBox_PowerFreq_Rotary(std::uint8_t key) {
  const double f = IMC_fcGetPowerSensorFreq();
  double next = 0.0;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown3(f, kFreqStep); break;
    case KEY_RIGHT: next = UIM_StepUp3(f, kFreqStep); break;
    case KEY_UP: next = UIM_StepUp1(f, kFreqStep); break;
    case KEY_DOWN: next = UIM_StepDown1(f, kFreqStep); break;
    // Any other key clears the short message and is passed on without touching the frequency.
    default:
      UIM_SetShortMessage(UIR_NULL_OBJECT);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  UIM_ShowStepStatus(IMC_msSetPowerSensorFreq(next));
  return KEY_NOKEY;
}
std::uint8_t UIM_EntryBox_PowerFreq_Numeric(std::uint8_t key) {
  // The sign key is refused before the edit text sees it, whereas the reference entry lets it
  // through to the editor.
  if (key == KEY_SIGN) return UIMO_EntryBoxIgnoreKey(key);
  if (!EndsEntry(key)) {
    UIMO_EntryBoxEditKey(key);
    return KEY_NOKEY;
  }
  // The order must match the unit keys: 1.8 closed with KEY_UNIT2 takes index 1 and sets 1.8 * 1e6
  // = 1800000 Hz.
  constexpr double kFactor[] = {1e9, 1e6, 1e3, 1.0};
  // ENTER names no unit, so the factor comes from the frequency still set at this moment. The test
  // for ENTER must also come first, as its code is no valid index into the table.
  const double factor = key == KEY_ENTER ? UIM_GetEngineeringFactor(IMC_fcGetPowerSensorFreq())
                                         : kFactor[static_cast<std::size_t>(key - KEY_UNIT1)];
  UIM_ShowSetStatus(IMC_msSetPowerSensorFreq(UIMO_EntryBoxGetValue() * factor));
  return KEY_NOKEY;
}
std::size_t UIM_EntryBox_PowerFreq_GetValueText(char* pBuffer, std::size_t capacity) {
  return FormatFreq(pBuffer, capacity);
}
ISM_REPORT_SET UIM_EntryBox_PowerFreq_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_POWER_SENSOR_FREQ});
}

// 159, 160 REFERENCE: keys are ignored while the unit is not dB.
std::uint8_t UIM_EntryBox_PowerRef_Rotary(std::uint8_t key) {
  if (!ReferenceApplies()) return UIMO_EntryBoxIgnoreKey(key);
  // An empty result means that the key is no arrow step; it is tested before the value is used.
  const std::optional<double> step = UIMS_ArrowStep(key, kRefFine, kRefCoarse);
  if (!step) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return UIMO_EntryBoxIgnoreKey(key);
  }
  // The step is added to the stored reference, so 0.1 takes -20.0 to -19.9. There is no range
  // check here; the setter's result goes to the status display.
  UIM_ShowStepStatus(IMC_msSetPowerReference(IMC_fcGetPowerReference() + *step));
  return KEY_NOKEY;
}
std::uint8_t UIM_EntryBox_PowerRef_Numeric(std::uint8_t key) {
  if (!ReferenceApplies()) return UIMO_EntryBoxIgnoreKey(key);
  if (!EndsEntry(key)) {
    UIMO_EntryBoxEditKey(key);
    return KEY_NOKEY;
  }
  // The first unit key enters a level below the reference point.
  const double typed = UIMO_EntryBoxGetValue();
  // Typing 30 and KEY_UNIT1 sets -30, while ENTER or another unit key sets 30.
  UIM_ShowSetStatus(IMC_msSetPowerReference(key == KEY_UNIT1 ? -typed : typed));
  return KEY_NOKEY;
}
std::size_t UIM_EntryBox_PowerRef_GetValueText(char* pBuffer, std::size_t capacity) {
  return FormatDb(pBuffer, capacity, IMC_fcGetPowerReference(), "dBm");
}
ISM_REPORT_SET UIM_EntryBox_PowerRef_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_POWER_REFERENCE});
}

// 267, 268, 269; 270, 271, 272.
bool UIM_MenuItem_PowerDbm_IsActive() { return IMC_fcGetPowerUnit() == UNIT_DBM; }
void UIM_MenuItem_PowerDbm_Select() { IMC_msSetPowerUnit(UNIT_DBM); }
bool UIM_MenuItem_PowerWatt_IsActive() { return IMC_fcGetPowerUnit() == UNIT_W; }
void UIM_MenuItem_PowerWatt_Select() { IMC_msSetPowerUnit(UNIT_W); }
bool UIM_MenuItem_PowerDbRel_IsActive() { return IMC_fcGetPowerUnit() == UNIT_DB; }
void UIM_MenuItem_PowerDbRel_Select() { IMC_msSetPowerUnit(UNIT_DB); }
bool UIM_MenuItem_PowerTimeShort_IsActive() { return IMC_fcGetPowerMeasTime() == POWER_MEAS_TIME_SHORT; }
void UIM_MenuItem_PowerTimeShort_Select() { IMC_msSetPowerMeasTime(POWER_MEAS_TIME_SHORT); }
bool UIM_MenuItem_PowerTimeNormal_IsActive() { return IMC_fcGetPowerMeasTime() == POWER_MEAS_TIME_NORMAL; }
void UIM_MenuItem_PowerTimeNormal_Select() { IMC_msSetPowerMeasTime(POWER_MEAS_TIME_NORMAL); }
bool UIM_MenuItem_PowerTimeLong_IsActive() { return IMC_fcGetPowerMeasTime() == POWER_MEAS_TIME_LONG; }
void UIM_MenuItem_PowerTimeLong_Select() { IMC_msSetPowerMeasTime(POWER_MEAS_TIME_LONG); }

// 306 -> 307: a cancelled zeroing stays open until the sensor service has
// reported, and so ends as a failed zeroing.
void UIM_MsgBox_PowerZero_HandleKey(std::uint8_t key) {
  if (IsCancel(key)) {
    // Nothing has been started yet, so closing the box is all a cancel needs here.
    UIM_SetMessageBox(UIR_NULL_OBJECT);
  } else if (IsContinue(key)) {
    IMC_msStartPowerSensorZeroing();
    UIM_SetMessageBox(kZeroBusyBox);
  }
}
void UIM_MsgBox_PowerZeroBusy_HandleKey(std::uint8_t key) {
  // Only the abort is requested; UIM_MsgBox_PowerZeroBusy_Ready closes the box. Other keys do
  // nothing while zeroing runs.
  if (IsCancel(key)) IMC_msAbortPowerSensorZeroing();
}
ISM_REPORT UIM_MsgBox_PowerZeroBusy_GetReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY);
}
void UIM_MsgBox_PowerZeroBusy_Ready(void*) {
  UIM_SetMessageBox(UIR_NULL_OBJECT);
  // The outcome is asked for only now, and an aborted run takes this same path as a completed one.
  UIM_SetShortMessage(IMC_IsPowerSensorZeroOk() ? kZeroOk : kZeroError);
}

// 367, 382, 383, 402: a recalled dataset shows its own values.
std::size_t UIM_ParaBox_PowerFreq_GetValue(char* pBuffer, std::size_t capacity) {
  return FormatFreq(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_PowerFreq_GetNotfReq() {
  return UIMS_ImcReports(
      {IMC_REPORT_POWER_SENSOR_FREQ, IMC_REPORT_FOCUS, IMC_REPORT_RECALL_DATA});
}
std::size_t UIM_ParaBox_PowerRef_GetValue(char* pBuffer, std::size_t capacity) {
  // This readout may be asked for its text only while the unit is dB, unlike the entry box's text,
  // which has no such condition. The unit is therefore among its reports.
  IDB_ASSERT_MSG(ReferenceApplies(), "IMC_fcGetPowerUnit() == UNIT_DB");
  return FormatDb(pBuffer, capacity, IMC_fcGetPowerReference(), "dBm");
}
ISM_REPORT_SET UIM_ParaBox_PowerRef_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_POWER_UNIT, IMC_REPORT_POWER_REFERENCE, IMC_REPORT_FOCUS,
                          IMC_REPORT_RECALL_DATA});
}
std::size_t UIM_ParaBox_PowerOffset_GetValue(char* pBuffer, std::size_t capacity) {
  // The offset is a difference between levels, hence dB and not dBm.
  return FormatDb(pBuffer, capacity, IMC_fcGetPowerOffset(), "dB");
}
ISM_REPORT_SET UIM_ParaBox_PowerOffset_GetNotfReq() {
  return UIMS_ImcReports({IMC_REPORT_REF_OFFSET, IMC_REPORT_FOCUS, IMC_REPORT_RECALL_DATA});
}
std::size_t UIM_ParaBox_PowerMeasTime_GetValue(char* pBuffer, std::size_t capacity) {
  switch (IMC_fcGetPowerMeasTime()) {
    case POWER_MEAS_TIME_SHORT: return UIMS_CopyText(pBuffer, capacity, "Short");
    case POWER_MEAS_TIME_NORMAL: return UIMS_CopyText(pBuffer, capacity, "Normal");
    case POWER_MEAS_TIME_LONG: return UIMS_CopyText(pBuffer, capacity, "Long");
    // A measurement time added to the setup needs its own case here, or showing the readout ends
    // in this fatal error.
    default: IDB_FATAL("undefined PowerTime!");
  }
}
ISM_REPORT_SET UIM_ParaBox_PowerMeasTime_GetNotfReq() {
  return UIMS_ImcReports(
      {IMC_REPORT_POWER_MEAS_TIME, IMC_REPORT_FOCUS, IMC_REPORT_RECALL_DATA});
}

// The code is not used here; only the message's handle is passed on.
void UIM_PwsSensorError(std::int32_t) { UIM_SetShortMessage(kSensorError); }

void uims_PwsRegister() { IMC_SetPowerSensorErrorCallback(UIM_PwsSensorError); }
