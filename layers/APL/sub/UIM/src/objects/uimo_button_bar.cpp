// uimo_button_bar.cpp - the soft-key bar: the window along the bottom edge
// that labels the five soft keys and holds their buttons. The soft keys,
// ENTER and CANCEL first clear the selection (closing the open entry
// object); the buttons then decide whether to select again.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "uim.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::int16_t kBarWidth = 320;
constexpr std::int16_t kBarHeight = 23;
// The separator dots between the key areas.
constexpr std::int16_t kDotX[] = {62, 127, 192, 257};
constexpr std::int16_t kDotY[] = {4, 6, 8};

struct Bar {
  const UIR_BUTTON_BAR_RES* pRes;
  UIR_BUTTON_BAR_VAR* pVar;
};

// Fails the assertion for a handle of another object type, so the functions below may use both
// pointers without checking them again.
Bar BarOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_BUTTON_BAR,
                 "UIR_GetObjectType(hObj) == UIR_BUTTON_BAR");
  return {UIR_GetRes<UIR_BUTTON_BAR_RES>(hObj), UIR_GetVar<UIR_BUTTON_BAR_VAR>(hObj)};
}

std::span<const UIR_HANDLE> ButtonsOf(const UIR_BUTTON_BAR_RES* pRes) {
  return {pRes->phChild, pRes->NrOfChilds};
}

// The window calls this with the handle given at creation as hObj. The background goes first
// because each button then draws its own face into this same window.
void uimo_ButtonBarPaint(std::uint16_t hObj, std::uint16_t) {
  const UIR_BUTTON_BAR_RES* pRes = BarOf(hObj).pRes;
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  GDR_SetPenColor(55);
  GDI_DrawFilledRectangle(0, 0, kBarWidth - 1, kBarHeight - 1);
  GDR_SetPenColor(59);
  // Each dot column lies in the gap between two key areas, e.g. 62 between F1's 0..61 and F2's
  // 63..126. The button faces stop short of it (60 and 64), so drawing them afterwards leaves the
  // dots visible.
  for (const std::int16_t x : kDotX) {
    for (const std::int16_t y : kDotY) GDI_DrawPixel(x, y);
  }
  for (const UIR_HANDLE h : ButtonsOf(pRes)) UIM_UpdateObject(h);
}

}  // namespace

std::int16_t UIM_GetButtonBarHeight() { return kBarHeight; }

// The selection is set before the buttons open, because a type-0 button checks in its own open
// whether it is the newly selected one and then sets its entry object.
void UIMO_ButtonBarOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = BarOf(hObj);
  IDB_ASSERT_MSG(pRes->psfGetDefaultButton != nullptr, "pRes->psfGetDefaultButton != NULL");
  pVar->hWindow = WIM_CreateWindow(0, 0, kBarWidth, kBarHeight, pRes->Layer, pRes->Priority, 1,
                                   nullptr, uimo_ButtonBarPaint, hObj, 0);
  // After STATUS the bar keeps the selection it finds (none).
  if (UIM_IsSelectDefaultButton(1)) UIM_SetSelectedButton(pRes->psfGetDefaultButton());
  // Back to 1, so a skipped default button affects this one opening only.
  UIM_SetSelectDefaultButton(1);
  if (pRes->psfOpen != nullptr) pRes->psfOpen();
  pVar->NotfReq = ISM_REPORT_SET{};
  for (const UIR_HANDLE h : ButtonsOf(pRes)) {
    UIM_OpenObject(h);
    // A button fills its request set while opening, and a type-2 button adds its timer report
    // there, so the set can only be joined after UIM_OpenObject.
    pVar->NotfReq = ISM_JoinReportSets(pVar->NotfReq, UIMO_ButtonGetNotfReq(h));
  }
  UIM_JoinReport(&pVar->NotfReq, UIM_GetSetupReport());
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_ButtonBarClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = BarOf(hObj);
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
  for (const UIR_HANDLE h : ButtonsOf(pRes)) UIM_CloseObject(h);
  if (pRes->psfClose != nullptr) pRes->psfClose();
  UIM_SetSelectedButton(UIR_NULL_OBJECT);
  UIM_SetEntryObject(UIR_NULL_OBJECT);
}

void UIMO_ButtonBarUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(BarOf(hObj).pVar->hWindow); }

void UIMO_ButtonBarNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = BarOf(hObj);
  // The buttons come first: a type-2 button whose time is up drops its selection here.
  for (const UIR_HANDLE h : ButtonsOf(pRes)) UIM_NotifyObject(h, set);
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) WIM_InvalidateWindow(pVar->hWindow);
  // Requested again on every call, whether or not a report of the bar was in the set.
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_ButtonBarHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const UIR_BUTTON_BAR_RES* pRes = BarOf(hObj).pRes;
  // This clears the new setup only, so a button can still tell below that it was selected before
  // and leave itself closed. A disabled button returns early, so its soft key still ends the
  // current selection. Other keys reach the buttons with the selection untouched.
  if (key == KEY_CANCEL || key == KEY_ENTER || (key >= KEY_F1 && key <= KEY_F5)) {
    UIM_SetSelectedButton(UIR_NULL_OBJECT);
    UIM_SetEntryObject(UIR_NULL_OBJECT);
  }
  for (const UIR_HANDLE h : ButtonsOf(pRes)) UIM_HandleObjectKey(h, key);
}
