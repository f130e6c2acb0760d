// uimo_pin_code_box.cpp - the PIN code box (kind UIR_PIN_CODE_BOX): collects
// up to LenMax digits, shown masked, and hands them to its screen's
// callback; the screen decides what they mean (the box never compares a
// PIN).
//
// The digits are a secret: they live in one module buffer (only one box is
// open at a time), which is wiped with a write the optimiser keeps after
// every hand-over of a complete code and at close, so no PIN stays in
// memory and a box that stays open (the power-on page) hands a wrong code
// over only once. While a box is open the keyboard read traces no key data.
#include <array>
#include <cstring>
#include <span>
#include <string.h>  // explicit_bzero

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "kbm.h"
#include "uim_entry.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 12;
constexpr std::uint8_t kTextColor = 53;
constexpr std::uint8_t kFieldColor = 54;
constexpr std::int16_t kDigitsGap = 8;
constexpr std::int16_t kCursorWidth = 6;

// Written under "ISM_Sema".
int sNrOfInstances = 0;
std::array<char, BUF_SIZE> sDigits{};

struct PinBox {
  const UIR_PIN_CODE_BOX_RES* pRes;
  UIR_PIN_CODE_BOX_VAR* pVar;
};

PinBox PinBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_PIN_CODE_BOX,
                 "UIR_GetObjectType(hObj) == UIR_PIN_CODE_BOX");
  return {UIR_GetRes<UIR_PIN_CODE_BOX_RES>(hObj), UIR_GetVar<UIR_PIN_CODE_BOX_VAR>(hObj)};
}

void ClearDigits() { explicit_bzero(sDigits.data(), sDigits.size()); }

std::size_t DigitCount() { return std::strlen(sDigits.data()); }

void HandOver(const UIR_PIN_CODE_BOX_RES* pRes) {
  IDB_ASSERT_MSG(pRes->psfCodeEntered != nullptr, "pRes->psfCodeEntered != NULL");
  pRes->psfCodeEntered(sDigits.data());
}

void uimo_PinCodeBoxPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = PinBoxOf(hObj);
  std::array<char, BUF_SIZE> shown{};
  const std::size_t count = DigitCount();
  for (std::size_t i = 0; i < count; ++i) shown[i] = pRes->Masked ? '*' : sDigits[i];
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  const auto labelWidth = static_cast<std::int16_t>(TXT_GetStringWidth(pRes->Label, pFont));
  const auto digitsWidth = static_cast<std::int16_t>(TXT_GetStringWidth(shown.data(), pFont));
  const auto top = static_cast<std::int16_t>(pRes->Height - 1);
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  GDR_SetPenColor(kFieldColor);
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(pRes->Width - 1), top);
  GDR_SetTextColor(kTextColor);
  GDR_SetBackgroundColor(kFieldColor);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  GDI_DrawTextInArea(4, 0, static_cast<std::int16_t>(pRes->Width - 5), top, pRes->Label);
  const auto digitsX = static_cast<std::int16_t>(labelWidth + kDigitsGap);
  if (count > 0) GDI_DrawTextInArea(digitsX, 0, static_cast<std::int16_t>(pRes->Width - 1), top, shown.data());
  explicit_bzero(shown.data(), shown.size());
  if (count < pRes->LenMax) {
    const auto x = static_cast<std::int16_t>(digitsX + digitsWidth);
    GDR_SetPenColor(kTextColor);
    GDI_DrawFilledRectangle(x, 1, static_cast<std::int16_t>(x + kCursorWidth - 1),
                            static_cast<std::int16_t>(pRes->Height - 3));
  }
}

}  // namespace

std::span<const char> uimo_PinCodeBoxDigitBuffer() { return sDigits; }

void UIMO_PinCodeBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = PinBoxOf(hObj);
  IDB_ASSERT_MSG(sNrOfInstances++ == 0, "NrOfInstances++ == 0");
  IDB_ASSERT_MSG(pRes->LenMax < BUF_SIZE, "LenMax < BUF_SIZE");
  pVar->hWindow = WIM_CreateWindow(pRes->PosX, pRes->PosY, pRes->Width, pRes->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_PinCodeBoxPaint, hObj, 0);
  ClearDigits();
  IOS_HideKeyDataInTrace(1);
  KBM_SetupNumericMode(1);
}

void UIMO_PinCodeBoxClose(UIR_HANDLE hObj) {
  const UIR_PIN_CODE_BOX_VAR* pVar = PinBoxOf(hObj).pVar;
  IDB_ASSERT_MSG(--sNrOfInstances == 0, "--NrOfInstances == 0");
  WIM_DestroyWindow(pVar->hWindow);
  ClearDigits();
  IOS_HideKeyDataInTrace(0);
}

void UIMO_PinCodeBoxUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(PinBoxOf(hObj).pVar->hWindow); }

void UIMO_PinCodeBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { PinBoxOf(hObj); }

void UIMO_PinCodeBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const auto [pRes, pVar] = PinBoxOf(hObj);
  if (pRes->SoftKeys) key = UIM_TranslateEntryKey(key);
  const std::size_t count = DigitCount();
  if (key >= KEY_0 && key <= KEY_9) {
    if (count < pRes->LenMax) sDigits[count] = static_cast<char>(key);
  } else if (key == KEY_CANCEL) {
    ClearDigits();
  } else if (key == KEY_BACK) {
    if (count > 0) sDigits[count - 1] = '\0';
  }
  if (pRes->AutoComplete) {
    if (DigitCount() == pRes->LenMax) {
      UIM_SetEntryObject(UIR_NULL_OBJECT);
      UIM_SetSelectedButton(UIR_NULL_OBJECT);
      HandOver(pRes);
      // Handed over once: a box that stays open starts empty again.
      ClearDigits();
    }
  } else if (key == KEY_ENTER) {
    HandOver(pRes);
  }
  WIM_InvalidateWindow(pVar->hWindow);
  // As every entry object: the key starts a round, whose update pass
  // shows the change.
  UIM_NotifyEntryReport();
}

void uimo_PinCodeBoxInit() { sNrOfInstances = 0; }
