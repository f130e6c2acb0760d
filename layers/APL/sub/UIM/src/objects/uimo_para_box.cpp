// uimo_para_box.cpp - the parameter box (kind UIR_PARA_BOX): one line of a
// page or a readout, an optional label window and an optional value field
// whose text a screen callback supplies. A box whose position callbacks
// answer a new place moves there on its next report.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "uim_format.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 21;
constexpr std::int16_t kLabelMargin = 4;

struct ParaBox {
  const UIR_PARA_BOX_RES* pRes;
  UIR_PARA_BOX_VAR* pVar;
};

ParaBox ParaBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_PARA_BOX, "UIR_GetObjectType(hObj) == UIR_PARA_BOX");
  return {UIR_GetRes<UIR_PARA_BOX_RES>(hObj), UIR_GetVar<UIR_PARA_BOX_VAR>(hObj)};
}

std::int16_t PosXOf(const UIR_PARA_BOX_RES* pRes) {
  return pRes->psfGetPosX != nullptr ? pRes->psfGetPosX(pRes) : pRes->PosX;
}

std::int16_t PosYOf(const UIR_PARA_BOX_RES* pRes) {
  return pRes->psfGetPosY != nullptr ? pRes->psfGetPosY(pRes) : pRes->PosY;
}

void FillWindow(std::uint8_t color) {
  GDR_SetPenColor(color);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(WIM_GetActiveWindowWidth() - 1),
                          static_cast<std::int16_t>(WIM_GetActiveWindowHeight() - 1));
}

void DrawLeftCentred(const UIR_PARA_BOX_RES* pRes, const char* pText) {
  GDR_SetAreaClear(0);
  GDR_SetTextColor(pRes->TextColor);
  GDR_SetBackgroundColor(pRes->BackColor);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  GDI_DrawTextInArea(0, 0, static_cast<std::int16_t>(WIM_GetActiveWindowWidth() - 1),
                     static_cast<std::int16_t>(WIM_GetActiveWindowHeight() - 1), pText);
}

void uimo_ParaBoxPaintLabel(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = ParaBoxOf(hObj);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  FillWindow(pRes->BackColor);
  DrawLeftCentred(pRes, pRes->Label);
}

void uimo_ParaBoxPaintValue(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = ParaBoxOf(hObj);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  char buf[BUF_SIZE];
  const std::size_t length = pRes->psfGetValue(buf, BUF_SIZE);
  IDB_ASSERT_MSG(length < BUF_SIZE, "strlen(buf) < BUF_SIZE");
  // An empty value (a name from outside may be empty) draws an empty field.
  UIM_FitText(buf, BUF_SIZE, static_cast<std::uint32_t>(pVar->ValueWidth));
  if ((pRes->Flags & UIR_PARA_FILL_VALUE) == 0) {
    // Only the text is covered: the field right of it is cleared, so what
    // lies below shows (the trace area under a readout). No layer's palette
    // holds a colour for that, so it is a clear, not a fill.
    const auto w = static_cast<std::int16_t>(TXT_GetStringWidth(buf, GDR_GetDefaultFont()));
    GDI_EraseRectangle(0, 0, static_cast<std::int16_t>(WIM_GetActiveWindowWidth() - 1),
                       static_cast<std::int16_t>(WIM_GetActiveWindowHeight() - 1));
    if (w > 0) {
      GDR_SetPenColor(pRes->BackColor);
      GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(w - 1),
                              static_cast<std::int16_t>(pVar->ValueHeight - 1));
    }
  } else {
    FillWindow(pRes->BackColor);
  }
  DrawLeftCentred(pRes, buf);
}

