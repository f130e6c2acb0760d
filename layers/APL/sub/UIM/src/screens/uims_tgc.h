// uims_tgc.h - the tracking-generator calibration screen: bar 46 with
// TRANSM CAL (101) and REFLECT CAL (102), and the message boxes that lead
// through the calibrations: 311 -> 308 for the transmission, (312 ->) 299
// -> 300 -> 301 -> 302 for the reflection.
//
// The screen only requests a step of the measurement control, waits for
// the step's ready report in a busy box and offers CANCEL there.
#pragma once

#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_TrackingGen_GetDefaultButton();
bool UIM_Button_TransmCal_IsActive();
void UIM_Button_TransmCal_Press();
bool UIM_Button_ReflectCal_IsActive();
void UIM_Button_ReflectCal_Press();
ISM_REPORT_SET UIM_Button_Cal_GetNotfReq();  // both buttons

void UIM_MsgBox_CalThrough_HandleKey(std::uint8_t key);      // 311
void UIM_MsgBox_CalThroughBusy_HandleKey(std::uint8_t key);  // 308
ISM_REPORT UIM_MsgBox_CalThroughBusy_GetReadyReport();
void UIM_MsgBox_CalThroughBusy_Ready(void* pVar);
void UIM_MsgBox_CalOpen_HandleKey(std::uint8_t key);      // 299
void UIM_MsgBox_CalOpenBusy_HandleKey(std::uint8_t key);  // 300
ISM_REPORT UIM_MsgBox_CalOpenBusy_GetReadyReport();
void UIM_MsgBox_CalOpenBusy_Ready(void* pVar);
void UIM_MsgBox_CalShort_HandleKey(std::uint8_t key);      // 301
void UIM_MsgBox_CalShortBusy_HandleKey(std::uint8_t key);  // 302
ISM_REPORT UIM_MsgBox_CalShortBusy_GetReadyReport();
void UIM_MsgBox_CalShortBusy_Ready(void* pVar);
void UIM_MsgBox_RefWarning_HandleKey(std::uint8_t key);  // 312

// Shows "Meas. uncalibrated"; the tracking-generator mode calls it when a
// frequency change voids the calibrations.
void UIM_TgcCalibrationLost();
// The UI's start: registers the calibration-lost callback.
void uims_TgcRegister();
