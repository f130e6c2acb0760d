// uimo_list_box.cpp - the list box (kind UIR_LIST_BOX): up to 15 visible
// rows of a list that callbacks supply (name, lock, time), a selection bar
// and scroll arrows. The knob steps the selection, UP and DOWN page.
//
// Invariant while the list has items: FirstItem <= SelectedItem <=
// LastItem (the last row of the page). A selection beyond the list (the
// list got shorter under it) is traced and becomes item 0, so the list stays
// usable.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "isc.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uir_symbols.h"
#include "wim.h"

namespace {

// Gives each row and the scroll arrows a window of their own, so that a step within the page
// repaints two rows and not the whole list. Open loads the state in UIR_LIST_BOX_VAR and creates
// the windows; a key changes the state first and then invalidates what the change touched. A
// report from NotfReq makes Notify read the count again and find the selection by its remembered
// name. The paint functions ask the callbacks for the texts each time, so invalidating a window is
// enough to show new data.
constexpr std::uint16_t kRows = UIR_LIST_BOX_ROWS;
constexpr IDB_TRACE_CODE kTraceCode = 0x6200;
constexpr std::uint8_t kTextColor = 53;
constexpr std::uint8_t kRowColor = 56;
constexpr std::uint8_t kSelectedColor = 54;

struct ListBox {
  const UIR_LIST_BOX_RES* pRes;
  UIR_LIST_BOX_VAR* pVar;
};

ListBox ListBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_LIST_BOX, "UIR_GetObjectType(hObj) == UIR_LIST_BOX");
  return {UIR_GetRes<UIR_LIST_BOX_RES>(hObj), UIR_GetVar<UIR_LIST_BOX_VAR>(hObj)};
}

// The last item on the page, cut off at the end of the list: FirstItem 10 of 20 items gives
// min(24, 19) = 19. The list must not be empty: 0 - 1u wraps to the largest unsigned value, and
// the result would be FirstItem + 14.
std::uint16_t LastItem(const UIR_LIST_BOX_VAR* pVar) {
  return static_cast<std::uint16_t>(
      std::min<unsigned>(pVar->FirstItem + kRows - 1u, pVar->NrOfItems - 1u));
}

// TwoRows is enough while the page stands still; once FirstItem moves, the rows show other items
// and All is needed.
enum class Redraw { None, TwoRows, All };

void Invalidate(const UIR_LIST_BOX_VAR* pVar, Redraw redraw) {
  if (redraw == Redraw::All) {
    WIM_InvalidateWindow(pVar->hScrollWindow);
    for (const std::uint16_t h : pVar->hRowWindow) WIM_InvalidateWindow(h);
  } else if (redraw == Redraw::TwoRows) {
    // The old row loses the bar and the new one gains it. An item off the page has no window, and
    // the test against FirstItem comes first so that the index cannot be negative.
    for (const std::uint16_t item : {pVar->PrevSelectedItem, pVar->SelectedItem}) {
      if (item >= pVar->FirstItem && item - pVar->FirstItem < kRows) {
        WIM_InvalidateWindow(pVar->hRowWindow[item - pVar->FirstItem]);
      }
    }
  }
}

// The select step: selects item n and scrolls it into the page.
Redraw Select(UIR_LIST_BOX_VAR* pVar, std::uint16_t n) {
  if (pVar->NrOfItems == 0) return Redraw::None;
  if (n >= pVar->NrOfItems) {
    IDB_TRACE_LINE(kTraceCode, "list box: item %u beyond %u items, item 0 selected",
                   static_cast<unsigned>(n), static_cast<unsigned>(pVar->NrOfItems));
    n = 0;
  }
  Redraw redraw = Redraw::None;
  if (n != pVar->SelectedItem) {
    pVar->PrevSelectedItem = pVar->SelectedItem;
    pVar->SelectedItem = n;
    redraw = Redraw::TwoRows;
  }
  // Moves the page by the least that shows n: with FirstItem 0, item 20 gives FirstItem 20 - 14 =
  // 6 and the page 6..20. An item above the page becomes its first row.
  const std::uint16_t first = pVar->FirstItem;
  if (n < pVar->FirstItem) pVar->FirstItem = n;
  if (n > pVar->FirstItem + kRows - 1) pVar->FirstItem = static_cast<std::uint16_t>(n - (kRows - 1));
  return pVar->FirstItem != first ? Redraw::All : redraw;
}

