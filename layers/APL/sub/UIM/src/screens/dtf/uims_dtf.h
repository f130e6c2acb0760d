// uims_dtf.h - the distance-to-fault screen: bar 51 and its buttons, the
// measurement-mode menu 186, the entry boxes for cable length (157) and
// threshold (158), the calibration and warning boxes 313 to 318 and the
// readouts 335 and 336; the texts the list view shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ism.h"
#include "uir_table.h"

// The one-time threshold flag: 0 after the UI's start and whenever the
// measurement menu chooses DISTANCE TO FAULT; the LIST VIEW key sets it
// once it has put the threshold to its default.
std::uint8_t uims_DtfGetThresholdFlag();
void uims_DtfSetThresholdFlag();
void uims_DtfClearThresholdFlag();
// Registers the calibration-lost callback (the UI manager's start).
void uims_DtfRegister();

// Texts shared with the list view: the cable model ("- - -" without a
// name), the cable length "%.0f m" and the threshold in % or dB.
std::size_t uims_FormatCableModel(char* pBuffer, std::size_t capacity);
std::size_t uims_FormatCableLength(char* pBuffer, std::size_t capacity);
std::size_t uims_FormatDtfThreshold(char* pBuffer, std::size_t capacity);

// 51 bar; 122 CABLE MODEL, 123 CABLE LENGTH, 125 DTF CAL, 126 LIST VIEW.
UIR_HANDLE UIM_ButtonBar_Dtf_GetDefaultButton();
void UIM_ButtonBar_Dtf_Open();
bool UIM_Button_DtfDistanceOnly_IsEnabled();  // 122, 123, 126
ISM_REPORT_SET UIM_Button_DtfMode_GetNotfReq();  // 122, 123
void UIM_Button_CableModel_Press();
bool UIM_Button_DtfCal_IsEnabled();
bool UIM_Button_DtfCal_IsActive();
ISM_REPORT_SET UIM_Button_DtfCal_GetNotfReq();
void UIM_Button_DtfCal_Press();
void UIM_Button_ListView_Press();
void UIM_Button_ListView_HandleKey(std::uint8_t key);

// 186 MEAS MODE menu: 291 DISTANCE TO FAULT, 292 REFLECTION, 293 SPECTRUM.
bool UIM_MenuItem_DtfDistance_IsActive();
bool UIM_MenuItem_DtfReflection_IsActive();
bool UIM_MenuItem_DtfSpectrum_IsActive();
bool UIM_MenuItem_DtfReflection_IsEnabled();
ISM_REPORT_SET UIM_MenuItem_DtfReflection_GetNotfReq();
void UIM_MenuItem_DtfDistance_Select();
void UIM_MenuItem_DtfReflection_Select();
void UIM_MenuItem_DtfSpectrum_Select();

// 157 "CABLE LEN:".
std::uint8_t UIM_EntryBox_CableLength_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_CableLength_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_CableLength_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_CableLength_GetNotfReq();
void UIM_EntryBox_CableLength_Close();
// 158 "THRESHOLD:".
std::uint8_t UIM_EntryBox_Threshold_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Threshold_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Threshold_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Threshold_GetNotfReq();
void UIM_EntryBox_Threshold_Open();
void UIM_EntryBox_Threshold_Close();

// 313 cable losses, 318 reference, 316 and 317 short, 314 and 315 load.
std::size_t UIM_MsgBox_CableLoss_FormatText(char* pBuffer, std::size_t capacity,
                                            const char* pText, std::uint8_t language);
void UIM_MsgBox_CableLoss_HandleKey(std::uint8_t key);
void UIM_MsgBox_DtfReference_HandleKey(std::uint8_t key);
void UIM_MsgBox_DtfCalShort_HandleKey(std::uint8_t key);
void UIM_MsgBox_DtfCalShortBusy_HandleKey(std::uint8_t key);
ISM_REPORT UIM_MsgBox_DtfCalShortBusy_GetActionReadyReport();
void UIM_MsgBox_DtfCalShortBusy_ActionReady(void* pVar);
void UIM_MsgBox_DtfCalLoad_HandleKey(std::uint8_t key);
void UIM_MsgBox_DtfCalLoadBusy_HandleKey(std::uint8_t key);
ISM_REPORT UIM_MsgBox_DtfCalLoadBusy_GetActionReadyReport();
void UIM_MsgBox_DtfCalLoadBusy_ActionReady(void* pVar);

// 335 "Cable length:" and 336 "Cable:" over the trace.
std::size_t UIM_ParaBox_DtfCableLength_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_DtfCableLength_GetNotfReq();
std::size_t UIM_ParaBox_DtfCable_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_DtfCable_GetNotfReq();

// Whether a key is one of the list.
bool uims_IsKeyOf(std::uint8_t key, std::initializer_list<std::uint8_t> keys);
