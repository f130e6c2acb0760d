// uimo_msg_box.cpp - the message box: covers the soft-key bar and rises
// above it with a title and a text in the user's language, and optionally
// two answer fields over the soft keys. A box can wait for an action: it
// calls back once the action reported completion and its own 1-s timer ran
// out, whichever is later. A box without answer fields is a one-line note
// in place of the bar.
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "isc.h"
#include "uim_language_text.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

// Shows one of two layouts, chosen by whether the resource has an answer label: a box whose text
// is prepared and measured at open, or a note of fixed height that reads its text when painted.
// Open lays the box out, creates the window and, if there is an action to wait for, starts the
// timer and requests two reports. Notify collects these in two flags and calls back when both are
// set. Flags and handles live in UIR_MSG_BOX_VAR and are reset at each open.
constexpr std::int16_t kWidth = 320;
constexpr std::int16_t kNoteHeight = 23;    // the bar's place
constexpr std::int16_t kTextBase = 30;      // the bar's height and 7
constexpr std::uint16_t kMinimumSteps = 5;  // 1 s
// Two columns of three dots in the gap between the left field, which ends at x 125, and the right
// one, which begins at 194.
constexpr std::int16_t kDotX[] = {127, 192};
constexpr std::int16_t kDotY[] = {4, 6, 8};

struct MsgBox {
  const UIR_MSG_BOX_RES* pRes;
  UIR_MSG_BOX_VAR* pVar;
};

MsgBox MsgBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MSG_BOX, "UIR_GetObjectType(hObj) == UIR_MSG_BOX");
  return {UIR_GetRes<UIR_MSG_BOX_RES>(hObj), UIR_GetVar<UIR_MSG_BOX_VAR>(hObj)};
}

bool IsEmpty(const char* p) { return p == nullptr || p[0] == '\0'; }

// One label is enough. Open sizes the window by this test and the paint function picks the layout
// by it, so both must keep using it.
bool HasAnswers(const UIR_MSG_BOX_RES* pRes) {
  return !IsEmpty(pRes->LeftLabel) || !IsEmpty(pRes->RightLabel);
}

bool HasTitle(const char* pTitle, std::uint32_t language) {
  return pTitle != nullptr && (UIM_IsPairLanguage(language) ? pTitle[0] != 0 : pTitle[0] != '\0');
}

// The language of the box; a slot above 8 stops the firmware in open.
std::uint32_t LanguageAtOpen() {
  const std::uint32_t language = ISC_GetLanguage();
  if (language > 8) {
    IDB_FATAL("wrong parameter");
    // Should the fatal call return, 0 keeps the index into the text tables in range.
    return 0;
  }
  return language;
}

void PaintWithAnswers(const UIR_MSG_BOX_RES* pRes, const UIR_MSG_BOX_VAR* pVar,
                      std::uint32_t language) {
  GDR_SetPenColor(55);
  // Starts at y 24 because PaintAnswers draws rows 0..23.
  GDI_DrawFilledRectangle(0, 24, kWidth - 1, static_cast<std::int16_t>(pVar->WndHeight - 1));
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(55);
  GDR_SetPenColor(53);
  GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  // LayOut marks a missing title by width 0. y grows upward, so the line at TitleY1 - 2 runs under
  // the title.
  if (pVar->TitleWidth > 0) {
    const auto x2 = static_cast<std::int16_t>(pVar->TitleX + pVar->TitleWidth - 1);
    GDI_DrawTextInArea(pVar->TitleX, pVar->TitleY1, x2, pVar->TitleY2, pRes->Title[language]);
    GDI_DrawLine(pVar->TitleX, static_cast<std::int16_t>(pVar->TitleY1 - 2), x2,
                 static_cast<std::int16_t>(pVar->TitleY1 - 2));
  }
  GDI_DrawText(10, pVar->TextY, pVar->pText);
}

