// uims_frq.h - the frequency screen: bar 34 (CENTER FREQ, CF STEPSIZE,
// START FREQ, STOP FREQ), the step-size menu 165, the entry boxes
// CENTER, STEP, START and STOP and the readouts "Center:", "Start:" and
// "Stop:" of the frequency line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Freq_GetDefaultButton();
void UIM_ButtonBar_Freq_Open();
bool UIM_Button_CenterFreq_IsEnabled();  // also CF STEPSIZE
void UIM_Button_CenterFreq_Press();      // also CF STEPSIZE
bool UIM_Button_StartFreq_IsEnabled();   // also STOP FREQ
void UIM_Button_StartFreq_Press();       // also STOP FREQ
ISM_REPORT_SET UIM_Button_StartFreq_GetNotfReq();

ISM_REPORT_SET UIM_Menu_StepSize_GetNotfReq();  // menu 165, items 257 and 187
bool UIM_MenuItem_StepRbw_IsVisible();
bool UIM_MenuItem_StepSpan_IsVisible();
bool UIM_MenuItem_StepAuto_IsActive();
void UIM_MenuItem_StepAuto_Select();
void UIM_MenuItem_StepCenter_Select();
bool UIM_MenuItem_StepManual_IsActive();
void UIM_MenuItem_StepManual_Select();

std::uint8_t UIM_EntryBox_Center_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Center_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Center_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Center_GetNotfReq();
std::uint8_t UIM_EntryBox_Step_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Step_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Step_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Step_GetNotfReq();
std::uint8_t UIM_EntryBox_Start_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Start_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Start_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Start_GetNotfReq();
std::uint8_t UIM_EntryBox_Stop_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Stop_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Stop_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Stop_GetNotfReq();

std::size_t UIM_ParaBox_Center_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Center_GetNotfReq();
std::size_t UIM_ParaBox_Start_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Start_GetNotfReq();
std::size_t UIM_ParaBox_Stop_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Stop_GetNotfReq();
