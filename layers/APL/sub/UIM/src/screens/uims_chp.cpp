// uims_chp.cpp - the channel-power screen and what the TDMA screen shares
// with it (uims_chp.h).
#include "uims_chp.h"

#include <cstring>

#include "imc.h"
#include "ios_kbd.h"
#include "uim.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_dtf.h"

namespace {

// Turns the keys of the channel-power screen into instrument-control calls and gives the display
// its states, texts and report sets. No setting is kept here: the getters read the instrument
// control afresh and the key handlers write straight back to it, so a change made elsewhere is
// picked up by the next read. A level adjustment runs from the key that starts it and opens its
// box until either a cancelling key aborts it or the ready report arrives; both ways take the box
// down.
constexpr UIR_HANDLE kBoxChpLevelAdjust = 304;
constexpr double kBandwidthResolution = 10.0;  // Hz
constexpr std::uint8_t kDigits = 10;

// Keeps the lower half of a setter's status for the status display: 0x00030002 becomes 2, and a
// status with only upper bits set becomes 0.
std::uint32_t Low16(IMC_SET_STATUS status) { return status & 0xFFFF; }

std::int32_t Standard() { return IMC_fcGetChannelPowerStandard(); }

// For read-only fields: besides its own report, the value is read again when recall data or the
// focus changes. The entry box asks for its own report alone.
ISM_REPORT_SET ShownValueReports(IMC_REPORT_ID id) {
  ISM_REPORT_SET set = ISM_MakeReportSet(IMC_GetReport(id));
  UIM_JoinReport(&set, IMC_GetReport(IMC_REPORT_RECALL_DATA));
  UIM_JoinReport(&set, IMC_GetReport(IMC_REPORT_FOCUS));
  return set;
}

// The factor of a unit key for frequencies.
double FrequencyFactor(std::uint8_t key, double shown) {
  // The result multiplies the typed number into Hz: 3.84 with KEY_UNIT2 gives 3840000. Only the
  // default case uses the value now in force.
  switch (key) {
    case KEY_UNIT1: return 1e9;
    case KEY_UNIT2: return 1e6;
    case KEY_UNIT3: return 1e3;
    case KEY_UNIT4: return 1.0;
    default: return UIM_GetEngineeringFactor(shown);  // ENTER: the shown prefix
  }
}

}  // namespace

UIR_HANDLE UIM_ButtonBar_Power_GetDefaultButton() { return UIR_NULL_OBJECT; }
void UIM_ButtonBar_Power_Open() { UIM_SetFreqInfo(UIR_CONTAINER_CENTER_LINE); }
ISM_REPORT_SET UIM_Button_PowerDisplay_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_POWER_DISPLAY));
}

void UIM_Button_ChpLevelAdjust_Press() {
  IMC_msStartChannelPowerLevelAdjust();
  UIM_SetMessageBox(kBoxChpLevelAdjust);
}
bool UIM_Button_ChpPowerDisplay_IsActive() { return IMC_fcGetChannelPowerDisplayIsActive() != 0; }
// Derives the new state from the instrument's present one rather than from a local flag, so the
// key cannot get out of step with it.
void UIM_Button_ChpPowerDisplay_Press() {
  IMC_msSetChannelPowerDisplayIsActive(IMC_fcGetChannelPowerDisplayIsActive() != 0 ? 0 : 1);
}

// The numbers 0 to 3 must pair up between these tests and the setters below; a standard outside
// them leaves no item active.
bool UIM_MenuItem_ChpUser_IsActive() { return Standard() == 0; }
bool UIM_MenuItem_ChpWcdma_IsActive() { return Standard() == 1; }
bool UIM_MenuItem_ChpCdmaOne_IsActive() { return Standard() == 2; }
bool UIM_MenuItem_ChpCdma2000_IsActive() { return Standard() == 3; }
void UIM_MenuItem_ChpUser_Select() { IMC_msSetChannelPowerStandard(0); }
void UIM_MenuItem_ChpWcdma_Select() { IMC_msSetChannelPowerStandard(1); }
void UIM_MenuItem_ChpCdmaOne_Select() { IMC_msSetChannelPowerStandard(2); }
void UIM_MenuItem_ChpCdma2000_Select() { IMC_msSetChannelPowerStandard(3); }
bool UIM_MenuItem_Standard_IsEnabled() { return true; }
ISM_REPORT_SET UIM_MenuItem_Standard_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_STANDARD));
}

