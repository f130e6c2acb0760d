// uimo_dialog_box.cpp - the dialog box: a titled frame on the soft-key bar
// above the key of the button that opened it, holding other objects (the
// SAVE DATASET dialog's edit box and lines).
#include <span>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "txt.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

// Opening the box opens its children, then stores the title's width and the key edges of the
// button selected at that moment, and creates the window last. Painting works from these stored
// values, so the gap in the frame stays where it was at open. Updates, reports and keys go on to
// the children in resource order; the box does not invalidate its own window.
constexpr std::int16_t kWidth = 320;

struct DialogBox {
  const UIR_DIALOG_BOX_RES* pRes;
  UIR_DIALOG_BOX_VAR* pVar;
};

DialogBox DialogBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DIALOG_BOX,
                 "UIR_GetObjectType(hObj) == UIR_DIALOG_BOX");
  return {UIR_GetRes<UIR_DIALOG_BOX_RES>(hObj), UIR_GetVar<UIR_DIALOG_BOX_VAR>(hObj)};
}

// A view of the resource's own array, not a copy; with a count of 0 the loops over it do nothing.
std::span<const UIR_HANDLE> ChildsOf(const UIR_DIALOG_BOX_RES* pRes) {
  return {pRes->phChild, pRes->NrOfChilds};
}

void uimo_DialogBoxPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = DialogBoxOf(hObj);
  const std::int16_t height = pRes->Height;
  const std::int16_t h = TXT_GetFontHeight(GDR_GetDefaultFont());
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(56);
  GDI_DrawLine(0, 0, kWidth - 1, 0);
  // The frame opens towards its soft key.
  GDR_SetPenColor(55);
  // Drawn after the full line, in the fill colour, to erase it between the key's edges. The fill
  // below starts at row 1 and so leaves row 0 as drawn here.
  GDI_DrawLine(pVar->KeyX1, 0, pVar->KeyX2, 0);
  GDI_DrawFilledRectangle(0, 1, kWidth - 1, static_cast<std::int16_t>(height - 1));
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(55);
  GDR_SetHJustification(GDR_HJUSTIFICATION_CENTERED);
  GDR_SetVJustification(GDR_VJUSTIFICATION_TOP);
  // Both ends count: a title 50 wide takes columns 7 to 56.
  const auto x2 = static_cast<std::int16_t>(pVar->TitleWidth + 6);
  // Rows count upwards from the key bar: with height 100 and font height 12 the title takes rows
  // 83 to 94, its underline row 81.
  GDI_DrawTextInArea(7, static_cast<std::int16_t>(height - h - 5), x2,
                     static_cast<std::int16_t>(height - 6), pRes->Title);
  GDR_SetPenColor(53);
  GDI_DrawLine(7, static_cast<std::int16_t>(height - h - 7), x2,
               static_cast<std::int16_t>(height - h - 7));
}

}  // namespace

void UIMO_DialogBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = DialogBoxOf(hObj);
  for (const UIR_HANDLE h : ChildsOf(pRes)) UIM_OpenObject(h);
  pVar->TitleWidth =
      static_cast<std::int16_t>(TXT_GetStringWidth(pRes->Title, GDR_GetDefaultFont()));
  const UIR_HANDLE hButton = UIM_GetSelectedButton();
  pVar->KeyX1 = UIMO_ButtonGetKeyX1(hButton);
  pVar->KeyX2 = UIMO_ButtonGetKeyX2(hButton);
  pVar->PosY = UIM_GetButtonBarHeight();
  pVar->hWindow = WIM_CreateWindow(0, pVar->PosY, kWidth, pRes->Height, pRes->Layer, pRes->Priority,
                                   1, nullptr, uimo_DialogBoxPaint, hObj, 0);
}

void UIMO_DialogBoxClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = DialogBoxOf(hObj);
  // The reverse of the open: the frame's window goes before the children.
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
  for (const UIR_HANDLE h : ChildsOf(pRes)) UIM_CloseObject(h);
}

void UIMO_DialogBoxUpdate(UIR_HANDLE hObj) {
  for (const UIR_HANDLE h : ChildsOf(DialogBoxOf(hObj).pRes)) UIM_UpdateObject(h);
}

void UIMO_DialogBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  for (const UIR_HANDLE h : ChildsOf(DialogBoxOf(hObj).pRes)) UIM_NotifyObject(h, set);
}

void UIMO_DialogBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  for (const UIR_HANDLE h : ChildsOf(DialogBoxOf(hObj).pRes)) UIM_HandleObjectKey(h, key);
}