// The answer fields, always in the default font.
void PaintAnswers(const UIR_MSG_BOX_RES* pRes) {
  GDR_SetPenColor(55);
  GDI_DrawFilledRectangle(0, 0, kWidth - 1, 22);
  GDR_SetPenColor(59);
  for (const std::int16_t x : kDotX) {
    for (const std::int16_t y : kDotY) GDI_DrawPixel(x, y);
  }
  GDR_SetHJustification(GDR_HJUSTIFICATION_CENTERED);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  GDR_SetTextColor(53);
  if (!IsEmpty(pRes->LeftLabel)) {
    GDR_SetPenColor(54);
    GDR_SetBackgroundColor(54);
    GDI_DrawFilledRectangle(0, 0, 125, 21);
    GDI_DrawTextInArea(0, 0, 125, 21, pRes->LeftLabel);
  }
  if (!IsEmpty(pRes->RightLabel)) {
    // Needs no fill of its own: the strip was filled with 55 above.
    GDR_SetBackgroundColor(55);
    GDI_DrawTextInArea(194, 0, 319, 21, pRes->RightLabel);
  }
  // The order matters: the next two lines cover 65..125 of this one, so color 56 remains at
  // 126..193, between the fields.
  GDR_SetPenColor(56);
  GDI_DrawLine(65, 23, 193, 23);
  GDR_SetPenColor(55);
  GDI_DrawLine(0, 23, 125, 23);
  GDI_DrawLine(194, 23, 319, 23);
}

void uimo_MsgBoxPaint(std::uint16_t hObj, std::uint16_t) {
  const auto [pRes, pVar] = MsgBoxOf(hObj);
  std::uint32_t language = ISC_GetLanguage();
  if (language > 8) {
    IDB_FATAL("FALSE");
    language = 0;
  }
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  const TXT_FONT* pPrevious = GDR_SelectFont(UIM_GetLanguageFont(language));
  if (HasAnswers(pRes)) {
    PaintWithAnswers(pRes, pVar, language);
    // Restored before the answers are drawn, or their labels would come out in the language's
    // font.
    GDR_RestoreFont(pPrevious);
    PaintAnswers(pRes);
    return;
  }
  GDR_SetPenColor(55);
  GDI_DrawFilledRectangle(0, 0, kWidth - 1, static_cast<std::int16_t>(pVar->WndHeight - 1));
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(55);
  GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
  GDR_SetVJustification(GDR_VJUSTIFICATION_CENTERED);
  // The note is one line high: leading empty lines would push its text
  // below the box.
  GDI_DrawTextInArea(10, 0, 309, static_cast<std::int16_t>(pVar->WndHeight - 1),
                     UIM_SkipLeadingBreaks(pRes->Text[language], language));
  GDR_RestoreFont(pPrevious);
}

// Stacks text and title upward from kTextBase; pText must be filled before, as its lines are
// counted. With h = 14 and two lines, TextTop is 30 + 28 = 58, the first line is drawn at 46, the
// title takes 64..78 and the window is 83 high. A pair language adds 2 pixels between lines, and
// without a title the height is 58 + 5 = 63.
void LayOut(const UIR_MSG_BOX_RES* pRes, UIR_MSG_BOX_VAR* pVar, std::uint32_t language) {
  const TXT_FONT* pFont = UIM_GetLanguageFont(language);
  const std::int16_t h = TXT_GetFontHeight(pFont);
  const int lines = UIM_CountLanguageLines(pVar->pText, language);
  const int extra = UIM_IsPairLanguage(language) ? 2 * (lines - 1) : 0;
  pVar->TextBase = kTextBase;
  pVar->TextTop = static_cast<std::int16_t>(kTextBase + lines * h + extra);
  pVar->TextY = static_cast<std::int16_t>(pVar->TextTop - h + 2);
  const char* pTitle = pRes->Title[language];
  if (HasTitle(pTitle, language)) {
    pVar->TitleWidth = static_cast<std::int16_t>(TXT_GetStringWidth(pTitle, pFont));
    pVar->TitleY1 = static_cast<std::int16_t>(pVar->TextTop + 6);
    pVar->TitleY2 = static_cast<std::int16_t>(pVar->TitleY1 + h);
    pVar->TitleX = static_cast<std::int16_t>((kWidth - pVar->TitleWidth) / 2);
  } else {
    pVar->TitleWidth = 0;
    pVar->TitleX = 0;
    pVar->TitleY1 = pVar->TextTop;
    pVar->TitleY2 = pVar->TextTop;
  }
  pVar->WndHeight = static_cast<std::int16_t>(pVar->TitleY2 + 5);
}

}  // namespace