std::uint8_t UIM_EntryBox_ChannelBw_Rotary(std::uint8_t key) {
  const double bw = IMC_fcGetChannelBandwidth();
  double next = bw;
  switch (key) {
    case KEY_LEFT: next = UIM_StepDown3(bw, kBandwidthResolution); break;
    case KEY_RIGHT: next = UIM_StepUp3(bw, kBandwidthResolution); break;
    case KEY_UP: next = UIM_StepUp1(bw, kBandwidthResolution); break;
    case KEY_DOWN: next = UIM_StepDown1(bw, kBandwidthResolution); break;
    // Another key changes no bandwidth: the step status is set to 0 and the key's fate is left to
    // the entry box.
    default:
      UIM_ShowStepStatus(0);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  // No limit is checked here; the setter receives the stepped value and its status goes to the
  // display.
  UIM_ShowStepStatus(Low16(IMC_msSetChannelBandwidth(next)));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_ChannelBw_Numeric(std::uint8_t key) {
  // A bandwidth takes no sign, so the key goes back to the caller untouched.
  if (key == KEY_SIGN) return key;
  std::uint32_t status = 0;
  // The range test needs the four unit key codes to be consecutive and in rising order.
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    const double factor = FrequencyFactor(key, IMC_fcGetChannelBandwidth());
    status = Low16(IMC_msSetChannelBandwidth(UIMO_EntryBoxGetValue() * factor));
  } else {
    UIMO_EntryBoxEditKey(key);
  }
  UIM_ShowSetStatus(status);
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_ChannelBw_GetValueText(char* pBuffer, std::size_t capacity) {
  UIM_FormatValue(pBuffer, capacity, kDigits, IMC_fcGetChannelBandwidth(), "Hz");
  // The length is measured from the finished text, so it counts what really stands in the buffer.
  return std::strlen(pBuffer);
}
ISM_REPORT_SET UIM_EntryBox_ChannelBw_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_CHANNEL_BANDWIDTH));
}
ISM_REPORT_SET UIM_ParaBox_ChannelBw_GetNotfReq() {
  return ShownValueReports(IMC_REPORT_CHANNEL_BANDWIDTH);
}

void UIM_MsgBox_ChpLevelAdjust_HandleKey(std::uint8_t key) {
  if (!uims_IsKeyOf(key, {KEY_CANCEL, KEY_F4, KEY_F5})) return;
  // Aborting belongs to the cancelling keys only; other keys leave both the adjustment and its box
  // alone.
  IMC_msAbortChannelPowerLevelAdjust();
  UIM_SetMessageBox(UIR_NULL_OBJECT);
}
void UIM_MsgBox_TdmaLevelAdjust_HandleKey(std::uint8_t key) {
  if (!uims_IsKeyOf(key, {KEY_CANCEL, KEY_F4, KEY_F5})) return;
  IMC_msAbortTdmaLevelAdjust();
  UIM_SetMessageBox(UIR_NULL_OBJECT);
}
ISM_REPORT UIM_MsgBox_LevelAdjust_GetActionReadyReport() {
  return IMC_GetReport(IMC_REPORT_ACTION_READY);
}
// The adjustment has ended by itself here, so the box closes without an abort. Both
// level-adjustment boxes can share this, as it names neither.
void UIM_MsgBox_LevelAdjust_ActionReady(void*) { UIM_SetMessageBox(UIR_NULL_OBJECT); }

ISM_REPORT_SET UIM_ParaBox_TdmaMeasTime_GetNotfReq() {
  return ShownValueReports(IMC_REPORT_TDMA_MEAS_TIME);
}
