// uimo_dataset_browser.cpp - the dataset browser (kind UIR_DATASET_BROWSER):
// one line with the name of the dataset selected for recall. The knob and
// the cursor keys step through the stored datasets, newest first, and every
// step selects the dataset for recall at once.
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 24;
constexpr std::size_t EXT_SIZE = 4;
constexpr std::uint16_t kNoItem = 0xFFFF;
constexpr std::uint8_t kFillColor = 57;
constexpr std::uint8_t kTextColor = 55;

struct Browser {
  const UIR_DATASET_BROWSER_RES* pRes;
  UIR_DATASET_BROWSER_VAR* pVar;
};

Browser BrowserOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DATASET_BROWSER,
                 "UIR_GetObjectType(hObj) == UIR_DATASET_BROWSER");
  return {UIR_GetRes<UIR_DATASET_BROWSER_RES>(hObj), UIR_GetVar<UIR_DATASET_BROWSER_VAR>(hObj)};
}

// Item i: i steps from the newest dataset.
IMC_DATASET_HANDLE DatasetAt(std::uint16_t item) {
  IDB_ASSERT_MSG(IMC_GetDatasetCnt() > item, "IMC_GetDatasetCnt() > Item");
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
  for (std::uint16_t i = 0; i < item; ++i) h = IMC_GetNextDataset(h);
  return h;
}

// The list index of the recall dataset; 0 when none is selected or it is
// not in the list, none without datasets.
void LoadItems(UIR_DATASET_BROWSER_VAR* pVar) {
  pVar->NrOfItems = static_cast<std::uint16_t>(IMC_GetDatasetCnt());
  if (pVar->NrOfItems == 0) {
    pVar->SelectedItem = kNoItem;
    return;
  }
  pVar->SelectedItem = 0;
  const IMC_DATASET_HANDLE hRecall = IMC_GetRecallDataset();
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
  for (std::uint16_t i = 0; i < pVar->NrOfItems; ++i, h = IMC_GetNextDataset(h)) {
    if (h == hRecall) {
      pVar->SelectedItem = i;
      return;
    }
  }
}

// The items and the selection from the pool as it is now, and the dataset
// shown selected for recall.
void FollowThePool(UIR_DATASET_BROWSER_VAR* pVar) {
  LoadItems(pVar);
  const IMC_DATASET_HANDLE hShown =
      pVar->SelectedItem == kNoItem ? nullptr : DatasetAt(pVar->SelectedItem);
  if (hShown != IMC_GetRecallDataset()) IMC_SelectRecallDataset(hShown);
}

// Shortens a name wider than maxWidth: the start of its body, "..." and
// its extension (".001"). A name without a '.' or with a longer extension
// (a name from outside) loses its end instead, as other texts do.
void ShortenName(char (&buf)[BUF_SIZE], std::uint32_t maxWidth) {
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  if (TXT_GetStringWidth(buf, pFont) <= maxWidth) return;
  char* pDot = std::strchr(buf, '.');
  if (pDot == nullptr || std::strlen(pDot + 1) >= EXT_SIZE) {
    UIM_FitText(buf, BUF_SIZE, maxWidth);
    return;
  }
  char ext[EXT_SIZE + 1];
  std::memcpy(ext, pDot, std::strlen(pDot) + 1);
  const std::uint32_t tail = TXT_GetStringWidth("...", pFont) + TXT_GetStringWidth(ext, pFont);
  IDB_ASSERT_MSG(maxWidth > tail, "MaxNameLength > 0");
  const std::uint32_t room = maxWidth - tail;
  std::size_t length = static_cast<std::size_t>(pDot - buf);
  do {
    buf[--length] = '\0';
  } while (length > 0 && TXT_GetStringWidth(buf, pFont) > room);
  std::strcat(buf, "...");
  std::strcat(buf, ext);
  IDB_ASSERT_MSG(TXT_GetStringWidth(buf, pFont) <= maxWidth,
                 "TXT_GetStringWidth(buf, pFont) <= MaxNameLength");
}

void uimo_DatasetBrowserPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = BrowserOf(hObj);
  const auto w = pRes->Width;
  const auto h = pRes->Height;
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(kFillColor);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
  char buf[BUF_SIZE] = "No data sets";
  if (pVar->SelectedItem != kNoItem && pVar->SelectedItem < IMC_GetDatasetCnt()) {
    const char* pName = IMC_GetDatasetName(DatasetAt(pVar->SelectedItem));
    IDB_ASSERT_MSG(std::strlen(pName) < BUF_SIZE, "strlen(pName) < BUF_SIZE");
    std::strcpy(buf, pName);
    ShortenName(buf, static_cast<std::uint32_t>(w - 8));
  }
  GDR_SetAreaClear(0);
  GDR_SetGreyText(0);
  GDR_SetTextColor(kTextColor);
  GDR_SetBackgroundColor(kFillColor);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  GDI_DrawTextInArea(4, 0, static_cast<std::int16_t>(w - 4), static_cast<std::int16_t>(h - 1), buf);
}

}  // namespace

void UIMO_DatasetBrowserOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = BrowserOf(hObj);
  LoadItems(pVar);
  pVar->hWindow = WIM_CreateWindow(pRes->PosX, pRes->PosY, pRes->Width, pRes->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_DatasetBrowserPaint, hObj, 0);
  pVar->NotfReq = ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DATASET_LIST));
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_DatasetBrowserClose(UIR_HANDLE hObj) { WIM_DestroyWindow(BrowserOf(hObj).pVar->hWindow); }

void UIMO_DatasetBrowserUpdate(UIR_HANDLE hObj) { BrowserOf(hObj); }

void UIMO_DatasetBrowserNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = BrowserOf(hObj);
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) {
    FollowThePool(pVar);
    WIM_InvalidateWindow(pVar->hWindow);
  }
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_DatasetBrowserHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = BrowserOf(hObj);
  // A PC may have stored or deleted datasets since the list's last report:
  // the step starts from the pool as it is, not from the items counted then.
  if (pVar->NrOfItems != IMC_GetDatasetCnt()) {
    FollowThePool(pVar);
    WIM_InvalidateWindow(pVar->hWindow);
  }
  if (pVar->SelectedItem == kNoItem) return;
  std::uint16_t item = pVar->SelectedItem;
  if ((key == KEY_LEFT || key == KEY_UP) && item > 0) {
    --item;
  } else if ((key == KEY_RIGHT || key == KEY_DOWN) && item + 1 < pVar->NrOfItems) {
    ++item;
  }
  if (item == pVar->SelectedItem) return;
  pVar->SelectedItem = item;
  IMC_SelectRecallDataset(DatasetAt(item));
  // The tree's update leaves the browser alone: it redraws its own line.
  WIM_InvalidateWindow(pVar->hWindow);
  ISM_Notify(UIM_GetLiveFocusReport());
}
