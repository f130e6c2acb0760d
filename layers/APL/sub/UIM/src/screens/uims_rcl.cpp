// uims_rcl.cpp - the recall bars (uims_rcl.h).
#include "uims_rcl.h"

#include "idb.h"
#include "imc.h"
#include "isc.h"
#include "pim.h"
#include "uim.h"
#include "uim_screen_print.h"
#include "uim_setup.h"
#include "uims_dsl.h"
#include "uims_sav.h"
#include "uir.h"

namespace {

constexpr std::uint16_t kNameYmm = 175;
constexpr std::uint16_t kPrintedAtYmm = 170;
constexpr std::uint16_t kMeasuredAtYmm = 165;

void PrintRecallHeader(std::uint8_t hDocument) {
  const IMC_DATASET_HANDLE hDataset = IMC_GetRecallDataset();
  IDB_ASSERT_MSG(hDataset != nullptr, "hDataset != NULL");
  const TXT_FONT* pFont = UIR_GetFont(0);
  PIM_PrintString(hDocument, UIM_PRINT_TEXT_X_MM, kNameYmm, pFont, IMC_GetDatasetName(hDataset));
  PIM_PrintString(hDocument, UIM_PRINT_TEXT_X_MM, kPrintedAtYmm, pFont, ISC_GetPrintedAtText());
  PIM_PrintString(hDocument, UIM_PRINT_TEXT_X_MM, kMeasuredAtYmm, pFont,
                  ISC_GetMeasuredAtText(uims_ItemTime(IMC_GetDatasetTime(hDataset))));
}

void PrintStatusPage(std::uint8_t hDocument) {
  UIM_PrintInfoBox(hDocument, 0, UIM_PRINT_TEXT_X_MM, 0, UIR_GetFont(0));
}

}  // namespace

UIR_HANDLE UIM_ButtonBar_Recall_GetDefaultButton() { return UIR_NULL_OBJECT; }

void UIM_Button_RecallExit_Press() {
  UIM_SetButtonBar(UIR_BAR_DATASET_LIST);
  if (IMC_GetFocus() != IMC_SETUP_MEASURE) {
    IMC_SetFocus(IMC_SETUP_MEASURE);
    ISM_Notify(UIM_GetLiveFocusReport());
  }
}

bool UIM_Button_Activate_IsEnabled() { return IMC_GetRecallDataset() != nullptr; }
ISM_REPORT_SET UIM_Button_Activate_GetNotfReq() {
  return ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DATASET_LIST));
}
void UIM_Button_Activate_Press() {
  IMC_ActivateDataset(IMC_GetRecallDataset());
  UIM_SetButtonBar(UIR_BAR_SAVE);
}

bool UIM_Button_RecallPrinter_IsEnabled() {
  return UIM_Button_Printer_IsEnabled() && IMC_GetRecallDataset() != nullptr;
}
void UIM_Button_RecallScreenPrinter_Press() { ISM_SetPostNotifyCallback(UIM_RecallPrintJob); }
void UIM_Button_RecallStatusPrinter_Press() {
  ISM_SetPostNotifyCallback(UIM_StatusRecallPrintJob);
}

// The job runs after the round of the key press: a PC may have deleted the
// recalled dataset in that round. Then the print button is off, as it is
// for a recall without a dataset, and the press prints nothing.
void UIM_RecallPrintJob() {
  if (IMC_GetRecallDataset() == nullptr) return;
  UIM_PRINT_PAGE page = UIM_PRINT_PAGE_LARGE;
  page.Header = PrintRecallHeader;
  page.Content = PrintStatusPage;
  UIM_PrintPage(page);
}

void UIM_StatusRecallPrintJob() { UIM_PrintPage(UIM_PRINT_PAGE_SMALL); }
