// uims_rcl.h - the recall bars: 45 over the recalled measurement and 50
// over its status page; the recall and status print jobs.
#pragma once

#include "ism.h"
#include "uir_table.h"

UIR_HANDLE UIM_ButtonBar_Recall_GetDefaultButton();  // 45 and 50
// 98 and 120 EXIT, 97 and 119 ACTIVATE, 99 SCREEN-> PRINTER, 121
// STATUS-> PRINTER.
void UIM_Button_RecallExit_Press();
bool UIM_Button_Activate_IsEnabled();
ISM_REPORT_SET UIM_Button_Activate_GetNotfReq();
void UIM_Button_Activate_Press();
bool UIM_Button_RecallPrinter_IsEnabled();
void UIM_Button_RecallScreenPrinter_Press();
void UIM_Button_RecallStatusPrinter_Press();

// The recalled dataset's screen with its name and times on 13 x 19 cm, and
// its status page alone on 13 x 10 cm.
void UIM_RecallPrintJob();
void UIM_StatusRecallPrintJob();
