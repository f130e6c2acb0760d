// uims_setup_gen.cpp - the setup and short-message callbacks
// (uims_setup_gen.h), one line each, in the order of their objects.
#include "uims_setup_gen.h"

#include <cstdio>

#include "idc.h"
#include "imc.h"
#include "isc.h"
#include "uim.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_language_text.h"
#include "uim_screen_print.h"
#include "uim_setup.h"

namespace {
// The PIN code boxes that confirm switching the protection off and on.
constexpr UIR_HANDLE kConfirmPinOff = 468;
constexpr UIR_HANDLE kConfirmPinOn = 470;
// Choosing FACTORY only opens this box. Its keys go to uims_SetFactoryDefaultsKey, where F4 or F5
// loads the defaults and CANCEL, ENTER, F1 or F2 closes the box with nothing changed.
constexpr UIR_HANDLE kFactoryDefaultsBox = 295;

// A set holding the one printer state report, shared by the print button and the printer menu
// items, because their enabled state comes from ISC_IsPrinterBusy.
ISM_REPORT_SET PrinterStateReport() {
  return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::PRINTER_STATE));
}
// The GENERAL button stays selected while the PIN box replaces the menu.
void OpenKeepingButton(UIR_HANDLE hObj) {
  // The current selection is read and written back before the entry object is set, so the handle
  // stored is the one in force before the PIN box opens.
  UIM_SetSelectedButton(UIM_GetSelectedButton());
  UIM_SetEntryObject(hObj);
}
}  // namespace

// 42 SETUP bar; 90 SETUP-> PRINTER.
UIR_HANDLE UIM_ButtonBar_Setup_GetDefaultButton() { return UIR_NULL_OBJECT; }
bool UIM_Button_SetupPrinter_IsEnabled() { return !ISC_IsPrinterBusy(); }
// The key press only registers the print job as a post-notify callback; UIM_PrintScreen is not
// called from within the press itself.
void UIM_Button_SetupPrinter_Press() { ISM_SetPostNotifyCallback(UIM_SetupPrintJob); }
ISM_REPORT_SET UIM_Button_SetupPrinter_GetNotfReq() { return PrinterStateReport(); }
// Takes no arguments so that it can be registered as the callback above; the null argument of
// UIM_PrintScreen is supplied here.
void UIM_SetupPrintJob() { UIM_PrintScreen(nullptr); }

// 221 PRINTER BAUD..., 222 PRINTER TYPE...; 223 FACTORY.
bool UIM_MenuItem_PrinterIdle_IsEnabled() { return !ISC_IsPrinterBusy(); }
ISM_REPORT_SET UIM_MenuItem_PrinterState_GetNotfReq() { return PrinterStateReport(); }
void UIM_MenuItem_Factory_Select() { UIM_SetMessageBox(kFactoryDefaultsBox); }

// 224, 225, 226, 227, 228, 238, 262 baud rates.
bool UIM_MenuItem_Baud1200_IsActive() { return ISC_GetPrinterBaudRate() == 1200; }
// The items compare the stored rate exactly, so at most one of the seven is active. A rate outside
// the list, such as 4800, would leave them all inactive.
bool UIM_MenuItem_Baud2400_IsActive() { return ISC_GetPrinterBaudRate() == 2400; }
bool UIM_MenuItem_Baud9600_IsActive() { return ISC_GetPrinterBaudRate() == 9600; }
bool UIM_MenuItem_Baud19200_IsActive() { return ISC_GetPrinterBaudRate() == 19200; }
bool UIM_MenuItem_Baud38400_IsActive() { return ISC_GetPrinterBaudRate() == 38400; }
bool UIM_MenuItem_Baud57600_IsActive() { return ISC_GetPrinterBaudRate() == 57600; }
bool UIM_MenuItem_Baud115200_IsActive() { return ISC_GetPrinterBaudRate() == 115200; }
// The rate itself is passed, not an index. It must equal the number in the matching IsActive, or
// the chosen item would not show as active.
void UIM_MenuItem_Baud1200_Select() { ISC_SetPrinterBaudRate(1200); }
void UIM_MenuItem_Baud2400_Select() { ISC_SetPrinterBaudRate(2400); }
void UIM_MenuItem_Baud9600_Select() { ISC_SetPrinterBaudRate(9600); }
void UIM_MenuItem_Baud19200_Select() { ISC_SetPrinterBaudRate(19200); }
void UIM_MenuItem_Baud38400_Select() { ISC_SetPrinterBaudRate(38400); }
void UIM_MenuItem_Baud57600_Select() { ISC_SetPrinterBaudRate(57600); }
void UIM_MenuItem_Baud115200_Select() { ISC_SetPrinterBaudRate(115200); }

