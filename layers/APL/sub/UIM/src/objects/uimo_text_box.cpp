// uimo_text_box.cpp - the text box (kind UIR_TEXT_BOX): a one-line field
// as wide as its text (and its optional sign), anchored at its left or
// right edge. A text of another width re-creates the window; a text of the
// same width only redraws it. An empty text gets no window (a window has at
// least one pixel).
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 30;
constexpr std::size_t SIGN_SIZE = 3;
constexpr std::int16_t kFrameExtra = 8;
constexpr std::uint8_t kSignColor = 45;
constexpr std::int16_t kScreenWidth = 320;
constexpr std::int16_t kScreenHeight = 240;

struct TextBox {
  const UIR_TEXT_BOX_RES* pRes;
  UIR_TEXT_BOX_VAR* pVar;
};

TextBox TextBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TEXT_BOX, "UIR_GetObjectType(hObj) == UIR_TEXT_BOX");
  return {UIR_GetRes<UIR_TEXT_BOX_RES>(hObj), UIR_GetVar<UIR_TEXT_BOX_VAR>(hObj)};
}

void GetText(const UIR_TEXT_BOX_RES* pRes, char (&buf)[BUF_SIZE]) {
  IDB_ASSERT_MSG(pRes->psfGetText != nullptr, "pRes->psfGetText != NULL");
  const std::size_t length = pRes->psfGetText(buf, BUF_SIZE);
  IDB_ASSERT_MSG(length < BUF_SIZE, "strlen(p)<BUF_SIZE");
}

void GetSign(const UIR_TEXT_BOX_RES* pRes, char (&sign)[SIGN_SIZE]) {
  const std::size_t length = pRes->psfGetSign(sign, SIGN_SIZE);
  IDB_ASSERT_MSG(length < SIGN_SIZE, "strlen(s)<SIGN_SIZE");
}

// The width of text and sign (with the frame's margin), as at open.
std::int16_t ComputeWidth(const UIR_TEXT_BOX_RES* pRes) {
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  char text[BUF_SIZE];
  GetText(pRes, text);
  std::uint32_t width = TXT_GetStringWidth(text, pFont);
  if (pRes->psfGetSign != nullptr) {
    char sign[SIGN_SIZE];
    GetSign(pRes, sign);
    width += TXT_GetStringWidth(sign, pFont);
    if (pRes->Framed) width += kFrameExtra;
  }
  return static_cast<std::int16_t>(width);
}

std::int16_t ComputePosY(const UIR_TEXT_BOX_RES* pRes) {
  return pRes->psfGetPosY != nullptr ? pRes->psfGetPosY(pRes) : pRes->PosY;
}

void uimo_TextBoxPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = TextBoxOf(hObj);
  char text[BUF_SIZE];
  GetText(pRes, text);
  const std::int16_t w = WIM_GetActiveWindowWidth();
  const std::int16_t h = WIM_GetActiveWindowHeight();
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  GDR_SetPenColor(pRes->BackColor);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
  GDR_SetBackgroundColor(pRes->BackColor);
  if (pRes->psfGetSign == nullptr) {
    GDR_SetTextColor(pRes->TextColor);
    GDI_DrawTextInArea(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1), text);
    return;
  }
  char sign[SIGN_SIZE];
  GetSign(pRes, sign);
  std::int16_t x1 = 0;
  std::int16_t x2 = static_cast<std::int16_t>(w - 1);
  if (pRes->Framed) {
    GDR_SetPenColor(pRes->TextColor);
    GDI_DrawRectangle(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
    x1 = 4;
    x2 = static_cast<std::int16_t>(w - 5);
  }
  GDR_SetTextColor(kSignColor);
  GDI_DrawTextInArea(x1, 0, x2, static_cast<std::int16_t>(h - 1), sign);
  GDR_SetHJustification(GDR_HJUSTIFICATION_RIGHT);
  GDR_SetTextColor(pRes->TextColor);
  GDI_DrawTextInArea(x1, 0, x2, static_cast<std::int16_t>(h - 1), text);
}

// Places the window for the given width and lower edge.
void CreateWindow(UIR_HANDLE hObj, std::int16_t width, std::int16_t posY) {
  const auto [pRes, pVar] = TextBoxOf(hObj);
  pVar->Width = width;
  pVar->PosX = pRes->Alignment == 0 ? pRes->PosX : static_cast<std::int16_t>(pRes->PosX - width);
  // A right-aligned box of a long text would otherwise begin left of the screen.
  IDB_ASSERT_MSG(pVar->PosX >= 0, "pVar->PosX >= 0");
  IDB_ASSERT_MSG(pVar->PosX + pVar->Width <= kScreenWidth, "pVar->PosX + pVar->Width <= 320");
  pVar->PosY = posY;
  // An empty text has no width: the box shows nothing until a text comes.
  pVar->hWindow = WIM_NO_WINDOW;
  if (width == 0) return;
  pVar->hWindow = WIM_CreateWindow(pVar->PosX, pVar->PosY, pVar->Width, pRes->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_TextBoxPaint, hObj, 0);
}

}  // namespace

void UIMO_TextBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = TextBoxOf(hObj);
  IDB_ASSERT_MSG(pRes->PosY + pRes->Height <= kScreenHeight, "pRes->PosY + pRes->Height <= 240");
  CreateWindow(hObj, ComputeWidth(pRes), ComputePosY(pRes));
  ISM_ClearReportSet(&pVar->NotfReq);
  if (pRes->psfGetNotfReq != nullptr) {
    pVar->NotfReq = pRes->psfGetNotfReq();
    UIM_RequestReportSet(pVar->NotfReq);
  }
}

void UIMO_TextBoxClose(UIR_HANDLE hObj) {
  const std::uint16_t hWindow = TextBoxOf(hObj).pVar->hWindow;
  if (hWindow != WIM_NO_WINDOW) WIM_DestroyWindow(hWindow);
}

void UIMO_TextBoxUpdate(UIR_HANDLE hObj) {
  const std::uint16_t hWindow = TextBoxOf(hObj).pVar->hWindow;
  if (hWindow != WIM_NO_WINDOW) WIM_InvalidateWindow(hWindow);
}

void UIMO_TextBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = TextBoxOf(hObj);
  if (pRes->psfGetNotfReq == nullptr) return;
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) {
    const std::int16_t width = ComputeWidth(pRes);
    const std::int16_t posY = ComputePosY(pRes);
    if (width != pVar->Width || posY != pVar->PosY) {
      UIMO_TextBoxClose(hObj);
      UIMO_TextBoxOpen(hObj);
      return;  // the open has requested the set again
    }
    UIMO_TextBoxUpdate(hObj);
  }
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_TextBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { TextBoxOf(hObj); }
