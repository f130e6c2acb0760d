// uims_spn.h - the span screen (UIMS_SPN): bar 35 (MANUAL, FULL, ZERO and
// LAST SPAN), the SPAN entry box and the "Span:" readout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Span_GetDefaultButton();
void UIM_ButtonBar_Span_Open();
bool UIM_Button_ManualSpan_IsEnabled();  // also FULL SPAN
bool UIM_Button_FullSpan_IsActive();
void UIM_Button_FullSpan_Press();
ISM_REPORT_SET UIM_Button_Span_GetNotfReq();  // FULL and ZERO SPAN
bool UIM_Button_ZeroSpan_IsEnabled();  // also LAST SPAN
bool UIM_Button_ZeroSpan_IsActive();
void UIM_Button_ZeroSpan_Press();
void UIM_Button_LastSpan_Press();

std::uint8_t UIM_EntryBox_Span_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Span_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Span_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Span_GetNotfReq();

std::size_t UIM_ParaBox_Span_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Span_GetNotfReq();