// 231, 230, 229, 232 printer types 0 to 3.
bool UIM_MenuItem_EpsonFx_IsActive() { return ISC_GetPrinterType() == 0; }
// Object numbers do not follow the type values: 231 is type 0, 230 is type 1, 229 is type 2 and
// 232 is type 3. A type can therefore not be computed from its object number.
bool UIM_MenuItem_LaserJet_IsActive() { return ISC_GetPrinterType() == 1; }
bool UIM_MenuItem_DeskJet_IsActive() { return ISC_GetPrinterType() == 2; }
bool UIM_MenuItem_PostScript_IsActive() { return ISC_GetPrinterType() == 3; }
void UIM_MenuItem_EpsonFx_Select() { ISC_SetPrinterType(0); }
void UIM_MenuItem_LaserJet_Select() { ISC_SetPrinterType(1); }
void UIM_MenuItem_DeskJet_Select() { ISC_SetPrinterType(2); }
void UIM_MenuItem_PostScript_Select() { ISC_SetPrinterType(3); }

// 239 PINCODE OFF, 240 PINCODE ON.
bool UIM_MenuItem_PincodeOff_IsActive() { return !ISC_IsPinProtectionActive(); }
bool UIM_MenuItem_PincodeOn_IsActive() { return ISC_IsPinProtectionActive(); }
// Protection is not changed here. With protection on, OFF opens box 468 to confirm; with
// protection already off, the choice does nothing.
void UIM_MenuItem_PincodeOff_Select() { if (ISC_IsPinProtectionActive()) OpenKeepingButton(kConfirmPinOff); }
// The mirror case: box 470 opens only while protection is off, so choosing the state already in
// force never asks for a PIN.
void UIM_MenuItem_PincodeOn_Select() { if (!ISC_IsPinProtectionActive()) OpenKeepingButton(kConfirmPinOn); }

// 244, 245, 246 backlight 3, 2, 1.
bool UIM_MenuItem_LightHigh_IsActive() { return IDC_GetBacklight() == 3; }
// Levels fall as object numbers rise: 244 is level 3 and 246 is level 1. Any other level leaves
// all three items inactive.
bool UIM_MenuItem_LightNormal_IsActive() { return IDC_GetBacklight() == 2; }
bool UIM_MenuItem_LightLow_IsActive() { return IDC_GetBacklight() == 1; }
void UIM_MenuItem_LightHigh_Select() { IDC_SetBacklight(3); }
void UIM_MenuItem_LightNormal_Select() { IDC_SetBacklight(2); }
void UIM_MenuItem_LightLow_Select() { IDC_SetBacklight(1); }

// 249, 247, 248 power down 0, 1, 2.
bool UIM_MenuItem_PowerDownDisable_IsActive() { return ISC_GetPowerDown() == 0; }
// The setting is a code from 0 to 2, not the number in the name: PowerDown5 stands for 1 and
// PowerDown30 for 2.
bool UIM_MenuItem_PowerDown5_IsActive() { return ISC_GetPowerDown() == 1; }
bool UIM_MenuItem_PowerDown30_IsActive() { return ISC_GetPowerDown() == 2; }
void UIM_MenuItem_PowerDownDisable_Select() { ISC_SetPowerDown(0); }
void UIM_MenuItem_PowerDown5_Select() { ISC_SetPowerDown(1); }
void UIM_MenuItem_PowerDown30_Select() { ISC_SetPowerDown(2); }

