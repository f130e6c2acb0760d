// uimo_entry_box.cpp - the entry box: a label and a value above the right
// half of the soft-key bar. The knob and the cursor keys step the value
// through the screen's rotary callback; digits start a typed number that
// the screen's numeric callback edits and applies with ENTER or a unit key.
#include <cstring>

#include "idb.h"
#include "ios_kbd.h"
#include "kbm.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

// One entry state for all entry boxes: only one is open at a time.
enum class EntryState : std::uint8_t {
  Showing = 0,  // the value
  Typing = 1,   // a number
  Done = 2,     // ENTER or CANCEL given; the box is closing
};
// Written under "ISM_Sema" by the key task, read by the update pass.
EntryState sState = EntryState::Showing;

struct EntryBox {
  const UIR_ENTRY_BOX_RES* pRes;
  UIR_ENTRY_BOX_VAR* pVar;
};

EntryBox EntryBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_ENTRY_BOX,
                 "UIR_GetObjectType(hObj) == UIR_ENTRY_BOX");
  return {UIR_GetRes<UIR_ENTRY_BOX_RES>(hObj), UIR_GetVar<UIR_ENTRY_BOX_VAR>(hObj)};
}

bool StartsNumber(std::uint8_t key) {
  return key == KEY_SIGN || key == KEY_DOT || (key >= KEY_0 && key <= KEY_9);
}

bool IsUnitKey(std::uint8_t key) { return key >= KEY_UNIT1 && key <= KEY_UNIT4; }

void uimo_EntryBoxPaintLabel(std::uint16_t hObj, std::uint16_t) {
  UIM_PaintEntryField(EntryBoxOf(hObj).pVar->pText);
}

void uimo_EntryBoxPaintValue(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = EntryBoxOf(hObj);
  if (sState == EntryState::Typing) {
    UIM_PaintEntryField(UIMO_EntryBoxGetText());
    return;
  }
  char text[UIM_ENTRY_TEXT_SIZE] = "";
  if (pRes->psfGetValueText != nullptr) {
    // The field shows at most 15 characters: the getter gets the room for
    // them, so that a formatted value drops digits rather than overflow.
    constexpr std::size_t kValueCapacity = UIM_ENTRY_TEXT_SIZE - 1;
    const std::size_t length = pRes->psfGetValueText(text, kValueCapacity);
    IDB_ASSERT_MSG(length < kValueCapacity, "strlen(buf) < BUF_SIZE - 1");
  }
  UIM_PaintEntryField(text);
}

}  // namespace

void UIMO_EntryBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = EntryBoxOf(hObj);
  IDB_ASSERT_MSG(pRes->psfNumeric_HandleKey != nullptr, "pRes->psfNumeric_HandleKey != NULL");
  IDB_ASSERT_MSG(pRes->psfRotary_HandleKey != nullptr, "pRes->psfRotary_HandleKey != NULL");
  IDB_ASSERT_MSG(pRes->psfGetPosY != nullptr, "pRes->psfGetPosY != NULL");
  if (pRes->psfOpen != nullptr) pRes->psfOpen();
  if (pRes->psfGetLabel != nullptr) {
    const std::size_t length = pRes->psfGetLabel(pVar->pText, sizeof pVar->pText);
    IDB_ASSERT_MSG(length < UIR_EB_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_EB_TEXT_LENGT_MAX");
  } else {
    IDB_ASSERT_MSG(std::strlen(pRes->Label) < UIR_EB_TEXT_LENGT_MAX,
                   "strlen(pVar->pText) < UIR_EB_TEXT_LENGT_MAX");
    std::strcpy(pVar->pText, pRes->Label);
  }
  const UIM_ENTRY_GEOMETRY geometry = UIM_GetEntryGeometry(pVar->pText, pRes->psfGetPosY());
  pVar->PosY = geometry.PosY;
  pVar->LabelX = geometry.LabelX;
  pVar->LabelWidth = geometry.LabelWidth;
  pVar->ValueX = geometry.ValueX;
  pVar->ValueWidth = geometry.ValueWidth;
  UIM_CreateEntryWindows(geometry, pRes->Layer, pRes->Priority, hObj, uimo_EntryBoxPaintLabel,
                         uimo_EntryBoxPaintValue, &pVar->hLabelWindow, &pVar->hValueWindow);
  pVar->NotfReq = pRes->psfGetNotfReq != nullptr ? pRes->psfGetNotfReq() : ISM_REPORT_SET{};
  UIM_OpenEntryTimer(&pVar->Report, &pVar->hTimer);
  UIM_JoinReport(&pVar->NotfReq, pVar->Report);
  sState = EntryState::Showing;
  KBM_SetupNumericMode(1);
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_EntryBoxClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = EntryBoxOf(hObj);
  UIM_CloseEntryTimer(&pVar->Report, &pVar->hTimer);
  UIM_DestroyEntryWindows(&pVar->hLabelWindow, &pVar->hValueWindow);
  if (pRes->psfClose != nullptr) pRes->psfClose();
}

void UIMO_EntryBoxUpdate(UIR_HANDLE hObj) {
  const UIR_ENTRY_BOX_VAR* pVar = EntryBoxOf(hObj).pVar;
  WIM_InvalidateWindow(pVar->hLabelWindow);
  WIM_InvalidateWindow(pVar->hValueWindow);
}

void UIMO_EntryBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  UIR_ENTRY_BOX_VAR* pVar = EntryBoxOf(hObj).pVar;
  if (ISM_ReportSetsIntersect(set, pVar->NotfReq)) WIM_InvalidateWindow(pVar->hValueWindow);
  // ENTER applied a typed number 1 s ago: the box goes in the next round.
  if (UIM_CloseEntryObjectOnTimer(pVar->Report)) return;
  UIM_RequestReportSet(pVar->NotfReq);
}

void UIMO_EntryBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = EntryBoxOf(hObj);
  key = UIM_TranslateEntryKey(key);
  switch (sState) {
    case EntryState::Showing:
      if (key == KEY_CANCEL || key == KEY_ENTER) {
        sState = EntryState::Done;
      } else if (StartsNumber(key)) {
        uimo_EntryBoxClearText();
        pRes->psfNumeric_HandleKey(key);
        sState = EntryState::Typing;
        WIM_InvalidateWindow(pVar->hValueWindow);
      } else {
        pRes->psfRotary_HandleKey(key);
      }
      break;
    case EntryState::Typing:
      if (key == KEY_CANCEL) {
        sState = EntryState::Done;
        WIM_InvalidateWindow(pVar->hValueWindow);
      } else if (key == KEY_ENTER) {
        pRes->psfNumeric_HandleKey(KEY_ENTER);
        // Shows the applied value for 1 s before it closes.
        ISM_StartTimer(pVar->hTimer);
        UIM_KeepEntryObject();
        sState = EntryState::Done;
        WIM_InvalidateWindow(pVar->hValueWindow);
      } else if (IsUnitKey(key)) {
        pRes->psfNumeric_HandleKey(key);
        sState = EntryState::Showing;
        WIM_InvalidateWindow(pVar->hValueWindow);
      } else {
        pRes->psfNumeric_HandleKey(key);
        WIM_InvalidateWindow(pVar->hValueWindow);
      }
      break;
    case EntryState::Done:
      break;
    default:
      IDB_FATAL("unknown state");
  }
  UIM_NotifyEntryReport();
}
