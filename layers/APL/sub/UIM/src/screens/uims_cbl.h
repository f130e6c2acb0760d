// uims_cbl.h - the cable list: bar 54 over the "CABLE LIST" page and its
// list box 465, newest cable first.
#pragma once

#include <cstdint>

#include "imc.h"
#include "ism.h"
#include "lib_time.h"
#include "uir_table.h"

// The cable of a list item (asserts the item exists) and the item of a
// cable (0 for none or one not listed).
IMC_CABLE_HANDLE uims_GetCableOfItem(std::uint16_t item);
std::uint16_t uims_GetItemOfCable(IMC_CABLE_HANDLE hCable);

// 54 bar; 132 SELECT, 133 EXIT, 134 LIST-> PRINTER.
UIR_HANDLE UIM_ButtonBar_CableList_GetDefaultButton();
bool UIM_Button_CableSelect_IsEnabled();
ISM_REPORT_SET UIM_Button_CableSelect_GetNotfReq();
void UIM_Button_CableSelect_Press();
void UIM_Button_CableExit_Press();
void UIM_Button_CableListPrinter_Press();

// 465 the cable list box.
std::uint16_t UIM_ListBox_Cable_GetSelectedItem();
std::uint16_t UIM_ListBox_Cable_GetNrOfItems();
ISM_REPORT_SET UIM_ListBox_Cable_GetNotfReq();
const char* UIM_ListBox_Cable_GetItemName(std::uint16_t item);
LIB_TIME UIM_ListBox_Cable_GetItemTime(std::uint16_t item);
