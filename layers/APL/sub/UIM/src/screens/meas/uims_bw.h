// uims_bw.h - the bandwidth screen (UIMS_BW): bar 39 (MANUAL and AUTO RES
// BW, MANUAL and AUTO VIDEO BW), the RBW and VBW boxes and the "RBW:" and
// "VBW:" readouts with their marks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Bw_GetDefaultButton();
bool UIM_Button_Bw_IsEnabled();  // MANUAL RES BW and both VIDEO BW buttons
bool UIM_Button_ManualRbw_IsActive();
void UIM_Button_ManualRbw_Press();
bool UIM_Button_AutoRbw_IsEnabled();
bool UIM_Button_AutoRbw_IsActive();
void UIM_Button_AutoRbw_Press();
ISM_REPORT_SET UIM_Button_Rbw_GetNotfReq();
bool UIM_Button_ManualVbw_IsActive();
void UIM_Button_ManualVbw_Press();
bool UIM_Button_AutoVbw_IsActive();
void UIM_Button_AutoVbw_Press();
ISM_REPORT_SET UIM_Button_Vbw_GetNotfReq();

std::uint8_t UIM_EntryBox_Rbw_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Rbw_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Rbw_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Rbw_GetNotfReq();
std::uint8_t UIM_EntryBox_Vbw_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Vbw_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Vbw_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Vbw_GetNotfReq();

std::size_t UIM_ParaBox_Rbw_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Rbw_GetNotfReq();
std::size_t UIM_ParaBox_Vbw_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Vbw_GetNotfReq();
std::size_t UIM_TextBox_RbwMark_GetText(char* p, std::size_t capacity);
std::size_t UIM_TextBox_VbwMark_GetText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_TextBox_BwMark_GetNotfReq();