// The invariant check: a selection outside the page is traced and reset.
void CheckSelection(UIR_LIST_BOX_VAR* pVar) {
  // LastItem needs at least one item.
  if (pVar->NrOfItems == 0) return;
  if (pVar->SelectedItem < pVar->FirstItem || pVar->SelectedItem > LastItem(pVar)) {
    IDB_TRACE_LINE(kTraceCode, "list box: selection %u outside the page %u..%u, item 0 selected",
                   static_cast<unsigned>(pVar->SelectedItem), static_cast<unsigned>(pVar->FirstItem),
                   static_cast<unsigned>(LastItem(pVar)));
    pVar->SelectedItem = 0;
    pVar->FirstItem = 0;
  }
}

// Keeps the name of the selected item, so that the selection can find it
// again when the list changes under it. `nrOfItems` is the list's length
// now: it may have changed since the last load (a key can come before the
// reload), and only an item it still has is asked for.
void RememberSelection(const UIR_LIST_BOX_RES* pRes, UIR_LIST_BOX_VAR* pVar,
                       std::uint16_t nrOfItems) {
  // Cleared first, so that the early return leaves the empty name, which FindRemembered takes as
  // nothing remembered.
  pVar->SelectedName[0] = '\0';
  if (pVar->NrOfItems == 0 || pVar->SelectedItem >= pVar->NrOfItems ||
      pVar->SelectedItem >= nrOfItems) {
    return;
  }
  IDB_ASSERT_MSG(pRes->psfGetItemName != nullptr, "pRes->psfGetItemName != NULL");
  std::snprintf(pVar->SelectedName, sizeof pVar->SelectedName, "%s",
                pRes->psfGetItemName(pVar->SelectedItem));
}

// The item of the list as it is now that carries the remembered name, or
// -1 when none does.
int FindRemembered(const UIR_LIST_BOX_RES* pRes, const UIR_LIST_BOX_VAR* pVar,
                   std::uint16_t nrOfItems) {
  if (pVar->SelectedName[0] == '\0') return -1;
  IDB_ASSERT_MSG(pRes->psfGetItemName != nullptr, "pRes->psfGetItemName != NULL");
  // Of several items with the same name the first one wins.
  for (std::uint16_t item = 0; item < nrOfItems; ++item) {
    if (std::strcmp(pRes->psfGetItemName(item), pVar->SelectedName) == 0) return item;
  }
  return -1;
}

void DrawRowText(std::int16_t x1, std::int16_t x2, const char* pText) {
  GDI_DrawTextInArea(x1, 0, x2, 11, pText);
}

// Fills the whole 306 x 12 window before any text, so nothing of an earlier item remains. The item
// is worked out from FirstItem at paint time, which is why a page move needs no new windows.
void uimo_ListBoxPaintRow(std::uint16_t hObj, std::uint16_t row) {
  const auto [pRes, pVar] = ListBoxOf(hObj);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetAreaClear(0);
  GDR_SetGreyText(0);
  GDR_SetTextColor(kTextColor);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  if (pVar->NrOfItems == 0) {
    GDR_SetPenColor(kRowColor);
    GDR_SetBackgroundColor(kRowColor);
    GDI_DrawFilledRectangle(0, 0, 305, 11);
    // The text may run on to x 165 because an empty list draws no lock or time.
    if (row == 0) DrawRowText(12, 165, pRes->EmptyText);
    return;
  }
  const auto item = static_cast<std::uint16_t>(pVar->FirstItem + row);
  const std::uint8_t color = item == pVar->SelectedItem ? kSelectedColor : kRowColor;
  GDR_SetPenColor(color);
  GDR_SetBackgroundColor(color);
  GDI_DrawFilledRectangle(0, 0, 305, 11);
  // A list shorter than the page leaves plain rows below its end, and the callbacks are not asked
  // for items beyond the loaded count.
  if (item >= pVar->NrOfItems) return;
  IDB_ASSERT_MSG(pRes->psfGetItemName != nullptr, "pRes->psfGetItemName != NULL");
  IDB_ASSERT_MSG(pRes->psfGetItemTime != nullptr, "pRes->psfGetItemTime != NULL");
  DrawRowText(12, 153, pRes->psfGetItemName(item));
  if (pRes->psfIsItemLocked != nullptr && pRes->psfIsItemLocked(item)) {
    DrawRowText(166, 173, UIR_SYM_LOCK);
  }
  char time[ISC_DATE_TIME_TEXT_SIZE];
  ISC_FormatDateTime(time, pRes->psfGetItemTime(item));
  DrawRowText(186, 291, time);
}

