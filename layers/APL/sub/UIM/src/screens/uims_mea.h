// uims_mea.h - the measurement select screen (MEAS bar 38, its MEASURE key
// and the MEASUREMENT menu) and the framed measurement title (text box 495).
#pragma once

#include <cstddef>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Meas_GetDefaultButton();

// MEASUREMENT (161): 260 ANALYZER, 261 TRACKING GEN, 284 POWER SENSOR,
// 281 CHANNEL POWER, 280 TDMA POWER, 285 DISTANCE TO FAULT.
bool UIM_MenuItem_Analyzer_IsActive();
void UIM_MenuItem_Analyzer_Select();
bool UIM_MenuItem_TrackingGen_IsActive();
void UIM_MenuItem_TrackingGen_Select();
bool UIM_MenuItem_TrackingGen_IsVisible();
bool UIM_MenuItem_PowerSensor_IsActive();
void UIM_MenuItem_PowerSensor_Select();
bool UIM_MenuItem_ChannelPower_IsActive();
void UIM_MenuItem_ChannelPower_Select();
bool UIM_MenuItem_TdmaPower_IsActive();
void UIM_MenuItem_TdmaPower_Select();
bool UIM_MenuItem_DistanceToFault_IsActive();
void UIM_MenuItem_DistanceToFault_Select();

// 495: names the mode, its standard or its calibration state.
std::size_t UIM_TextBox_Title_GetText(char* pBuffer, std::size_t capacity);
std::size_t UIM_TextBox_Title_GetSign(char* pBuffer, std::size_t capacity);
std::int16_t UIM_TextBox_Title_GetPosY(const UIR_TEXT_BOX_RES* pRes);
ISM_REPORT_SET UIM_TextBox_Title_GetNotfReq();
