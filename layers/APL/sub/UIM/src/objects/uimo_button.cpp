// uimo_button.cpp - the soft-key button: bound to one of the soft keys F1
// to F5, drawn by its bar. A first press selects it (type 0 opens its entry
// object through the UI setup), a second press ends the selection; a type-1
// button only acts; a type-2 button acts and shows itself selected for 1 s.
#include <array>
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"

namespace {

constexpr IDB_TRACE_CODE kUimTraceCode = 0x6700;

// A type-2 button is shown selected for this many timer steps (1 s).
constexpr std::uint16_t kShownSteps = 5;
// The button used when a key-area question names no button (F1).
constexpr UIR_HANDLE kFirstButton = 55;

struct Area {
  std::int16_t x1;
  std::int16_t x2;
};
// By soft key F1..F5: the drawn face and the key area above which the
// button's objects join the bar.
constexpr std::array<Area, 5> kFaces = {{{0, 60}, {64, 125}, {129, 190}, {194, 255}, {259, 319}}};
constexpr std::array<Area, 5> kKeyAreas = {
    {{0, 61}, {63, 126}, {128, 191}, {193, 256}, {258, 319}}};

struct Button {
  const UIR_BUTTON_RES* pRes;
  UIR_BUTTON_VAR* pVar;
};

Button ButtonOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_BUTTON, "UIR_GetObjectType(hObj) == UIR_BUTTON");
  return {UIR_GetRes<UIR_BUTTON_RES>(hObj), UIR_GetVar<UIR_BUTTON_VAR>(hObj)};
}

// The area of the soft key; "invalid softkey" and 0, 0 for another key.
Area AreaOf(const std::array<Area, 5>& areas, std::uint8_t softKey) {
  if (softKey < KEY_F1 || softKey > KEY_F5) {
    IDB_FATAL("invalid softkey");
    return Area{0, 0};
  }
  return areas[static_cast<std::size_t>(softKey - KEY_F1)];
}

Area KeyAreaOf(UIR_HANDLE hButton) {
  if (hButton == UIR_NULL_OBJECT) {
    IDB_TRACE_LINE(kUimTraceCode, "hObj was UIR_NULL_OBJECT.\n");
    hButton = kFirstButton;
  }
  return AreaOf(kKeyAreas, ButtonOf(hButton).pRes->SoftKey);
}

// A label line into its buffer: the getter's text or the static one.
void TakeLabel(char* pLabel, UIR_TEXT_FN getter, const char* pStatic, const char* pCheck) {
  const std::size_t length =
      getter != nullptr ? getter(pLabel, UIR_BUTTON_LABEL_LENGT_MAX) : std::strlen(pStatic);
  IDB_ASSERT_MSG(length < UIR_BUTTON_LABEL_LENGT_MAX, "%s", pCheck);
  if (getter == nullptr) std::strcpy(pLabel, pStatic);
}

}  // namespace

std::uint8_t UIMO_ButtonGetSoftKey(UIR_HANDLE hButton) { return ButtonOf(hButton).pRes->SoftKey; }

ISM_REPORT_SET UIMO_ButtonGetNotfReq(UIR_HANDLE hButton) { return ButtonOf(hButton).pVar->NotfReq; }

std::int16_t UIMO_ButtonGetKeyX1(UIR_HANDLE hButton) { return KeyAreaOf(hButton).x1; }

std::int16_t UIMO_ButtonGetKeyX2(UIR_HANDLE hButton) { return KeyAreaOf(hButton).x2; }

std::int16_t UIMO_ButtonGetKeyWidth(UIR_HANDLE hButton) {
  const Area area = KeyAreaOf(hButton);
  return static_cast<std::int16_t>(area.x2 - area.x1 + 1);
}

void UIMO_ButtonOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ButtonOf(hObj);
  pVar->NotfReq = pRes->psfGetNotfReq != nullptr ? pRes->psfGetNotfReq() : ISM_REPORT_SET{};
  TakeLabel(pVar->Label1, pRes->psfGetLabel1, pRes->Label1,
            "strlen(pVar->Label1) < UIR_BUTTON_LABEL_LENGT_MAX");
  TakeLabel(pVar->Label2, pRes->psfGetLabel2, pRes->Label2,
            "strlen(pVar->Label2) < UIR_BUTTON_LABEL_LENGT_MAX");
  pVar->Report = ISM_NO_REPORT;
  pVar->hTimer = ISM_NO_TIMER;
  switch (pRes->ButtonType) {
    case UIR_BUTTON_OPENS:
      // A default button opens its object together with the bar.
      if (UIM_IsNewSelectedButton(hObj)) UIM_SetEntryObject(pRes->hEntryObject);
      break;
    case UIR_BUTTON_ACTS:
      break;
    case UIR_BUTTON_ACTS_SHOWN:
      pVar->Report = ISM_AllocateReport();
      UIM_JoinReport(&pVar->NotfReq, pVar->Report);
      pVar->hTimer = ISM_AllocateTimer(kShownSteps, pVar->Report);
      break;
    default:
      IDB_FATAL("unknown button type");
  }
}

