// uims_sav.cpp - the SAVE screen (uims_sav.h).
//
// SAVE fills the save buffer from the live measurement and opens the
// dialog with the proposed name; ENTER stores the buffer under the typed
// name. An error box leaves SAVE as the bar's default button, so the
// dialog comes back when the bar reopens after the box.
#include "uims_sav.h"

#include <cstdio>
#include <initializer_list>

#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "isc.h"
#include "pim.h"
#include "uim.h"
#include "uim_screen_print.h"
#include "uim_setup.h"
#include "uir.h"

namespace {

constexpr UIR_HANDLE kSaveButton = 91;
constexpr UIR_HANDLE kSaveDialog = 463;
constexpr UIR_HANDLE kBoxDeleteAll = 296;
constexpr UIR_HANDLE kBoxLocked = 297;
constexpr UIR_HANDLE kBoxOverwrite = 298;
constexpr UIR_HANDLE kBoxFull = 303;
constexpr UIR_HANDLE kBoxNoName = 305;
constexpr UIR_HANDLE kMsgNotAvailable = 447;
constexpr std::size_t kOverwriteNameSize = 22;  // 21 characters and the terminator
constexpr std::uint16_t kPrintedAtYmm = 170;
constexpr std::uint16_t kMeasuredAtYmm = 165;

// The screen's state between its callbacks (under "ISM_Sema").
IMC_DATASET_HANDLE sSaveDataset = nullptr;
char sOverwriteDataset[kOverwriteNameSize] = {};
UIR_HANDLE sDefaultButton = UIR_NULL_OBJECT;

bool IsAnyOf(std::uint8_t key, std::initializer_list<std::uint8_t> keys) {
  for (const std::uint8_t k : keys) {
    if (k == key) return true;
  }
  return false;
}

void Close() { UIM_SetMessageBox(UIR_NULL_OBJECT); }

// After OK the bar reopens with SAVE selected: the dialog comes back.
void CloseToDialog() {
  Close();
  sDefaultButton = kSaveButton;
}

// A live measurement the dataset file could not load again (a setup a PC
// sent past the setters) is not saved: stored, it would cost every dataset
// at the next start.
bool IsStorable() {
  if (IMC_IsDatasetStorable(sSaveDataset)) return true;
  UIM_SetShortMessage(kMsgNotAvailable);
  return false;
}

// A store the pool refused (a PC filled it meanwhile) is no save.
void Store() {
  if (!IsStorable()) return;
  if (IMC_StoreDataset(sSaveDataset) != 0) UIM_SetMessageBox(kBoxFull);
}

void OverwriteDataset() {
  // Asked before the old dataset goes, so that a refused save loses none.
  if (!IsStorable()) {
    Close();
    return;
  }
  // The question was open for a while: a remote command may have deleted
  // or locked the dataset meanwhile.
  const IMC_DATASET_HANDLE hStored = IMC_FindDataset(sOverwriteDataset);
  if (hStored != nullptr && IMC_IsDatasetLocked(hStored) != 0) {
    UIM_SetMessageBox(kBoxLocked);
    return;
  }
  Close();
  if (hStored != nullptr) {
    const std::uint8_t deleted = IMC_DeleteDataset(hStored);
    IDB_ASSERT_MSG(deleted == 0, "Status!=ERROR");
  }
  const std::uint8_t renamed = IMC_RenameDataset(sSaveDataset, sOverwriteDataset);
  IDB_ASSERT_MSG(renamed == 0, "Status!=ERROR");
  Store();
}

void PrintHeader(std::uint8_t hDocument) {
  const TXT_FONT* pFont = UIR_GetFont(0);
  PIM_PrintString(hDocument, UIM_PRINT_TEXT_X_MM, kPrintedAtYmm, pFont, ISC_GetPrintedAtText());
  PIM_PrintString(hDocument, UIM_PRINT_TEXT_X_MM, kMeasuredAtYmm, pFont,
                  ISC_GetMeasuredAtText(IMC_GetMeasurementTime()));
}

void PrintStatusPage(std::uint8_t hDocument) {
  UIM_PrintInfoBox(hDocument, 0, UIM_PRINT_TEXT_X_MM, 0, UIR_GetFont(0));
}

}  // namespace

void uims_SaveClearDefaultButton() { sDefaultButton = UIR_NULL_OBJECT; }

UIR_HANDLE UIM_ButtonBar_Save_GetDefaultButton() { return sDefaultButton; }

bool UIM_Button_Save_IsEnabled() { return IMC_GetActiveMeasurementType() != MEASUREMENT_NON; }

// The bar opens with SAVE selected after an error box: the dialog comes
// back with a new save buffer, so that ENTER saves the measurement as it
// is now, not as it was at the first SAVE. Where none can be made (a PC
// filled the pool or stopped the measurement meanwhile) the old one stays
// and the store refuses it as before.
void UIM_ButtonBar_Save_Open() {
  if (sDefaultButton == kSaveButton && UIM_Button_Save_IsEnabled() &&
      IMC_GetFreeLocationCnt() > 0) {
    sSaveDataset = IMC_CreateMeasurementDataset(IMC_DATASET_SAVE);
  }
  sDefaultButton = UIR_NULL_OBJECT;
}

