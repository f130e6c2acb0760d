// uims_pws.h - the power-sensor screen: bar 48 (FREQ, UNIT, ZERO, -> REF,
// TIME), the frequency and reference boxes, the unit and time menus, the
// zeroing boxes 306 and 307, and the readouts of frequency, reference,
// offset and measurement time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_PowerSensor_GetDefaultButton();
void UIM_Button_PowerZero_Press();       // 109
void UIM_Button_PowerToRef_Press();      // 110

// 154 FREQ:
std::uint8_t UIM_EntryBox_PowerFreq_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_PowerFreq_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_PowerFreq_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_PowerFreq_GetNotfReq();
// 159 and 160 REFERENCE:
std::uint8_t UIM_EntryBox_PowerRef_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_PowerRef_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_PowerRef_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_PowerRef_GetNotfReq();

// 163: 267 dBm, 268 W, 269 dB REL...; 164: 270 SHORT, 271 NORMAL, 272 LONG.
bool UIM_MenuItem_PowerDbm_IsActive();
void UIM_MenuItem_PowerDbm_Select();
bool UIM_MenuItem_PowerWatt_IsActive();
void UIM_MenuItem_PowerWatt_Select();
bool UIM_MenuItem_PowerDbRel_IsActive();
void UIM_MenuItem_PowerDbRel_Select();
bool UIM_MenuItem_PowerTimeShort_IsActive();
void UIM_MenuItem_PowerTimeShort_Select();
bool UIM_MenuItem_PowerTimeNormal_IsActive();
void UIM_MenuItem_PowerTimeNormal_Select();
bool UIM_MenuItem_PowerTimeLong_IsActive();
void UIM_MenuItem_PowerTimeLong_Select();

// 306 -> 307.
void UIM_MsgBox_PowerZero_HandleKey(std::uint8_t key);
void UIM_MsgBox_PowerZeroBusy_HandleKey(std::uint8_t key);
ISM_REPORT UIM_MsgBox_PowerZeroBusy_GetReadyReport();
void UIM_MsgBox_PowerZeroBusy_Ready(void* pVar);

// Readouts 367 Freq:, 382 Ref:, 383 Offset:, 402 Meas Time:.
std::size_t UIM_ParaBox_PowerFreq_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_PowerFreq_GetNotfReq();
std::size_t UIM_ParaBox_PowerRef_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_PowerRef_GetNotfReq();
std::size_t UIM_ParaBox_PowerOffset_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_PowerOffset_GetNotfReq();
std::size_t UIM_ParaBox_PowerMeasTime_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_PowerMeasTime_GetNotfReq();

// Shows "Power Sensor Error %d" (the short message fills in the number).
void UIM_PwsSensorError(std::int32_t code);
// The UI's start: registers the sensor-error callback.
void uims_PwsRegister();