// y grows upward: the up arrow at 168..179 stands beside row 0, the down arrow at 0..11 beside row
// 14.
void uimo_ListBoxPaintScrollBar(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = ListBoxOf(hObj);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(kRowColor);
  GDI_DrawFilledRectangle(0, 0, 9, 179);
  if (pVar->NrOfItems == 0) return;
  GDR_SetAreaClear(0);
  GDR_SetGreyText(0);
  GDR_SetTextColor(kTextColor);
  GDR_SetBackgroundColor(kRowColor);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_CENTERED);
  if (pVar->FirstItem > 0) GDI_DrawTextInArea(0, 168, 9, 179, UIR_SYM_SCROLL_UP);
  if (LastItem(pVar) < pVar->NrOfItems - 1) GDI_DrawTextInArea(0, 0, 9, 11, UIR_SYM_SCROLL_DOWN);
}

}  // namespace

void UIMO_ListBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ListBoxOf(hObj);
  IDB_ASSERT_MSG(pRes->psfGetNrOfItems != nullptr, "pRes->psfGetNrOfItems != NULL");
  IDB_ASSERT_MSG(pRes->psfGetNotfReq != nullptr, "pRes->psfGetNotfReq != NULL");
  pVar->NrOfItems = pRes->psfGetNrOfItems();
  pVar->FirstItem = 0;
  pVar->SelectedItem = 0;
  pVar->PrevSelectedItem = 0;
  // Starts from item 0 at the top of the page, so Select scrolls just far enough for a start item
  // further down. Its result is dropped because the windows do not exist yet.
  Select(pVar, pRes->psfGetSelectedItem != nullptr ? pRes->psfGetSelectedItem() : 0);
  RememberSelection(pRes, pVar, pVar->NrOfItems);
  for (std::uint16_t row = 0; row < kRows; ++row) {
    // Row 0 is the top one: y goes from 204 down to 204 - 12 * 14 = 36. The paint function gets
    // hObj and row back as its arguments.
    pVar->hRowWindow[row] =
        WIM_CreateWindow(2, static_cast<std::int16_t>(204 - 12 * row), 306, 12, pRes->Layer,
                         pRes->Priority, 1, nullptr, uimo_ListBoxPaintRow, hObj, row);
  }
  pVar->hScrollWindow = WIM_CreateWindow(308, 36, 10, 180, pRes->Layer, pRes->Priority, 1, nullptr,
                                         uimo_ListBoxPaintScrollBar, hObj, 0);
  pVar->NotfReq = pRes->psfGetNotfReq();
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_ListBoxClose(UIR_HANDLE hObj) {
  const UIR_LIST_BOX_VAR* pVar = ListBoxOf(hObj).pVar;
  WIM_DestroyWindow(pVar->hScrollWindow);
  for (const std::uint16_t h : pVar->hRowWindow) WIM_DestroyWindow(h);
}

// Checks the object's type and redraws nothing; a changed list is handled in Notify.
void UIMO_ListBoxUpdate(UIR_HANDLE hObj) { ListBoxOf(hObj); }

