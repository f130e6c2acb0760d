// uims_trc.h - the trace screen (UIMS_TRC): bar 41 (TRACE MODE,
// TRACE->MEMORY, SHOW MEMORY, DETECTOR), the trace-mode and detector menus
// and the "Detect:" and "Trace:" readouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Trace_GetDefaultButton();  // none
bool UIM_Button_Trace_IsEnabled();  // every button but SHOW MEMORY
void UIM_Button_TraceToMemory_Press();
bool UIM_Button_ShowMemory_IsEnabled();
bool UIM_Button_ShowMemory_IsActive();
void UIM_Button_ShowMemory_Press();
ISM_REPORT_SET UIM_Button_ShowMemory_GetNotfReq();

bool UIM_MenuItem_ClearWrite_IsActive();
void UIM_MenuItem_ClearWrite_Select();
bool UIM_MenuItem_Average_IsActive();
void UIM_MenuItem_Average_Select();
bool UIM_MenuItem_MaxHold_IsActive();
void UIM_MenuItem_MaxHold_Select();
bool UIM_MenuItem_AutoPeak_IsEnabled();
bool UIM_MenuItem_AutoPeak_IsActive();
void UIM_MenuItem_AutoPeak_Select();
bool UIM_MenuItem_MaxPeak_IsActive();
void UIM_MenuItem_MaxPeak_Select();
bool UIM_MenuItem_Sample_IsActive();
void UIM_MenuItem_Sample_Select();
bool UIM_MenuItem_Rms_IsActive();
void UIM_MenuItem_Rms_Select();

std::size_t UIM_ParaBox_Detector_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Detector_GetNotfReq();
std::size_t UIM_ParaBox_TraceMode_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_TraceMode_GetNotfReq();
