// uims_setup_gen.h - the callbacks of the SETUP bar, its printer key, the
// setup menus and the short messages: one-line predicates, getters and
// setters over the system setup, the display settings and the print jobs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uir_table.h"

// SETUP bar (42) and its printer key (90).
UIR_HANDLE UIM_ButtonBar_Setup_GetDefaultButton();
bool UIM_Button_SetupPrinter_IsEnabled();
void UIM_Button_SetupPrinter_Press();
ISM_REPORT_SET UIM_Button_SetupPrinter_GetNotfReq();
// The setup print job: the screen without its bar.
void UIM_SetupPrintJob();

// GENERAL menu (174).
bool UIM_MenuItem_PrinterIdle_IsEnabled();  // PRINTER BAUD..., PRINTER TYPE...
ISM_REPORT_SET UIM_MenuItem_PrinterState_GetNotfReq();
void UIM_MenuItem_Factory_Select();

// PRINTER BAUDRATE (176).
bool UIM_MenuItem_Baud1200_IsActive();
bool UIM_MenuItem_Baud2400_IsActive();
bool UIM_MenuItem_Baud9600_IsActive();
bool UIM_MenuItem_Baud19200_IsActive();
bool UIM_MenuItem_Baud38400_IsActive();
bool UIM_MenuItem_Baud57600_IsActive();
bool UIM_MenuItem_Baud115200_IsActive();
void UIM_MenuItem_Baud1200_Select();
void UIM_MenuItem_Baud2400_Select();
void UIM_MenuItem_Baud9600_Select();
void UIM_MenuItem_Baud19200_Select();
void UIM_MenuItem_Baud38400_Select();
void UIM_MenuItem_Baud57600_Select();
void UIM_MenuItem_Baud115200_Select();

// PRINTER TYPE (177).
bool UIM_MenuItem_EpsonFx_IsActive();
bool UIM_MenuItem_LaserJet_IsActive();
bool UIM_MenuItem_DeskJet_IsActive();
bool UIM_MenuItem_PostScript_IsActive();
void UIM_MenuItem_EpsonFx_Select();
void UIM_MenuItem_LaserJet_Select();
void UIM_MenuItem_DeskJet_Select();
void UIM_MenuItem_PostScript_Select();

// PINCODE (178).
bool UIM_MenuItem_PincodeOff_IsActive();
bool UIM_MenuItem_PincodeOn_IsActive();
void UIM_MenuItem_PincodeOff_Select();
void UIM_MenuItem_PincodeOn_Select();

// BACKLIGHT (180).
bool UIM_MenuItem_LightHigh_IsActive();
bool UIM_MenuItem_LightNormal_IsActive();
bool UIM_MenuItem_LightLow_IsActive();
void UIM_MenuItem_LightHigh_Select();
void UIM_MenuItem_LightNormal_Select();
void UIM_MenuItem_LightLow_Select();

// POWER DOWN (181).
bool UIM_MenuItem_PowerDownDisable_IsActive();
bool UIM_MenuItem_PowerDown5_IsActive();
bool UIM_MenuItem_PowerDown30_IsActive();
void UIM_MenuItem_PowerDownDisable_Select();
void UIM_MenuItem_PowerDown5_Select();
void UIM_MenuItem_PowerDown30_Select();

// LANGUAGE (185): the menu is rebuilt when the continent changes.
ISM_REPORT_SET UIM_Menu_Language_GetNotfReq();
bool UIM_MenuItem_English_IsActive();
bool UIM_MenuItem_French_IsActive();
bool UIM_MenuItem_German_IsActive();
bool UIM_MenuItem_Spanish_IsActive();
bool UIM_MenuItem_Italian_IsActive();
bool UIM_MenuItem_Portuguese_IsActive();
bool UIM_MenuItem_Japanese_IsActive();
bool UIM_MenuItem_Chinese_IsActive();
bool UIM_MenuItem_Korean_IsActive();
void UIM_MenuItem_English_Select();
void UIM_MenuItem_French_Select();
void UIM_MenuItem_German_Select();
void UIM_MenuItem_Spanish_Select();
void UIM_MenuItem_Italian_Select();
void UIM_MenuItem_Portuguese_Select();
void UIM_MenuItem_Japanese_Select();
void UIM_MenuItem_Chinese_Select();
void UIM_MenuItem_Korean_Select();
bool UIM_MenuItem_French_IsVisible();
bool UIM_MenuItem_German_IsVisible();
bool UIM_MenuItem_Spanish_IsVisible();
bool UIM_MenuItem_Italian_IsVisible();
bool UIM_MenuItem_Portuguese_IsVisible();
bool UIM_MenuItem_Japanese_IsVisible();
bool UIM_MenuItem_Chinese_IsVisible();
bool UIM_MenuItem_Korean_IsVisible();

// DATE FORMAT (183).
bool UIM_MenuItem_DayMonthYear_IsActive();
bool UIM_MenuItem_MonthDayYear_IsActive();
void UIM_MenuItem_DayMonthYear_Select();
void UIM_MenuItem_MonthDayYear_Select();

// Short messages: at the entry position; 460 with the power-sensor error.
std::int16_t UIM_ShortMsg_GetPosY(const UIR_SHORT_MSG_RES* pRes);
std::size_t UIM_ShortMsg_PowerSensorError_FormatText(char* pBuffer, std::size_t capacity,
                                                     const char* pText, std::uint8_t language);
