// uimo_menu.cpp - the menu: a box of choices that opens on the soft-key
// bar above the key of the button that opened it and grows upward. The
// arrows and the knob move the highlight (SelectedMenuItem of the UI setup);
// ENTER or the menu's own soft key chooses it, another soft key closes it.
#include "uimo_menu.h"

#include <algorithm>
#include <span>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "isc.h"
#include "txt.h"
#include "uim.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

// The LANGUAGE menu: its digits '0'..'3' choose the continent.
constexpr UIR_HANDLE kLanguageMenu = 185;
constexpr std::int16_t kScreenWidth = 320;
constexpr std::int16_t kScreenHeight = 240;
// Items are drawn from x 14 and end 14 before the right edge.
constexpr std::int16_t kWidthMargin = 28;

struct Menu {
  const UIR_MENU_RES* pRes;
  UIR_MENU_VAR* pVar;
};

Menu MenuOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MENU, "UIR_GetObjectType(hObj) == UIR_MENU");
  return {UIR_GetRes<UIR_MENU_RES>(hObj), UIR_GetVar<UIR_MENU_VAR>(hObj)};
}

std::span<const UIR_HANDLE> ItemsOf(const UIR_MENU_RES* pRes) {
  return {pRes->phChild, pRes->NrOfChilds};
}

bool HasTitle(const UIR_MENU_RES* pRes) { return pRes->Title != nullptr && pRes->Title[0] != '\0'; }

std::int16_t LineHeight() { return TXT_GetFontHeight(GDR_GetDefaultFont()); }

void uimo_MenuPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = MenuOf(hObj);
  const std::int16_t w = pVar->WndWidth;
  const std::int16_t h = pVar->WndHeight;
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(55);
  GDI_DrawFilledRectangle(0, 1, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
  // The box joins its soft key only above the key.
  GDI_DrawLine(pVar->KeyX1, 0, pVar->KeyX2, 0);
  if (HasTitle(pRes)) {
    const auto b = static_cast<std::int16_t>(h - LineHeight() - 3);
    GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
    GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
    GDR_SetTextColor(53);
    GDR_SetBackgroundColor(55);
    GDI_DrawTextInArea(14, b, static_cast<std::int16_t>(w - 14), static_cast<std::int16_t>(h - 3),
                       pRes->Title);
    GDR_SetPenColor(53);
    GDI_DrawLine(2, static_cast<std::int16_t>(b - 1), static_cast<std::int16_t>(w - 2),
                 static_cast<std::int16_t>(b - 1));
  }
  for (const UIR_HANDLE hItem : ItemsOf(pRes)) uimo_MenuItemPaint(hItem, w);
}

// The row of the highlighted item, or -1 without one.
int SelectedRow(const UIR_MENU_RES* pRes) {
  const UIR_HANDLE hSelected = UIM_GetSelectedMenuItem();
  if (hSelected == UIR_NULL_OBJECT) return -1;
  int i = 0;
  while (i < pRes->NrOfChilds && pRes->phChild[i] != hSelected) ++i;
  IDB_ASSERT_MSG(i < pRes->NrOfChilds, "i < pRes->NrOfChilds");
  return i;
}

// The next selectable item above (step +1) or below (step -1) the
// highlight; without a highlight the search starts at the bottom or the top
// row itself. No wrap-around: nothing found keeps the highlight.
void MoveHighlight(const UIR_MENU_RES* pRes, int step) {
  const int selected = SelectedRow(pRes);
  int row = selected >= 0 ? selected + step : (step > 0 ? 0 : pRes->NrOfChilds - 1);
  for (; row >= 0 && row < pRes->NrOfChilds; row += step) {
    if (UIMO_MenuItemIsSelectable(pRes->phChild[row])) {
      UIM_SetSelectedMenuItem(pRes->phChild[row]);
      return;
    }
  }
}

}  // namespace

std::int16_t UIMO_MenuGetWidth(UIR_HANDLE hMenu) { return MenuOf(hMenu).pVar->WndWidth; }

std::int16_t UIMO_MenuGetItemTop(UIR_HANDLE hMenu, std::uint8_t row) {
  const UIR_MENU_RES* pRes = MenuOf(hMenu).pRes;
  IDB_ASSERT_MSG(row < pRes->NrOfChilds, "row < pRes->NrOfChilds");
  return UIMO_MenuItemGetTop(pRes->phChild[row]);
}

