// uimo_table.cpp - the table (kind UIR_TABLE): a grid of text cells whose
// sizes, justification and texts come from callbacks. The window's size is
// fixed at open; the cells are separated (and framed) by one-pixel gaps.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

// Room for one cell's text with its terminator, so a text has at most 29 characters.
constexpr std::size_t BUF_SIZE = 30;
constexpr std::uint8_t kGridColor = 56;
constexpr std::uint8_t kTextColor = 53;
constexpr std::int16_t kTextInset = 4;

struct Table {
  const UIR_TABLE_RES* pRes;
  UIR_TABLE_VAR* pVar;
};

Table TableOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TABLE, "UIR_GetObjectType(hObj) == UIR_TABLE");
  return {UIR_GetRes<UIR_TABLE_RES>(hObj), UIR_GetVar<UIR_TABLE_VAR>(hObj)};
}

// Draws the whole grid on every paint and asks the callbacks again for each height, width and
// text. Heights and widths must stay what they were at open: the window keeps its size, and other
// answers would put cells out of place or past its edge.
void uimo_TablePaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = TableOf(hObj);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(kGridColor);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(pVar->Width - 1),
                          static_cast<std::int16_t>(pVar->Height - 1));
  // Rows from the top down, columns from the left; y counts from the top.
  std::int16_t y = 1;
  for (std::int16_t r = 0; r < pRes->NrOfRows; ++r) {
    const std::int16_t h = pRes->psfGetRowHeight(r);
    // Drawing counts from the bottom, so y is turned round. Two rows of 15 give a height of 33:
    // row 0 has y = 1 and covers 17 to 31, row 1 has y = 17 and covers 1 to 15, which leaves 0, 16
    // and 32 as gaps.
    const auto top = static_cast<std::int16_t>(pVar->Height - y - 1);
    const auto bottom = static_cast<std::int16_t>(pVar->Height - y - h);
    std::int16_t x = 1;
    for (std::int16_t c = 0; c < pRes->NrOfColumns; ++c) {
      const std::int16_t w = pRes->psfGetColumnWidth(c);
      const auto right = static_cast<std::int16_t>(x + w - 1);
      GDR_SetPenColor(kGridColor);
      GDI_DrawFilledRectangle(x, bottom, right, top);
      char buf[BUF_SIZE];
      const std::size_t length = pRes->psfGetCellText(buf, BUF_SIZE, r, c);
      IDB_ASSERT_MSG(length < BUF_SIZE, "strlen(buf) < BUF_SIZE");
      GDR_SelectFontByName(0);
      GDR_SetAreaClear(0);
      GDR_SetGreyText(0);
      GDR_SetTextColor(kTextColor);
      GDR_SetBackgroundColor(kGridColor);
      GDR_SetHJustification(pRes->psfGetHJustification(r, c));
      GDR_SetVJustification(pRes->psfGetVJustification(r, c));
      // The inset applies left and right only: a column 40 wide at x = 1 ends at 40 and gives its
      // text 5 to 36.
      GDI_DrawTextInArea(static_cast<std::int16_t>(x + kTextInset), bottom,
                         static_cast<std::int16_t>(right - kTextInset), top, buf);
      x = static_cast<std::int16_t>(x + w + 1);
    }
    y = static_cast<std::int16_t>(y + h + 1);
  }
}

}  // namespace

void UIMO_TableOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = TableOf(hObj);
  // Checked here because the sizing below and the paint call these five without a test.
  IDB_ASSERT_MSG(pRes->psfGetRowHeight != nullptr, "pRes->psfGetRowHeight != NULL");
  IDB_ASSERT_MSG(pRes->psfGetColumnWidth != nullptr, "pRes->psfGetColumnWidth != NULL");
  IDB_ASSERT_MSG(pRes->psfGetHJustification != nullptr, "pRes->psfGetHJustification != NULL");
  IDB_ASSERT_MSG(pRes->psfGetVJustification != nullptr, "pRes->psfGetVJustification != NULL");
  IDB_ASSERT_MSG(pRes->psfGetCellText != nullptr, "pRes->psfGetCellText != NULL");
  // Summed in 32 bits so that the screen checks see the true total before it is narrowed. One
  // pixel leads and one follows each column: widths 40 and 60 give 1 + 41 + 61 = 103.
  std::int32_t width = 1;
  for (std::int16_t c = 0; c < pRes->NrOfColumns; ++c) width += pRes->psfGetColumnWidth(c) + 1;
  std::int32_t height = 1;
  for (std::int16_t r = 0; r < pRes->NrOfRows; ++r) height += pRes->psfGetRowHeight(r) + 1;
  IDB_ASSERT_MSG(pRes->PosX + width <= 320, "pRes->PosX + pVar->Width <= 320");
  IDB_ASSERT_MSG(pRes->PosY + height <= 240, "pRes->PosY + pVar->Height <= 240");
  pVar->Width = static_cast<std::int16_t>(width);
  pVar->Height = static_cast<std::int16_t>(height);
  pVar->hWindow = WIM_CreateWindow(pRes->PosX, pRes->PosY, pVar->Width, pVar->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_TablePaint, hObj, 0);
  // Without a request callback the set stays empty, so the notify finds no match and repaints
  // nothing.
  ISM_ClearReportSet(&pVar->NotfReq);
  if (pRes->psfGetNotfReq != nullptr) pVar->NotfReq = pRes->psfGetNotfReq();
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_TableClose(UIR_HANDLE hObj) { WIM_DestroyWindow(TableOf(hObj).pVar->hWindow); }

void UIMO_TableUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(TableOf(hObj).pVar->hWindow); }

void UIMO_TableNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = TableOf(hObj);
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) WIM_InvalidateWindow(pVar->hWindow);
  // Requested again on every notify, whether or not the set matched, so that later reports still
  // reach the table.
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_TableHandleKey(UIR_HANDLE hObj, std::uint8_t) { TableOf(hObj); }
