// uims_swp.h - the sweep screen (UIMS_SWP): bar 40 (MANUAL and AUTO
// SWPTIME, CONT and SINGLE SWEEP, TRIGGER), the TRIGGER menu, the SWEEP,
// TRIG LEVEL and TRIG DELAY boxes, and the trigger and sweep-time readouts.
// The MANUAL SWPTIME callbacks also serve the TDMA power bar.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Sweep_GetDefaultButton();
bool UIM_Button_Sweep_IsEnabled();  // every button but AUTO SWPTIME
bool UIM_Button_ManualSweepTime_IsActive();
void UIM_Button_ManualSweepTime_Press();
ISM_REPORT_SET UIM_Button_SweepTime_GetNotfReq();  // both SWPTIME buttons
bool UIM_Button_AutoSweepTime_IsEnabled();
bool UIM_Button_AutoSweepTime_IsActive();
void UIM_Button_AutoSweepTime_Press();
bool UIM_Button_ContSweep_IsActive();
void UIM_Button_ContSweep_Press();
bool UIM_Button_SingleSweep_IsActive();
void UIM_Button_SingleSweep_Press();
ISM_REPORT_SET UIM_Button_SweepMode_GetNotfReq();

bool UIM_MenuItem_FreeRun_IsActive();
void UIM_MenuItem_FreeRun_Select();
bool UIM_MenuItem_Video_IsEnabled();
bool UIM_MenuItem_Video_IsActive();
void UIM_MenuItem_Video_Select();
ISM_REPORT_SET UIM_MenuItem_Video_GetNotfReq();
bool UIM_MenuItem_Extern_IsEnabled();  // both edges
bool UIM_MenuItem_ExternRising_IsActive();
void UIM_MenuItem_ExternRising_Select();
bool UIM_MenuItem_ExternFalling_IsActive();
void UIM_MenuItem_ExternFalling_Select();
bool UIM_MenuItem_Delay_IsEnabled();
ISM_REPORT_SET UIM_MenuItem_Delay_GetNotfReq();

std::uint8_t UIM_EntryBox_SweepTime_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_SweepTime_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_SweepTime_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_SweepTime_GetNotfReq();
std::uint8_t UIM_EntryBox_TrigLevel_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_TrigLevel_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_TrigLevel_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_TrigLevel_GetNotfReq();
std::uint8_t UIM_EntryBox_TrigDelay_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_TrigDelay_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_TrigDelay_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_TrigDelay_GetNotfReq();

std::size_t UIM_ParaBox_Trigger_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Trigger_GetNotfReq();
std::size_t UIM_ParaBox_SweepTime_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_SweepTime_GetNotfReq();
std::size_t UIM_TextBox_SweepTimeMark_GetText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_TextBox_SweepTimeMark_GetNotfReq();