// 185 LANGUAGE; 252, 253, 254, 275, 294, 276, 279, 277, 278 languages 0 to 8.
ISM_REPORT_SET UIM_Menu_Language_GetNotfReq() { return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::CONTINENT)); }
bool UIM_MenuItem_English_IsActive() { return ISC_GetLanguage() == LANGUAGE_ENGLISH; }
bool UIM_MenuItem_French_IsActive() { return ISC_GetLanguage() == LANGUAGE_FRENCH; }
bool UIM_MenuItem_German_IsActive() { return ISC_GetLanguage() == LANGUAGE_GERMAN; }
bool UIM_MenuItem_Spanish_IsActive() { return ISC_GetLanguage() == LANGUAGE_SPANISH; }
bool UIM_MenuItem_Italian_IsActive() { return ISC_GetLanguage() == LANGUAGE_ITALIAN; }
bool UIM_MenuItem_Portuguese_IsActive() { return ISC_GetLanguage() == LANGUAGE_PORTUGUESE; }
bool UIM_MenuItem_Japanese_IsActive() { return ISC_GetLanguage() == LANGUAGE_JAPANESE; }
bool UIM_MenuItem_Chinese_IsActive() { return ISC_GetLanguage() == LANGUAGE_CHINESE; }
bool UIM_MenuItem_Korean_IsActive() { return ISC_GetLanguage() == LANGUAGE_KOREAN; }
// The Select functions set the language without asking whether it is available; that check is made
// only by the IsVisible functions below.
void UIM_MenuItem_English_Select() { ISC_SetLanguage(LANGUAGE_ENGLISH); }
void UIM_MenuItem_French_Select() { ISC_SetLanguage(LANGUAGE_FRENCH); }
void UIM_MenuItem_German_Select() { ISC_SetLanguage(LANGUAGE_GERMAN); }
void UIM_MenuItem_Spanish_Select() { ISC_SetLanguage(LANGUAGE_SPANISH); }
void UIM_MenuItem_Italian_Select() { ISC_SetLanguage(LANGUAGE_ITALIAN); }
void UIM_MenuItem_Portuguese_Select() { ISC_SetLanguage(LANGUAGE_PORTUGUESE); }
void UIM_MenuItem_Japanese_Select() { ISC_SetLanguage(LANGUAGE_JAPANESE); }
void UIM_MenuItem_Chinese_Select() { ISC_SetLanguage(LANGUAGE_CHINESE); }
void UIM_MenuItem_Korean_Select() { ISC_SetLanguage(LANGUAGE_KOREAN); }
// English has no such test here; the other eight languages are shown only when ISC reports them
// available. A further optional language needs its IsActive, Select and IsVisible kept on the same
// constant.
bool UIM_MenuItem_French_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_FRENCH); }
bool UIM_MenuItem_German_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_GERMAN); }
bool UIM_MenuItem_Spanish_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_SPANISH); }
bool UIM_MenuItem_Italian_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_ITALIAN); }
bool UIM_MenuItem_Portuguese_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_PORTUGUESE); }
bool UIM_MenuItem_Japanese_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_JAPANESE); }
bool UIM_MenuItem_Chinese_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_CHINESE); }
bool UIM_MenuItem_Korean_IsVisible() { return ISC_IsLanguageAvailable(LANGUAGE_KOREAN); }

// 255, 256 date formats 0, 1.
bool UIM_MenuItem_DayMonthYear_IsActive() { return ISC_GetDateFormat() == 0; }
// Format 0 puts the day first, 1 the month; the Select functions below store the same two values.
bool UIM_MenuItem_MonthDayYear_IsActive() { return ISC_GetDateFormat() == 1; }
void UIM_MenuItem_DayMonthYear_Select() { ISC_SetDateFormat(0); }
void UIM_MenuItem_MonthDayYear_Select() { ISC_SetDateFormat(1); }

// 440..460 at the entry position; 460 "Power Sensor Error %d".
std::int16_t UIM_ShortMsg_GetPosY(const UIR_SHORT_MSG_RES*) { return UIM_GetEntryBoxPosY(); }
std::size_t UIM_ShortMsg_PowerSensorError_FormatText(char* pBuffer, std::size_t capacity,
                                                     const char* pText, std::uint8_t language) {
  // The error is read when the text is formatted, not handed in by whoever raised the message. The
  // cast gives the int that "%d" requires in a variable argument list.
  const int error = static_cast<int>(IMC_GetPowerSensorError());
  // Languages accepted by UIM_IsPairLanguage go to their own formatter and never reach snprintf.
  if (UIM_IsPairLanguage(language)) return UIM_FormatKojacText(pBuffer, capacity, pText, error);
  // pText serves as the format string, so each translation must keep exactly one int conversion.
  // The length returned leaves out the closing null: "Power Sensor Error 12" gives 21.
  return static_cast<std::size_t>(std::snprintf(pBuffer, capacity, pText, error));
}