// Places the selection first, then the page around it, and stores the name last, when the index is
// final. The report set is requested again whether or not it was hit.
void UIMO_ListBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = ListBoxOf(hObj);
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) {
    pVar->NrOfItems = pRes->psfGetNrOfItems();
    if (pVar->NrOfItems > 0) {
      // The selection stays on its entry wherever it moved (a PC stored or
      // deleted others); when it is gone, on the entry that took its row.
      const int found = FindRemembered(pRes, pVar, pVar->NrOfItems);
      pVar->SelectedItem = found >= 0 ? static_cast<std::uint16_t>(found)
                                      : std::min<std::uint16_t>(pVar->SelectedItem,
                                                                pVar->NrOfItems - 1);
      // The highest FirstItem that still fills the page: when 40 items shrink to 20 this is 5, and
      // a page that began at 10 moves to 5.
      const std::uint16_t lastFirst =
          pVar->NrOfItems > kRows ? static_cast<std::uint16_t>(pVar->NrOfItems - kRows) : 0;
      pVar->FirstItem = std::min(pVar->FirstItem, lastFirst);
      if (pVar->SelectedItem < pVar->FirstItem) pVar->FirstItem = pVar->SelectedItem;
      // An entry found again at 30 with FirstItem 0 gives FirstItem 16, which puts it in the last
      // row.
      if (pVar->SelectedItem > LastItem(pVar)) {
        pVar->FirstItem = static_cast<std::uint16_t>(pVar->SelectedItem - (kRows - 1));
      }
    }
    RememberSelection(pRes, pVar, pVar->NrOfItems);
    Invalidate(pVar, Redraw::All);
  }
  UIM_RequestReportSet(pVar->NotfReq);
}

// Keys are ignored while a message box or an entry object is open. The others work on the count of
// the last load.
void UIMO_ListBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = ListBoxOf(hObj);
  if (UIM_GetMessageBox() != UIR_NULL_OBJECT || UIM_GetEntryObject() != UIR_NULL_OBJECT) return;
  // Paging relies on this: SelectedItem >= FirstItem keeps the subtraction of a step from going
  // below 0, and SelectedItem <= LastItem keeps the added step inside the list.
  CheckSelection(pVar);
  Redraw redraw = Redraw::None;
  switch (key) {
    case KEY_LEFT:
      if (pVar->SelectedItem > 0) redraw = Select(pVar, static_cast<std::uint16_t>(pVar->SelectedItem - 1));
      break;
    case KEY_RIGHT:
      if (pVar->SelectedItem + 1 < pVar->NrOfItems) {
        redraw = Select(pVar, static_cast<std::uint16_t>(pVar->SelectedItem + 1));
      }
      break;
    case KEY_UP:
      // Page and selection move by the same step, so the bar stays in its row: FirstItem 10 and
      // selection 12 become 0 and 2. On the first page the key goes to item 0 instead.
      if (pVar->FirstItem > 0) {
        const auto step = std::min<std::uint16_t>(pVar->FirstItem, kRows);
        pVar->FirstItem = static_cast<std::uint16_t>(pVar->FirstItem - step);
        pVar->PrevSelectedItem = pVar->SelectedItem;
        pVar->SelectedItem = static_cast<std::uint16_t>(pVar->SelectedItem - step);
        redraw = Redraw::All;
      } else if (pVar->NrOfItems > 0) {
        pVar->PrevSelectedItem = pVar->SelectedItem;
        pVar->SelectedItem = 0;
        redraw = Redraw::TwoRows;
      }
      break;
    case KEY_DOWN:
      if (pVar->NrOfItems == 0) break;
      if (LastItem(pVar) == pVar->NrOfItems - 1) {
        pVar->PrevSelectedItem = pVar->SelectedItem;
        pVar->SelectedItem = static_cast<std::uint16_t>(pVar->NrOfItems - 1);
        redraw = Redraw::TwoRows;
      } else {
        // Steps by the items left below the page, at most 15: with 40 items and FirstItem 20,
        // LastItem is 34, so the step is 5 and the new page 25..39.
        const auto step = std::min<std::uint16_t>(
            static_cast<std::uint16_t>(pVar->NrOfItems - 1 - LastItem(pVar)), kRows);
        pVar->FirstItem = static_cast<std::uint16_t>(pVar->FirstItem + step);
        pVar->PrevSelectedItem = pVar->SelectedItem;
        pVar->SelectedItem = static_cast<std::uint16_t>(pVar->SelectedItem + step);
        redraw = Redraw::All;
      }
      break;
    default:
      break;
  }
  CheckSelection(pVar);
  // A key that moved nothing keeps the earlier name, which the next Notify searches for.
  if (redraw != Redraw::None) RememberSelection(pRes, pVar, pRes->psfGetNrOfItems());
  Invalidate(pVar, redraw);
  UIM_NotifyEntryReport();
}

// For an empty list this is still the index held last (0 if it was empty at open), so it does not
// tell that there is an item.
std::uint16_t UIMO_ListBoxGetSelectedItem(UIR_HANDLE hObj) { return ListBoxOf(hObj).pVar->SelectedItem; }