void UIMO_ButtonClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ButtonOf(hObj);
  if (UIM_IsSelectedButton(hObj)) UIM_SetEntryObject(UIR_NULL_OBJECT);
  if (pRes->ButtonType == UIR_BUTTON_ACTS_SHOWN) {
    if (pVar->hTimer != ISM_NO_TIMER) ISM_FreeTimer(pVar->hTimer);
    if (pVar->Report != ISM_NO_REPORT) ISM_FreeReport(pVar->Report);
    pVar->hTimer = ISM_NO_TIMER;
    pVar->Report = ISM_NO_REPORT;
  }
}

// Draws the button into its bar's window (called from the bar's paint).
void UIMO_ButtonUpdate(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ButtonOf(hObj);
  const bool enabled = pRes->psfIsEnabled == nullptr || pRes->psfIsEnabled();
  const bool active = pRes->psfIsActive != nullptr && pRes->psfIsActive();
  const Area face = AreaOf(kFaces, pRes->SoftKey);
  GDR_SetHJustification(GDR_HJUSTIFICATION_CENTERED);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  std::uint8_t fill = 55;
  std::uint8_t text = 53;
  if (enabled && UIM_IsSelectedButton(hObj)) {
    fill = 54;
  } else if (enabled && active) {
    fill = 57;
    text = 55;
  }
  GDR_SetGreyText(enabled ? 0 : 1);
  GDR_SetPenColor(fill);
  GDR_SetBackgroundColor(fill);
  GDR_SetTextColor(text);
  GDI_DrawFilledRectangle(face.x1, 0, face.x2, 21);
  const bool has1 = pVar->Label1[0] != '\0';
  const bool has2 = pVar->Label2[0] != '\0';
  if (has1 && has2) {
    GDI_DrawTextInArea(face.x1, 10, face.x2, 21, pVar->Label1);
    GDI_DrawTextInArea(face.x1, 0, face.x2, 11, pVar->Label2);
  } else if (has1 || has2) {
    GDI_DrawTextInArea(face.x1, 0, face.x2, 21, has1 ? pVar->Label1 : pVar->Label2);
  }
  GDR_SetGreyText(0);
}

void UIMO_ButtonNotify(UIR_HANDLE hObj, ISM_REPORT_SET) {
  const auto [pRes, pVar] = ButtonOf(hObj);
  // A type-2 button's second is over.
  if (pRes->ButtonType == UIR_BUTTON_ACTS_SHOWN && pVar->Report != ISM_NO_REPORT &&
      UIM_IsReportNotified(pVar->Report) && UIM_IsSelectedButton(hObj)) {
    UIM_SetSelectedButton(UIR_NULL_OBJECT);
  }
}

// After the bar has cleared the selection in the new setup.
void UIMO_ButtonHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = ButtonOf(hObj);
  const bool selected = UIM_IsSelectedButton(hObj);
  if (key == KEY_ENTER) {
    if (selected && pRes->psfHandleKey != nullptr) pRes->psfHandleKey(KEY_ENTER);
    return;
  }
  if (key != pRes->SoftKey) return;
  if (pRes->psfIsEnabled != nullptr && !pRes->psfIsEnabled()) return;
  if (!selected) {
    if (pRes->psfPress != nullptr) pRes->psfPress();
  } else if (pRes->psfHandleKey != nullptr) {
    pRes->psfHandleKey(key);
  }
  switch (pRes->ButtonType) {
    case UIR_BUTTON_OPENS:
      // Selected before: the bar's clearing stands and the object closes.
      if (!selected) {
        UIM_SetSelectedButton(hObj);
        UIM_SetEntryObject(pRes->hEntryObject);
      }
      break;
    case UIR_BUTTON_ACTS:
      break;
    case UIR_BUTTON_ACTS_SHOWN:
      UIM_SetSelectedButton(hObj);
      ISM_StartTimer(pVar->hTimer);
      break;
    default:
      IDB_FATAL("unknown button type");
  }
}