// The order is fixed by what each step needs: the text gives the layout, and the layout gives the
// height of the window.
void UIMO_MsgBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = MsgBoxOf(hObj);
  const std::uint32_t language = LanguageAtOpen();
  if (HasAnswers(pRes)) {
    const char* pText = pRes->Text[language];
    if (pRes->psfFormatText != nullptr) {
      const std::size_t length =
          pRes->psfFormatText(pVar->pText, sizeof pVar->pText, pText, language);
      IDB_ASSERT_MSG(length < UIR_MB_TEXT_LENGT_MAX, "strlen(pVar->pText) < UIR_MB_TEXT_LENGT_MAX");
    } else {
      UIM_CopyLanguageText(pVar->pText, sizeof pVar->pText, pText, language);
    }
    LayOut(pRes, pVar, language);
  } else {
    // The buffer stays unused for a note; the paint function takes the text from the resource.
    pVar->pText[0] = '\0';
    pVar->WndHeight = kNoteHeight;
  }
  pVar->hWindow = WIM_CreateWindow(0, 0, kWidth, pVar->WndHeight, pRes->Layer, pRes->Priority, 1,
                                   nullptr, uimo_MsgBoxPaint, hObj, 0);
  // Reset before the early return below, so that a box without an action holds no timer or report
  // left from an earlier opening.
  pVar->ActionReadyReport = ISM_NO_REPORT;
  pVar->TimerReport = ISM_NO_REPORT;
  pVar->hTimer = ISM_NO_TIMER;
  pVar->ActionReadyNotified = 0;
  pVar->TimerNotified = 0;
  if (pRes->psfActionReady == nullptr) return;
  IDB_ASSERT_MSG(pRes->psfGetActionReadyReport != nullptr, "pRes->psfGetActionReadyReport != NULL");
  pVar->ActionReadyReport = pRes->psfGetActionReadyReport();
  // The report comes first because the timer is created with it.
  pVar->TimerReport = ISM_AllocateReport();
  pVar->hTimer = ISM_AllocateTimer(kMinimumSteps, pVar->TimerReport);
  ISM_StartTimer(pVar->hTimer);
  // An action that completed in the round that opens the box counts as
  // reported: its report would not come again.
  if (UIM_IsReportNotified(pVar->ActionReadyReport)) pVar->ActionReadyNotified = 1;
  UIM_RequestReport(pVar->ActionReadyReport);
  UIM_RequestReport(pVar->TimerReport);
}

// Frees what Open allocated, the timer before the report it signals. ActionReadyReport came from a
// callback and is not freed here.
void UIMO_MsgBoxClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = MsgBoxOf(hObj);
  if (pRes->psfActionReady != nullptr) {
    if (pVar->hTimer != ISM_NO_TIMER) ISM_FreeTimer(pVar->hTimer);
    if (pVar->TimerReport != ISM_NO_REPORT) ISM_FreeReport(pVar->TimerReport);
    pVar->hTimer = ISM_NO_TIMER;
    pVar->TimerReport = ISM_NO_REPORT;
  }
  WIM_DestroyWindow(pVar->hWindow);
  pVar->hWindow = WIM_NO_WINDOW;
}

void UIMO_MsgBoxUpdate(UIR_HANDLE hObj) { WIM_InvalidateWindow(MsgBoxOf(hObj).pVar->hWindow); }

// The two reports may arrive in different rounds, so each is kept in a flag. If the action is done
// after 0.3 s, the first call sets one flag and requests again, and the timer's report then leads
// to the callback.
void UIMO_MsgBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) {
  const auto [pRes, pVar] = MsgBoxOf(hObj);
  if (pRes->psfActionReady == nullptr) return;
  if (pVar->ActionReadyNotified && pVar->TimerNotified) return;  // called back already
  if (UIM_IsReportNotified(pVar->ActionReadyReport)) pVar->ActionReadyNotified = 1;
  if (UIM_IsReportNotified(pVar->TimerReport)) pVar->TimerNotified = 1;
  if (pVar->ActionReadyNotified && pVar->TimerNotified) {
    // Nothing touches the box after the callback, and the flags, both set now, keep a later Notify
    // from calling it again.
    pRes->psfActionReady(pVar);
    return;
  }
  UIM_RequestReport(pVar->ActionReadyReport);
  UIM_RequestReport(pVar->TimerReport);
}

// The box gives no key a meaning of its own, even with answer fields; without a handler keys have
// no effect.
void UIMO_MsgBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const UIR_MSG_BOX_RES* pRes = MsgBoxOf(hObj).pRes;
  if (pRes->psfHandleKey != nullptr) pRes->psfHandleKey(key);
}
