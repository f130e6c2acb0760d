// uims_dsl.cpp - the dataset list (uims_dsl.h).
#include "uims_dsl.h"

#include "idb.h"
#include "uim.h"
#include "uim_objects.h"
#include "uim_screen_print.h"
#include "uim_setup.h"
#include "uims_sav.h"
#include "uir_table.h"

namespace {

constexpr UIR_HANDLE kListBox = 464;
constexpr UIR_HANDLE kBoxDeleteAll = 296;

// Null while the list still shows a dataset that is gone: a deletion (on
// the list, by a PC) reaches the list only with the next notification
// pass, and a key can come before it.
IMC_DATASET_HANDLE DatasetOfRow(std::uint16_t item) {
  return item < IMC_GetDatasetCnt() ? uims_GetDatasetOfItem(item) : nullptr;
}
IMC_DATASET_HANDLE SelectedDataset() { return DatasetOfRow(UIMO_ListBoxGetSelectedItem(kListBox)); }

}  // namespace

IMC_DATASET_HANDLE uims_GetDatasetOfItem(std::uint16_t item) {
  IDB_ASSERT_MSG(IMC_GetDatasetCnt() > item, "IMC_GetDatasetCnt() > Item");
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
  for (std::uint16_t i = 0; i < item; ++i) h = IMC_GetNextDataset(h);
  return h;
}

std::uint16_t uims_GetItemOfDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
  const std::uint32_t count = IMC_GetDatasetCnt();
  for (std::uint16_t i = 0; i < count; ++i, h = IMC_GetNextDataset(h)) {
    if (h == hDataset) return i;
  }
  return 0;
}

LIB_TIME uims_ItemTime(std::uint64_t time) {
  LIB_TIME t{};
  t.seconds = static_cast<std::uint32_t>(time);
  t.milliseconds = static_cast<std::uint16_t>(time >> 32);
  t.negative = static_cast<std::uint8_t>(time >> 48);
  return t;
}

UIR_HANDLE UIM_ButtonBar_DatasetList_GetDefaultButton() { return UIR_NULL_OBJECT; }
bool UIM_Button_DatasetList_IsEnabled() { return IMC_GetDatasetCnt() != 0; }
ISM_REPORT_SET UIM_Button_DatasetList_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DATASET_LIST));
}
void UIM_Button_DeleteAll_Press() { UIM_SetMessageBox(kBoxDeleteAll); }

// A locked dataset stays (1).
void UIM_Button_DatasetDelete_Press() {
  const IMC_DATASET_HANDLE hDataset = SelectedDataset();
  if (hDataset == nullptr) return;
  const std::uint8_t status = IMC_DeleteDataset(hDataset);
  IDB_ASSERT_MSG(status == 0 || status == 1, "(status == OK) || (status == ERROR)");
}

void UIM_Button_DatasetExit_Press() { UIM_SetButtonBar(UIR_BAR_SAVE); }

void UIM_Button_DatasetRecall_Press() {
  const IMC_DATASET_HANDLE hDataset = SelectedDataset();
  if (hDataset == nullptr) return;
  IMC_SelectRecallDataset(hDataset);
  IMC_SetFocus(IMC_SETUP_RECALL);
  UIM_SetButtonBar(UIR_BAR_RECALL);
  ISM_Notify(UIM_GetLiveFocusReport());
}

void UIM_Button_DatasetListPrinter_Press() { ISM_SetPostNotifyCallback(UIM_ListPrintJob); }

std::uint16_t UIM_ListBox_Dataset_GetSelectedItem() {
  const IMC_DATASET_HANDLE hRecall = IMC_GetRecallDataset();
  return hRecall != nullptr ? uims_GetItemOfDataset(hRecall) : 0;
}
std::uint16_t UIM_ListBox_Dataset_GetNrOfItems() {
  return static_cast<std::uint16_t>(IMC_GetDatasetCnt());
}
ISM_REPORT_SET UIM_ListBox_Dataset_GetNotfReq() { return UIM_Button_DatasetList_GetNotfReq(); }
// The rows' callbacks: another task's paint (the markers' window update)
// may come after a PC's deletion and before the list's notification pass;
// a row past the pool as it is now shows nothing until then.
bool UIM_ListBox_Dataset_IsItemLocked(std::uint16_t item) {
  const IMC_DATASET_HANDLE hDataset = DatasetOfRow(item);
  return hDataset != nullptr && IMC_IsDatasetLocked(hDataset) != 0;
}
const char* UIM_ListBox_Dataset_GetItemName(std::uint16_t item) {
  const IMC_DATASET_HANDLE hDataset = DatasetOfRow(item);
  return hDataset != nullptr ? IMC_GetDatasetName(hDataset) : "";
}
LIB_TIME UIM_ListBox_Dataset_GetItemTime(std::uint16_t item) {
  const IMC_DATASET_HANDLE hDataset = DatasetOfRow(item);
  return hDataset != nullptr ? uims_ItemTime(IMC_GetDatasetTime(hDataset)) : LIB_TIME{};
}

void UIM_ListPrintJob() { UIM_PrintPage(UIM_PRINT_PAGE_LARGE); }
