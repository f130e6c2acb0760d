// uims_mrk.h - the marker screen: the MKR bar (37), its five soft keys, the
// SET MARKER, MARKER MODE and MARKER DEMOD menus, the boxes that edit the
// marker positions, the demodulation time and the volume, and the marker
// readout rows at the top of the measurement screen.
//
// Every setting goes through the marker services on the live setup; every
// predicate reads the setup in focus. The module keeps no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// Bar 37 and buttons 68 (M1), 69 (M2), 70 SET MARKER, 71 MARKER MODE,
// 72 MARKER DEMOD.
UIR_HANDLE UIM_ButtonBar_Marker_GetDefaultButton();
bool UIM_Button_Marker1_IsEnabled();
bool UIM_Button_Marker1_IsActive();
std::size_t UIM_Button_Marker1_GetLabel1(char* pBuffer, std::size_t capacity);
std::size_t UIM_Button_Marker1_GetLabel2(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_Button_Marker1_GetNotfReq();
void UIM_Button_Marker1_HandleKey(std::uint8_t key);
bool UIM_Button_Marker2_IsEnabled();
bool UIM_Button_Marker2_IsActive();
std::size_t UIM_Button_Marker2_GetLabel1(char* pBuffer, std::size_t capacity);
std::size_t UIM_Button_Marker2_GetLabel2(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_Button_Marker2_GetNotfReq();
void UIM_Button_Marker2_HandleKey(std::uint8_t key);
bool UIM_Button_SetMarker_IsEnabled();
bool UIM_Button_MarkerMode_IsEnabled();
bool UIM_Button_MarkerDemod_IsEnabled();
bool UIM_Button_MarkerDemod_IsActive();
ISM_REPORT_SET UIM_Button_MarkerDemod_GetNotfReq();

// SET MARKER (169): 197 PEAK, 233 NEXT PEAK, 234 CENTER=MRK FREQ,
// 235 REF LVL=MRK LVL.
bool UIM_MenuItem_Peak_IsActive();
void UIM_MenuItem_Peak_Select();
bool UIM_MenuItem_NextPeak_IsEnabled();
bool UIM_MenuItem_NextPeak_IsActive();
void UIM_MenuItem_NextPeak_Select();
ISM_REPORT_SET UIM_MenuItem_NextPeak_GetNotfReq();
bool UIM_MenuItem_CenterToMarker_IsEnabled();
void UIM_MenuItem_CenterToMarker_Select();
ISM_REPORT_SET UIM_MenuItem_CenterToMarker_GetNotfReq();
bool UIM_MenuItem_RefToMarker_IsEnabled();
void UIM_MenuItem_RefToMarker_Select();
ISM_REPORT_SET UIM_MenuItem_RefToMarker_GetNotfReq();

// MARKER MODE (170): 200 NORMAL, 201 NOISE, 202 FREQ COUNT.
bool UIM_MenuItem_MarkerNormal_IsActive();
void UIM_MenuItem_MarkerNormal_Select();
bool UIM_MenuItem_MarkerNoise_IsEnabled();
bool UIM_MenuItem_MarkerNoise_IsActive();
void UIM_MenuItem_MarkerNoise_Select();
bool UIM_MenuItem_FreqCount_IsActive();
void UIM_MenuItem_FreqCount_Select();

// MARKER DEMOD (171): 203 OFF, 204 AM, 205 FM, 207 TIME..., 206 VOLUME...
bool UIM_MenuItem_DemodOff_IsActive();
void UIM_MenuItem_DemodOff_Select();
bool UIM_MenuItem_DemodAm_IsActive();
void UIM_MenuItem_DemodAm_Select();
bool UIM_MenuItem_DemodFm_IsActive();
void UIM_MenuItem_DemodFm_Select();
bool UIM_MenuItem_DemodTime_IsEnabled();

// Entry boxes 144 (marker 1), 145 (marker 2), 146 DEMOD.TIME:, 147 VOLUME:.
void UIM_EntryBox_Marker1_Open();
std::size_t UIM_EntryBox_Marker1_GetLabel(char* pBuffer, std::size_t capacity);
std::uint8_t UIM_EntryBox_Marker1_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Marker1_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Marker1_GetValueText(char* pBuffer, std::size_t capacity);
void UIM_EntryBox_Marker2_Open();
std::size_t UIM_EntryBox_Marker2_GetLabel(char* pBuffer, std::size_t capacity);
std::uint8_t UIM_EntryBox_Marker2_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Marker2_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Marker2_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Marker_GetNotfReq();  // both marker boxes
std::uint8_t UIM_EntryBox_DemodTime_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_DemodTime_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_DemodTime_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_DemodTime_GetNotfReq();
std::uint8_t UIM_EntryBox_Volume_Rotary(std::uint8_t key);
std::uint8_t UIM_EntryBox_Volume_Numeric(std::uint8_t key);
std::size_t UIM_EntryBox_Volume_GetValueText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_EntryBox_Volume_GetNotfReq();

// Readout rows: para boxes 387 (marker 1), 342 (marker 1 distance), 388
// (delta), 343 (offset); text boxes 496, 497, 501, 498, 502 (the initials).
std::size_t UIM_ParaBox_Marker1_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Marker1_GetNotfReq();
std::size_t UIM_ParaBox_Marker1Distance_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Marker1Distance_GetNotfReq();
std::size_t UIM_ParaBox_Delta_GetValue(char* pBuffer, std::size_t capacity);
std::size_t UIM_ParaBox_Offset_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_Delta_GetNotfReq();  // 388 and 343
std::size_t UIM_TextBox_Marker1Initial_GetText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_TextBox_Marker1Initial_GetNotfReq();
std::size_t UIM_TextBox_CountInitial_GetText(char* pBuffer, std::size_t capacity);
std::size_t UIM_TextBox_DistanceInitial_GetText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_TextBox_CountInitial_GetNotfReq();  // 497 and 501
std::size_t UIM_TextBox_DeltaInitial_GetText(char* pBuffer, std::size_t capacity);
std::size_t UIM_TextBox_OffsetInitial_GetText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_TextBox_Marker2Initial_GetNotfReq();  // 498 and 502
