// uimo_short_msg.cpp - the short message: a one-line note at the entry
// position that goes by itself after 3 s (15 timer steps) or at the next
// key press. One report and one timer serve all short messages, since one
// is shown at a time.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "isc.h"
#include "uim_language_text.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::int16_t kPosX = 21;
constexpr std::int16_t kWidth = 147;
constexpr std::int16_t kHeight = 15;
constexpr std::int16_t kPairHeight = 21;  // the two-byte fonts are taller
constexpr std::uint16_t kLifeSteps = 15;  // 3 s

// The shared report and timer, held while a short message is open.
ISM_REPORT sReport = ISM_NO_REPORT;
ISM_TIMER_HANDLE sTimer = ISM_NO_TIMER;

struct ShortMsg {
  const UIR_SHORT_MSG_RES* pRes;
  UIR_SHORT_MSG_VAR* pVar;
};

ShortMsg ShortMsgOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_SHORT_MSG,
                 "UIR_GetObjectType(hObj) == UIR_SHORT_MSG");
  return {UIR_GetRes<UIR_SHORT_MSG_RES>(hObj), UIR_GetVar<UIR_SHORT_MSG_VAR>(hObj)};
}

void uimo_ShortMsgPaint(std::uint16_t hObj, std::uint16_t) {
  const UIR_SHORT_MSG_VAR* pVar = ShortMsgOf(hObj).pVar;
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  const TXT_FONT* pPrevious = GDR_SelectFont(UIM_GetLanguageFont(ISC_GetLanguage()));
  GDR_SetPenColor(54);
  GDI_DrawFilledRectangle(0, 0, kWidth - 1, static_cast<std::int16_t>(pVar->Height - 1));
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(54);
  GDR_SetHJustification(GDR_HJUSTIFICATION_CENTERED);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  GDI_DrawTextInArea(0, 0, kWidth - 1, static_cast<std::int16_t>(pVar->Height - 1), pVar->pText);
  GDR_RestoreFont(pPrevious);
}

}  // namespace

void UIMO_ShortMsgOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = ShortMsgOf(hObj);
  IDB_ASSERT_MSG(pRes->psfGetPosY != nullptr, "pRes->psfGetPosY != NULL");
  pVar->PosY = pRes->psfGetPosY(pRes);
  std::uint32_t language = ISC_GetLanguage();
  if (language > 8) {
    IDB_FATAL("FALSE");
    language = 0;
  }
  pVar->Height = UIM_IsPairLanguage(language) ? kPairHeight : kHeight;
  const char* pText = pRes->Text[language];
  if (pRes->psfFormatText != nullptr) {
    const std::size_t length =
        pRes->psfFormatText(pVar->pText, sizeof pVar->pText, pText, language);
    IDB_ASSERT_MSG(length < UIR_SM_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_SM_TEXT_LENGT_MAX");
  } else {
    UIM_CopyLanguageText(pVar->pText, sizeof pVar->pText, pText, language);
  }
  pVar->hWindow = WIM_CreateWindow(kPosX, pVar->PosY, kWidth, pVar->Height, pRes->Layer,
                                   pRes->Priority, 1, nullptr, uimo_ShortMsgPaint, hObj, 0);
  sReport = ISM_AllocateReport();
  UIM_RequestReport(sReport);
  sTimer = ISM_AllocateTimer(kLifeSteps, sReport);
  ISM_StartTimer(sTimer);
}

void UIMO_ShortMsgClose(UIR_HANDLE hObj) {
  UIR_SHORT_MSG_VAR* pVar = ShortMsgOf(hObj).pVar;
  if (sTimer != ISM_NO_TIMER) ISM_FreeTimer(sTimer);
  if (sReport != ISM_NO_REPORT) ISM_FreeReport(sReport);
  sTimer = ISM_NO_TIMER;
  sReport = ISM_NO_REPORT;
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
}

void UIMO_ShortMsgUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(ShortMsgOf(hObj).pVar->hWindow); }

void UIMO_ShortMsgNotify(UIR_HANDLE hObj, ISM_REPORT_SET) {
  ShortMsgOf(hObj);
  // Its 3 s are over: it goes in the next round.
  if (UIM_IsReportNotified(sReport)) {
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    return;
  }
  UIM_RequestReport(sReport);
}

void UIMO_ShortMsgHandleKey(UIR_HANDLE hObj, std::uint8_t) { ShortMsgOf(hObj); }
