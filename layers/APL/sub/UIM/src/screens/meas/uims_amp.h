// uims_amp.h - the amplitude screen: bar 36 (REF LEVEL, RANGE, UNIT, REF
// OFFSET, RF INPUT), the range, unit and RF-input menus, the reference
// level and offset boxes and the "Ref:" readout with its offset mark.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// Declares the callbacks of the amplitude screen as free functions that share no object. The bool
// functions report a control's state, the void ones carry out a menu choice, the text functions
// take the caller's buffer with its capacity and return a size, and the entry box functions take a
// key and return one. The functions returning ISM_REPORT_SET name the reports tied to a control,
// so a new dependency in a getter has to appear there too.
UIR_HANDLE UIM_ButtonBar_Ampt_GetDefaultButton();
bool UIM_Button_RefLevel_IsEnabled();  // also RANGE and RF INPUT
std::size_t UIM_Button_RefLevel_GetLabel1(char* p, std::size_t capacity);
std::size_t UIM_Button_RefLevel_GetLabel2(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_Button_RefLevel_GetNotfReq();
bool UIM_Button_Unit_IsEnabled();
bool UIM_Button_RefOffset_IsActive();
ISM_REPORT_SET UIM_Button_RefOffset_GetNotfReq();

// Menu 166 (ranges 0 to 3, 5, 6), 167 (units 0 to 4), 168 (RF inputs).
bool UIM_MenuItem_Range10_IsActive();
bool UIM_MenuItem_Range5_IsActive();
bool UIM_MenuItem_Range2_IsActive();
bool UIM_MenuItem_RangeLin_IsActive();
bool UIM_MenuItem_RangeVswr6_IsActive();
bool UIM_MenuItem_RangeVswr2_IsActive();
void UIM_MenuItem_Range10_Select();
void UIM_MenuItem_Range5_Select();
void UIM_MenuItem_Range2_Select();
void UIM_MenuItem_RangeLin_Select();
void UIM_MenuItem_RangeVswr6_Select();
void UIM_MenuItem_RangeVswr2_Select();
// The VSWR ranges have enabled and visible queries of their own, shared by both items, while each
// keeps its own active query and select action.
bool UIM_MenuItem_RangeVswr_IsEnabled();
bool UIM_MenuItem_RangeVswr_IsVisible();
ISM_REPORT_SET UIM_MenuItem_RangeVswr_GetNotfReq();
bool UIM_MenuItem_UnitDbm_IsActive();
bool UIM_MenuItem_UnitDbmv_IsActive();
bool UIM_MenuItem_UnitDbuv_IsActive();
bool UIM_MenuItem_UnitV_IsActive();
bool UIM_MenuItem_UnitW_IsActive();
void UIM_MenuItem_UnitDbm_Select();
void UIM_MenuItem_UnitDbmv_Select();
void UIM_MenuItem_UnitDbuv_Select();
void UIM_MenuItem_UnitV_Select();
void UIM_MenuItem_UnitW_Select();
bool UIM_MenuItem_Input50_IsActive();
bool UIM_MenuItem_Input75_IsActive();
bool UIM_MenuItem_Input75_IsEnabled();
void UIM_MenuItem_Input50_Select();
void UIM_MenuItem_Input75_Select();

std::size_t UIM_EntryBox_RefLevel_GetLabel(char* p, std::size_t capacity);
// Same signature as the bandwidth and frequency boxes, whose handlers return KEY_NOKEY for a key
// they used up and the key itself for one they leave to the caller.
std::uint8_t UIM_EntryBox_RefLevel_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_RefLevel_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_RefLevel_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_RefLevel_GetNotfReq();
std::uint8_t UIM_EntryBox_RefOffset_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_RefOffset_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_RefOffset_GetValueText(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_RefOffset_GetNotfReq();

std::size_t UIM_ParaBox_Ref_GetValue(char* p, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Ref_GetNotfReq();
// Both coordinates are computed from the resource, whereas the offset mark below has a function
// for its vertical position only.
std::int16_t UIM_ParaBox_Ref_GetPosX(const UIR_PARA_BOX_RES* pRes);
std::int16_t UIM_ParaBox_Ref_GetPosY(const UIR_PARA_BOX_RES* pRes);
std::size_t UIM_TextBox_RefOffsetMark_GetText(char* p, std::size_t capacity);
std::int16_t UIM_TextBox_RefOffsetMark_GetPosY(const UIR_TEXT_BOX_RES* pRes);
ISM_REPORT_SET UIM_TextBox_RefOffsetMark_GetNotfReq();