void UIM_Button_Save_Press() {
  if (IMC_GetFreeLocationCnt() == 0) {
    UIM_SetMessageBox(kBoxFull);
    return;
  }
  sSaveDataset = IMC_CreateMeasurementDataset(IMC_DATASET_SAVE);
}
void UIM_Button_SaveDelete_Press() { UIM_SetButtonBar(UIR_BAR_DATASET_LIST); }
bool UIM_Button_SaveExit_IsEnabled() { return UIM_IsEntryObject(kSaveDialog); }
void UIM_Button_SaveRecall_Press() { UIM_SetButtonBar(UIR_BAR_DATASET_LIST); }
bool UIM_Button_Printer_IsEnabled() { return ISC_IsPrinterBusy() == 0; }
ISM_REPORT_SET UIM_Button_Printer_GetNotfReq() {
  return ISM_MakeReportSet(ISC_GetReport(ISC_REPORT::PRINTER_STATE));
}
void UIM_Button_ScreenPrinter_Press() { ISM_SetPostNotifyCallback(UIM_ScreenPrintJob); }

std::size_t UIM_EditBox_Save_GetText(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p != 0");
  IDB_ASSERT_MSG(sSaveDataset != nullptr, "hSaveDataset != NULL");
  const int length = std::snprintf(pBuffer, capacity, "%s", IMC_GetDatasetName(sSaveDataset));
  return static_cast<std::size_t>(length);
}

void UIM_EditBox_Save_Enter(const char* pText) {
  IDB_ASSERT_MSG(pText != nullptr, "p != NULL");
  IDB_ASSERT_MSG(sSaveDataset != nullptr, "hSaveDataset != NULL");
  if (pText[0] == '\0') {
    UIM_SetMessageBox(kBoxNoName);
    return;
  }
  if (IMC_RenameDataset(sSaveDataset, pText) == 0) {
    Store();
    return;
  }
  // The edit box admits at most three digits after the '.': a refused
  // name is a stored dataset's.
  const IMC_DATASET_HANDLE hStored = IMC_FindDataset(pText);
  if (hStored != nullptr && IMC_IsDatasetLocked(hStored) != 0) {
    UIM_SetMessageBox(kBoxLocked);
    return;
  }
  std::snprintf(sOverwriteDataset, sizeof sOverwriteDataset, "%s", pText);
  IDB_ASSERT_MSG(sOverwriteDataset[0] != '\0', "OverwriteDataset[0] != '\\0'");
  UIM_SetMessageBox(kBoxOverwrite);
}

// The save buffer stays for the next SAVE.
void UIM_EditBox_Save_Cancel() { IMC_DeleteDataset(sSaveDataset); }

std::size_t UIM_ParaBox_FreeLocations_GetValue(char* pBuffer, std::size_t capacity) {
  const int length = std::snprintf(pBuffer, capacity, "%u",
                                   static_cast<unsigned>(IMC_GetFreeLocationCnt()));
  return static_cast<std::size_t>(length);
}

ISM_REPORT_SET UIM_ParaBox_FreeLocations_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DATASET_LIST));
}

// Without a free location the dialog is of no use: OK returns to the bar.
void UIM_MsgBox_SaveFull_HandleKey(std::uint8_t key) {
  if (!IsAnyOf(key, {KEY_CANCEL, KEY_ENTER, KEY_F1, KEY_F2})) return;
  Close();
  UIM_SetSelectedButton(UIR_NULL_OBJECT);
  UIM_SetEntryObject(UIR_NULL_OBJECT);
}

void UIM_MsgBox_SaveNoName_HandleKey(std::uint8_t key) {
  if (IsAnyOf(key, {KEY_ENTER, KEY_F1, KEY_F2})) CloseToDialog();
}

void UIM_MsgBox_SaveLocked_HandleKey(std::uint8_t key) {
  if (IsAnyOf(key, {KEY_CANCEL, KEY_ENTER, KEY_F1, KEY_F2})) CloseToDialog();
}

void UIM_MsgBox_SaveOverwrite_HandleKey(std::uint8_t key) {
  if (IsAnyOf(key, {KEY_CANCEL, KEY_F4, KEY_F5})) {
    CloseToDialog();
  } else if (IsAnyOf(key, {KEY_ENTER, KEY_F1, KEY_F2})) {
    IDB_ASSERT_MSG(sSaveDataset != nullptr, "hSaveDataset != NULL");
    IDB_ASSERT_MSG(sOverwriteDataset[0] != '\0', "OverwriteDataset[0] != '\\0'");
    OverwriteDataset();
  }
}

void UIM_MsgBox_DeleteAll_HandleKey(std::uint8_t key) {
  if (IsAnyOf(key, {KEY_F4, KEY_F5})) {
    IMC_DeleteAllDatasets();
    Close();
  } else if (IsAnyOf(key, {KEY_CANCEL, KEY_ENTER, KEY_F1, KEY_F2})) {
    Close();
  }
}

void UIM_ScreenPrintJob() {
  UIM_PRINT_PAGE page = UIM_PRINT_PAGE_LARGE;
  page.Header = PrintHeader;
  page.Content = PrintStatusPage;
  UIM_PrintPage(page);
}
