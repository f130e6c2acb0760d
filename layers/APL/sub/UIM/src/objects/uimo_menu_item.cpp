// uimo_menu_item.cpp - a row of a menu: a text with an action, an object
// it opens, and predicates for enabled (grey when false), active (the
// current choice) and visible. It has no window: its menu draws it.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "txt.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uimo_menu.h"

namespace {

// Row 0 begins this far above the menu window's bottom.
constexpr std::int16_t kFirstRowY = 3;
constexpr std::int16_t kSeparatorHeight = 6;

struct Item {
  const UIR_MENU_ITEM_RES* pRes;
  UIR_MENU_ITEM_VAR* pVar;
};

Item ItemOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MENU_ITEM,
                 "UIR_GetObjectType(hObj) == UIR_MENU_ITEM");
  return {UIR_GetRes<UIR_MENU_ITEM_RES>(hObj), UIR_GetVar<UIR_MENU_ITEM_VAR>(hObj)};
}

bool IsVisible(const UIR_MENU_ITEM_RES* pRes) {
  return pRes->psfIsVisible == nullptr || pRes->psfIsVisible();
}

// An item hidden when the menu opened was given no row; should it show
// since (a PC changed the setup), it waits for the menu's next opening.
bool HasRow(const UIR_MENU_ITEM_VAR* pVar) { return pVar->PosY2 >= pVar->PosY1; }

bool IsEnabled(const UIR_MENU_ITEM_RES* pRes) {
  return pRes->psfIsEnabled == nullptr || pRes->psfIsEnabled();
}

std::int16_t HeightOf(const UIR_MENU_ITEM_RES* pRes) {
  if (!IsVisible(pRes)) return 0;
  if (pRes->IsSeperator) return kSeparatorHeight;
  return static_cast<std::int16_t>(TXT_GetFontHeight(GDR_GetDefaultFont()) + 2);
}

// Row 0 at y 3; every further row one pixel above the row below it.
std::int16_t BottomOf(const UIR_MENU_ITEM_RES* pRes) {
  if (pRes->Row == 0) return kFirstRowY;
  const UIR_MENU_RES* pMenu = UIR_GetRes<UIR_MENU_RES>(pRes->hParent);
  IDB_ASSERT_MSG(pRes->Row < pMenu->NrOfChilds, "pRes->Row < NrOfChilds");
  const UIR_HANDLE hBelow = pMenu->phChild[pRes->Row - 1];
  return static_cast<std::int16_t>(ItemOf(hBelow).pVar->PosY2 + 1);
}

}  // namespace

std::int16_t UIMO_MenuItemGetWidth(UIR_HANDLE hItem) {
  const UIR_MENU_ITEM_RES* pRes = ItemOf(hItem).pRes;
  if (pRes->IsSeperator || !IsVisible(pRes)) return 0;
  return static_cast<std::int16_t>(TXT_GetStringWidth(pRes->Text, GDR_GetDefaultFont()));
}

std::int16_t UIMO_MenuItemGetHeight(UIR_HANDLE hItem) {
  const UIR_MENU_ITEM_VAR* pVar = ItemOf(hItem).pVar;
  return static_cast<std::int16_t>(pVar->PosY2 - pVar->PosY1 + 1);
}

std::int16_t UIMO_MenuItemGetTop(UIR_HANDLE hItem) { return ItemOf(hItem).pVar->PosY2; }

bool UIMO_MenuItemIsSelectable(UIR_HANDLE hItem) {
  const auto [pRes, pVar] = ItemOf(hItem);
  return IsVisible(pRes) && HasRow(pVar) && !pRes->IsSeperator && IsEnabled(pRes);
}

ISM_REPORT_SET UIMO_MenuItemGetNotfReq(UIR_HANDLE hItem) { return ItemOf(hItem).pVar->NotfReq; }

void UIMO_MenuItemOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ItemOf(hObj);
  IDB_ASSERT_MSG((pRes->psfIsEnabled != nullptr) || (pRes->IsSeperator),
                 "(pRes->psfIsEnabled != NULL) || (pRes->IsSeperator)");
  IDB_ASSERT_MSG((pRes->psfIsActive != nullptr) || (pRes->IsSeperator),
                 "(pRes->psfIsActive != NULL) || (pRes->IsSeperator)");
  pVar->NotfReq = pRes->psfGetNotfReq != nullptr ? pRes->psfGetNotfReq() : ISM_REPORT_SET{};
  pVar->PosY1 = BottomOf(pRes);
  pVar->PosY2 = static_cast<std::int16_t>(pVar->PosY1 + HeightOf(pRes) - 1);
  // Without a default item the first active item from the bottom is
  // highlighted.
  if (UIMO_MenuItemIsSelectable(hObj) && UIM_IsNewSelectedMenuItem(UIR_NULL_OBJECT) &&
      pRes->psfIsActive()) {
    UIM_SetSelectedMenuItem(hObj);
  }
}

void UIMO_MenuItemClose(UIR_HANDLE hObj) { ItemOf(hObj); }

void UIMO_MenuItemUpdate(UIR_HANDLE hObj) { ItemOf(hObj); }

void UIMO_MenuItemNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { ItemOf(hObj); }

void UIMO_MenuItemHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const UIR_MENU_ITEM_RES* pRes = ItemOf(hObj).pRes;
  if (key != KEY_ENTER) return;
  // A grey or hidden item cannot be chosen, though the highlight may rest on
  // it (it turned grey while the menu was open).
  if (!IsVisible(pRes) || !IsEnabled(pRes)) return;
  if (pRes->psfSelect != nullptr) pRes->psfSelect();
  if (pRes->hEntryObject != UIR_NULL_OBJECT) {
    // The item's object replaces the menu; the button stays selected.
    UIM_SetEntryObject(pRes->hEntryObject);
    UIM_SetSelectedButton(UIM_GetSelectedButton());
  }
}

void uimo_MenuItemPaint(UIR_HANDLE hItem, std::int16_t menuWidth) {
  const auto [pRes, pVar] = ItemOf(hItem);
  if (!IsVisible(pRes) || !HasRow(pVar)) return;
  const std::uint8_t fill = UIM_IsSelectedMenuItem(hItem) ? 54 : 55;
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(fill);
  GDR_SetPenColor(fill);
  GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  GDI_DrawFilledRectangle(2, pVar->PosY1, static_cast<std::int16_t>(menuWidth - 3), pVar->PosY2);
  if (pRes->IsSeperator) {
    GDR_SetPenColor(59);
    GDI_DrawLine(2, static_cast<std::int16_t>(pVar->PosY1 + 2),
                 static_cast<std::int16_t>(menuWidth - 3),
                 static_cast<std::int16_t>(pVar->PosY1 + 2));
    return;
  }
  GDR_SetGreyText(IsEnabled(pRes) ? 0 : 1);
  GDI_DrawTextInArea(14, static_cast<std::int16_t>(pVar->PosY1 + 1),
                     static_cast<std::int16_t>(menuWidth - 15),
                     static_cast<std::int16_t>(pVar->PosY2 - 1), pRes->Text);
  GDR_SetGreyText(0);
}