void UIMO_MenuOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = MenuOf(hObj);
  UIM_SetSelectedMenuItem(pRes->hDefaultItem);
  std::int16_t width =
      HasTitle(pRes)
          ? static_cast<std::int16_t>(TXT_GetStringWidth(pRes->Title, GDR_GetDefaultFont()))
          : 0;
  pVar->ItemsNotfReq = ISM_REPORT_SET{};
  for (const UIR_HANDLE hItem : ItemsOf(pRes)) {
    UIM_OpenObject(hItem);
    width = std::max(width, UIMO_MenuItemGetWidth(hItem));
    pVar->ItemsNotfReq = ISM_JoinReportSets(pVar->ItemsNotfReq, UIMO_MenuItemGetNotfReq(hItem));
  }
  const UIR_HANDLE hButton = UIM_GetSelectedButton();
  pVar->WndWidth =
      std::max(static_cast<std::int16_t>(width + kWidthMargin), UIMO_ButtonGetKeyWidth(hButton));
  std::int16_t height = 3;
  if (pRes->NrOfChilds > 0) {
    height =
        static_cast<std::int16_t>(UIMO_MenuItemGetTop(pRes->phChild[pRes->NrOfChilds - 1]) + 3);
  }
  if (HasTitle(pRes)) height = static_cast<std::int16_t>(height + LineHeight() + 4);
  pVar->WndHeight = height;
  pVar->WndPosX = UIMO_ButtonGetKeyX1(hButton);
  pVar->WndPosY = UIM_GetButtonBarHeight();
  // A menu wider than the room right of its key moves left to end at 319.
  if (pVar->WndPosX + pVar->WndWidth > kScreenWidth) {
    pVar->WndPosX = static_cast<std::int16_t>(kScreenWidth - pVar->WndWidth);
  }
  IDB_ASSERT_MSG((pVar->WndPosX) >= 0, "(pVar->WndPosX) >= 0");
  IDB_ASSERT_MSG((pVar->WndPosX + pVar->WndWidth) <= kScreenWidth,
                 "(pVar->WndPosX + pVar->WndWidth) <= 320");
  IDB_ASSERT_MSG((pVar->WndPosY) >= 0, "(pVar->WndPosY) >= 0");
  IDB_ASSERT_MSG((pVar->WndPosY + pVar->WndHeight) <= kScreenHeight,
                 "(pVar->WndPosY + pVar->WndHeight) <= 240");
  pVar->KeyX1 = static_cast<std::int16_t>(UIMO_ButtonGetKeyX1(hButton) - pVar->WndPosX);
  pVar->KeyX2 = static_cast<std::int16_t>(UIMO_ButtonGetKeyX2(hButton) - pVar->WndPosX);
  pVar->hWindow =
      WIM_CreateWindow(pVar->WndPosX, pVar->WndPosY, pVar->WndWidth, pVar->WndHeight, pRes->Layer,
                       pRes->Priority, 1, nullptr, uimo_MenuPaint, hObj, 0);
  pVar->NotfReq = pRes->psfGetNotfReq != nullptr ? pRes->psfGetNotfReq() : ISM_REPORT_SET{};
  UIM_JoinReport(&pVar->ItemsNotfReq, UIM_GetSetupReport());
  UIM_RequestReportSet(pVar->NotfReq);
  UIM_RequestReportSet(pVar->ItemsNotfReq);
}

void UIMO_MenuClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = MenuOf(hObj);
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
  UIM_SetSelectedMenuItem(UIR_NULL_OBJECT);
  for (const UIR_HANDLE hItem : ItemsOf(pRes)) UIM_CloseObject(hItem);
}

void UIMO_MenuUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(MenuOf(hObj).pVar->hWindow); }

void UIMO_MenuNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  UIR_MENU_VAR* pVar = MenuOf(hObj).pVar;
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) {
    // The items may have changed: built anew (this requests both sets).
    UIMO_MenuClose(hObj);
    UIMO_MenuOpen(hObj);
    return;
  }
  if (ISM_ReportSetsIntersect(set, pVar->ItemsNotfReq)) WIM_InvalidateWindow(pVar->hWindow);
  UIM_RequestReportSet(pVar->NotfReq);
  UIM_RequestReportSet(pVar->ItemsNotfReq);
}

void UIMO_MenuHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const UIR_MENU_RES* pRes = MenuOf(hObj).pRes;
  key = UIM_TranslateEntryKey(key);
  switch (key) {
    case KEY_ENTER: {
      const UIR_HANDLE hSelected = UIM_GetSelectedMenuItem();
      if (hSelected != UIR_NULL_OBJECT) UIM_HandleObjectKey(hSelected, KEY_ENTER);
      break;
    }
    case KEY_LEFT:
    case KEY_UP:
      MoveHighlight(pRes, +1);
      break;
    case KEY_RIGHT:
    case KEY_DOWN:
      MoveHighlight(pRes, -1);
      break;
    default:
      if (hObj == kLanguageMenu && key >= KEY_0 && key <= KEY_0 + 3) {
        ISC_SetContinent(static_cast<ISC_CONTINENT>(key - KEY_0));
      }
      break;
  }
}
