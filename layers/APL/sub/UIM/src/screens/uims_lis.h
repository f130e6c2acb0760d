// uims_lis.h - the distance-to-fault list view: bar 52 over the "DISTANCE
// TO FAULT" page, its five lines and the table of faults 504. The sweep is
// paused while the list is shown, so the list holds still.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// 52 bar; 117 LIST-> PRINTER, 118 EXIT.
UIR_HANDLE UIM_ButtonBar_DtfList_GetDefaultButton();
void UIM_ButtonBar_DtfList_Close();
void UIM_Button_DtfListPrinter_Press();
void UIM_Button_DtfListExit_Press();
// The list print: the screen alone on 13 x 10 cm.
void UIM_DtfListPrintJob();

// 337 "Cable:", 338 "Threshold:", 339 "Mode :", 340 "Center:",
// 341 "Cable length:".
std::size_t UIM_ParaBox_ListCable_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_ListCable_GetNotfReq();
std::size_t UIM_ParaBox_ListThreshold_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_ListThreshold_GetNotfReq();
std::size_t UIM_ParaBox_ListMode_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_ListMode_GetNotfReq();
std::size_t UIM_ParaBox_ListCenter_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_ListCenter_GetNotfReq();
std::size_t UIM_ParaBox_ListCableLength_GetValue(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET UIM_ParaBox_ListCableLength_GetNotfReq();

// 504 the table of faults: a header row and up to ten peaks.
ISM_REPORT_SET UIM_Table_Peaks_GetNotfReq();
std::int16_t UIM_Table_Peaks_GetRowHeight(std::int16_t row);
std::int16_t UIM_Table_Peaks_GetColumnWidth(std::int16_t column);
std::uint8_t UIM_Table_Peaks_GetHJustification(std::int16_t row, std::int16_t column);
std::uint8_t UIM_Table_Peaks_GetVJustification(std::int16_t row, std::int16_t column);
std::size_t UIM_Table_Peaks_GetCellText(char* pBuffer, std::size_t capacity, std::int16_t row,
                                        std::int16_t column);
