// uim_screen_print.cpp - the screen print frame (uim_screen_print.h).
#include "uim_screen_print.h"

#include "idc.h"
#include "isc.h"
#include "pim.h"
#include "wim.h"

namespace {

// The soft-key bar: image rows 217..239 (240 minus its height of 23).
constexpr std::int16_t kBarTopRow = 217;
constexpr std::int16_t kBarHeight = 23;
constexpr std::int16_t kScreenWidth = 320;

// The running print (one job at a time); written under "ISM_Sema" before
// the job starts and by the print task when it ends.
std::uint8_t sDocument = 0;
std::uint8_t sJob = 0;

// Runs in "PIMMTASK": a stopped, aborted or finished job is cleaned up.
void uim_PrintJobEnded(std::uint32_t event) {
  if (event != PIM_EVENT_STOPPED && event != PIM_EVENT_ABORTED && event != PIM_EVENT_FINISHED) {
    return;
  }
  ISC_DestroyPrintJob(sJob);
  ISC_DestroyPrintDocument(sDocument);
  sJob = 0;
  sDocument = 0;
}

}  // namespace

void UIM_PrintPage(const UIM_PRINT_PAGE& page) {
  // The printer keys are grey while a job runs; one may still be queued.
  if (ISC_IsPrinterBusy() || sJob != 0) return;
  sDocument = ISC_CreatePrintDocument();
  sJob = ISC_CreatePrintJob(sDocument, uim_PrintJobEnded);
  std::uint8_t* pBlack = nullptr;
  std::uint8_t* pGrey = nullptr;
  IDC_GetScreenPrintPlanes(&pBlack, &pGrey);
  WIM_ClearPrintArea(0, kBarTopRow, kScreenWidth, kBarHeight);
  PIM_SetupPaperSize(sDocument, page.PaperWidthCm, page.PaperHeightCm);
  if (page.Header != nullptr) page.Header(sDocument);
  PIM_PrintScreen(sDocument, page.ScreenXmm, page.ScreenYmm, pBlack, pGrey);
  if (page.Content != nullptr) page.Content(sDocument);
  ISC_StartPrintJob(sJob);
}

void UIM_PrintScreen(UIM_PRINT_CONTENT_FN content) {
  UIM_PRINT_PAGE page = UIM_PRINT_PAGE_SMALL;
  page.Content = content;
  UIM_PrintPage(page);
}
