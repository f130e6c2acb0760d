// uims_sav.h - the SAVE screen: bar 43 and its buttons, the save dialog's
// edit box and free-locations line, and the message boxes of saving and of
// deleting all datasets; the screen print job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// UIM_Init: the bar's default button is none.
void uims_SaveClearDefaultButton();

// 43 SAVE bar.
UIR_HANDLE UIM_ButtonBar_Save_GetDefaultButton();
void UIM_ButtonBar_Save_Open();
// 91 SAVE, 92 DELETE, 136 EXIT, 93 RECALL, 94 SCREEN-> PRINTER.
// A measurement runs: with none (a PC's setup may name none) there is
// nothing to save.
bool UIM_Button_Save_IsEnabled();
void UIM_Button_Save_Press();
void UIM_Button_SaveDelete_Press();
bool UIM_Button_SaveExit_IsEnabled();
void UIM_Button_SaveRecall_Press();
bool UIM_Button_Printer_IsEnabled();  // every printer key: the printer is idle
ISM_REPORT_SET UIM_Button_Printer_GetNotfReq();
void UIM_Button_ScreenPrinter_Press();

// 462 the save dialog's edit box; 365 "Free Locations:".
std::size_t UIM_EditBox_Save_GetText(char* pBuffer, std::size_t capacity);
void UIM_EditBox_Save_Enter(const char* pText);
void UIM_EditBox_Save_Cancel();
std::size_t UIM_ParaBox_FreeLocations_GetValue(char* pBuffer, std::size_t capacity);
// The count follows the pool, also while a PC stores or deletes.
ISM_REPORT_SET UIM_ParaBox_FreeLocations_GetNotfReq();

// 303 no free location, 305 no name, 297 locked, 298 overwrite, 296 delete all.
void UIM_MsgBox_SaveFull_HandleKey(std::uint8_t key);
void UIM_MsgBox_SaveNoName_HandleKey(std::uint8_t key);
void UIM_MsgBox_SaveLocked_HandleKey(std::uint8_t key);
void UIM_MsgBox_SaveOverwrite_HandleKey(std::uint8_t key);
void UIM_MsgBox_DeleteAll_HandleKey(std::uint8_t key);

// The screen print: header lines, the screen at 20 mm, 75 mm on 13 x 19 cm
// and the lines of the live status page.
void UIM_ScreenPrintJob();
