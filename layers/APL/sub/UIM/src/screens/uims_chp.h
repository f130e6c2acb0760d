// uims_chp.h - the channel-power and TDMA power screens: bars 47 and 49
// with their buttons, the standard menus 162 and 184, the entry boxes for
// channel bandwidth (155) and measurement time (156), the level-adjustment
// boxes 304 and 309 and the status items 409 and 368.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// Bars 47 and 49: no default button; the centre-and-span line.
UIR_HANDLE UIM_ButtonBar_Power_GetDefaultButton();
void UIM_ButtonBar_Power_Open();
ISM_REPORT_SET UIM_Button_PowerDisplay_GetNotfReq();  // 106 and 115

// Channel power: 104 LEVEL ADJUST, 106 PWR DISP ON/OFF.
void UIM_Button_ChpLevelAdjust_Press();
bool UIM_Button_ChpPowerDisplay_IsActive();
void UIM_Button_ChpPowerDisplay_Press();
// Menu 162: 263 USER, 264 3GPP WCDMA, 265 cdmaOne, 266 cdma2000 1x.
bool UIM_MenuItem_ChpUser_IsActive();
bool UIM_MenuItem_ChpWcdma_IsActive();
bool UIM_MenuItem_ChpCdmaOne_IsActive();
bool UIM_MenuItem_ChpCdma2000_IsActive();
void UIM_MenuItem_ChpUser_Select();
void UIM_MenuItem_ChpWcdma_Select();
void UIM_MenuItem_ChpCdmaOne_Select();
void UIM_MenuItem_ChpCdma2000_Select();
bool UIM_MenuItem_Standard_IsEnabled();  // every standard item
ISM_REPORT_SET UIM_MenuItem_Standard_GetNotfReq();
// 155 "CHAN BW:" and 409 "Ch BW:".
std::uint8_t UIM_EntryBox_ChannelBw_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_ChannelBw_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_ChannelBw_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_ChannelBw_GetNotfReq();
ISM_REPORT_SET UIM_ParaBox_ChannelBw_GetNotfReq();
// 304 and 309: the level adjustment runs until its ready report.
void UIM_MsgBox_ChpLevelAdjust_HandleKey(std::uint8_t key);
void UIM_MsgBox_TdmaLevelAdjust_HandleKey(std::uint8_t key);
ISM_REPORT UIM_MsgBox_LevelAdjust_GetActionReadyReport();
void UIM_MsgBox_LevelAdjust_ActionReady(void* pVar);

// TDMA: 113 LEVEL ADJUST, 115 PWR DISP ON/OFF.
void UIM_Button_TdmaLevelAdjust_Press();
bool UIM_Button_TdmaPowerDisplay_IsActive();
void UIM_Button_TdmaPowerDisplay_Press();
// Menu 184: 273 USER, 274 GSM / EDGE.
bool UIM_MenuItem_TdmaUser_IsActive();
bool UIM_MenuItem_TdmaGsm_IsActive();
void UIM_MenuItem_TdmaUser_Select();
void UIM_MenuItem_TdmaGsm_Select();
// 156 "MEAS TIME:" and 368 "Meas Time:".
std::uint8_t UIM_EntryBox_TdmaMeasTime_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_TdmaMeasTime_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_TdmaMeasTime_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_TdmaMeasTime_GetNotfReq();
ISM_REPORT_SET UIM_ParaBox_TdmaMeasTime_GetNotfReq();
