// uims_dsl.h - the dataset list: bar 53 over the "DATASET LIST" page and
// its list box 464, newest dataset first; the list print job.
#pragma once

#include <cstdint>

#include "imc.h"
#include "uir_table.h"
#include "ism.h"
#include "lib_time.h"

// The dataset of a list item (asserts the item exists) and the item of a
// dataset (0 when it is not listed).
IMC_DATASET_HANDLE uims_GetDatasetOfItem(std::uint16_t item);
std::uint16_t uims_GetItemOfDataset(IMC_DATASET_HANDLE hDataset);

UIR_HANDLE UIM_ButtonBar_DatasetList_GetDefaultButton();
// 127 DELETE ALL, 128 DELETE, 129 EXIT, 130 RECALL, 131 LIST-> PRINTER.
bool UIM_Button_DatasetList_IsEnabled();  // 127, 128 and 130: a dataset exists
ISM_REPORT_SET UIM_Button_DatasetList_GetNotfReq();
void UIM_Button_DeleteAll_Press();
void UIM_Button_DatasetDelete_Press();
void UIM_Button_DatasetExit_Press();
void UIM_Button_DatasetRecall_Press();
void UIM_Button_DatasetListPrinter_Press();

// 464 the dataset list box.
std::uint16_t UIM_ListBox_Dataset_GetSelectedItem();
std::uint16_t UIM_ListBox_Dataset_GetNrOfItems();
ISM_REPORT_SET UIM_ListBox_Dataset_GetNotfReq();
bool UIM_ListBox_Dataset_IsItemLocked(std::uint16_t item);
const char* UIM_ListBox_Dataset_GetItemName(std::uint16_t item);
LIB_TIME UIM_ListBox_Dataset_GetItemTime(std::uint16_t item);

// The list prints: the screen at 20 mm, 75 mm on 13 x 19 cm.
void UIM_ListPrintJob();
// The time of a list item as the list box shows it.
LIB_TIME uims_ItemTime(std::uint64_t time);