// Computes the geometry at the box's current place and creates its
// windows. A part without area (the rows whose screens have not placed
// them yet carry no size) gets no window: a window has at least one pixel.
void OpenAt(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ParaBoxOf(hObj);
  const std::int16_t x = PosXOf(pRes);
  const std::int16_t y = PosYOf(pRes);
  pVar->LabelX = x;
  pVar->LabelY = y;
  pVar->LabelHeight = pRes->Height;
  pVar->LabelWidth = 0;
  if ((pRes->Flags & UIR_PARA_SHOW_LABEL) != 0) {
    pVar->LabelWidth = static_cast<std::int16_t>(
        TXT_GetStringWidth(pRes->Label, GDR_GetDefaultFont()) + kLabelMargin);
  }
  pVar->ValueX = static_cast<std::int16_t>(x + pVar->LabelWidth);
  pVar->ValueY = y;
  pVar->ValueWidth = static_cast<std::int16_t>(pRes->Width - pVar->LabelWidth);
  pVar->ValueHeight = pRes->Height;
  pVar->hLabelWindow = WIM_NO_WINDOW;
  pVar->hValueWindow = WIM_NO_WINDOW;
  if (pRes->Height <= 0) return;
  if (pVar->LabelWidth > 0) {
    pVar->hLabelWindow =
        WIM_CreateWindow(pVar->LabelX, pVar->LabelY, pVar->LabelWidth, pVar->LabelHeight,
                         pRes->Layer, pRes->Priority, 1, nullptr, uimo_ParaBoxPaintLabel, hObj, 0);
  }
  if (pRes->psfGetValue != nullptr && pVar->ValueWidth > 0) {
    pVar->hValueWindow =
        WIM_CreateWindow(pVar->ValueX, pVar->ValueY, pVar->ValueWidth, pVar->ValueHeight,
                         pRes->Layer, pRes->Priority, 1, nullptr, uimo_ParaBoxPaintValue, hObj, 0);
  }
}

void DestroyWindows(UIR_PARA_BOX_VAR* pVar) {
  if (pVar->hLabelWindow != WIM_NO_WINDOW) WIM_DestroyWindow(pVar->hLabelWindow);
  if (pVar->hValueWindow != WIM_NO_WINDOW) WIM_DestroyWindow(pVar->hValueWindow);
  pVar->hLabelWindow = WIM_NO_WINDOW;
  pVar->hValueWindow = WIM_NO_WINDOW;
}

}  // namespace

void UIMO_ParaBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ParaBoxOf(hObj);
  IDB_ASSERT_MSG(pRes->PosX + pRes->Width <= 320, "pRes->PosX + pRes->Width <= 320");
  IDB_ASSERT_MSG(pRes->PosY + pRes->Height <= 240, "pRes->PosY + pRes->Height <= 240");
  OpenAt(hObj);
  ISM_ClearReportSet(&pVar->NotfReq);
  if (pRes->psfGetNotfReq != nullptr) {
    pVar->NotfReq = pRes->psfGetNotfReq();
    UIM_RequestReportSet(pVar->NotfReq);
  }
}

void UIMO_ParaBoxClose(UIR_HANDLE hObj) { DestroyWindows(ParaBoxOf(hObj).pVar); }

void UIMO_ParaBoxUpdate(UIR_HANDLE hObj) {
  const UIR_PARA_BOX_VAR* pVar = ParaBoxOf(hObj).pVar;
  if (pVar->hLabelWindow != WIM_NO_WINDOW) WIM_InvalidateWindow(pVar->hLabelWindow);
  if (pVar->hValueWindow != WIM_NO_WINDOW) WIM_InvalidateWindow(pVar->hValueWindow);
}

void UIMO_ParaBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = ParaBoxOf(hObj);
  if (pRes->psfGetNotfReq == nullptr) return;
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) {
    if (PosXOf(pRes) != pVar->LabelX || PosYOf(pRes) != pVar->LabelY) {
      UIMO_ParaBoxClose(hObj);
      UIMO_ParaBoxOpen(hObj);
      return;  // the open has requested the set again
    }
    if (pVar->hValueWindow != WIM_NO_WINDOW) WIM_InvalidateWindow(pVar->hValueWindow);
  }
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_ParaBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { ParaBoxOf(hObj); }
