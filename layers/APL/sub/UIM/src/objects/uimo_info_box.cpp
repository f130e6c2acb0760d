// uimo_info_box.cpp - the info box (kind UIR_INFO_BOX): a full-screen page
// that drives its children, makes display layer 5 opaque while it is shown
// and, when asked to, draws the title line with the live date and time.
// The clock runs on an application timer that the box sets, on each of
// its reports, to the steps until the clock's next second, its steps kept
// to the clock's: the line shows each second as it starts (a step late at
// most while another application timer runs, whose steps it shares).
#include <algorithm>
#include <cstring>
#include <span>

#include "dis.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "isc.h"
#include "lib_time.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "wim.h"

namespace {

constexpr std::uint8_t kTextColor = 53;
constexpr std::uint8_t kFillColor = 56;
// Each tick is a notification round, and the notification task waits for
// each round's frame. A tick every step would keep it from ever being idle
// while the window takes frames at its own pace; a fixed tick a second
// shows the seconds late and skips some, as the restart after each round
// adds to the period. A tick timed to the next second does neither.
constexpr std::uint32_t kClockStepMs = 200;

// Steps of the application timer, kept to the clock, until the clock's next
// second (at least one).
std::uint16_t StepsToNextSecond() {
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  const std::uint32_t toNextMs = 1000u - std::min<std::uint32_t>(now.milliseconds, 999u);
  const std::uint32_t steps = (toNextMs + kClockStepMs - 1) / kClockStepMs;
  return static_cast<std::uint16_t>(std::max<std::uint32_t>(1, steps));
}

// The timer for the next second (the application timers keep the period
// they were allocated with, so a new one takes the freed one's place).
void StartClock(UIR_INFO_BOX_VAR* pVar) {
  if (pVar->hTimer != ISM_NO_TIMER) ISM_FreeTimer(pVar->hTimer);
  pVar->hTimer = ISM_AllocateTimer(StepsToNextSecond(), pVar->Report);
  ISM_StartTimerOnClockStep(pVar->hTimer);
}

struct InfoBox {
  const UIR_INFO_BOX_RES* pRes;
  UIR_INFO_BOX_VAR* pVar;
};

InfoBox InfoBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_INFO_BOX, "UIR_GetObjectType(hObj) == UIR_INFO_BOX");
  return {UIR_GetRes<UIR_INFO_BOX_RES>(hObj), UIR_GetVar<UIR_INFO_BOX_VAR>(hObj)};
}

void BeginPaint() {
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  GDR_SetTextColor(kTextColor);
  GDR_SetBackgroundColor(kFillColor);
  GDR_SetPenColor(kFillColor);
}

// The date or the time: the line's window filled, the text at its top.
void PaintClockText(const char* pText, std::int16_t width, GDR_HJUSTIFICATION justification) {
  BeginPaint();
  GDI_DrawFilledRectangle(0, 0, static_cast<std::int16_t>(width - 1), 11);
  GDR_SetJustification(GDR_VJUSTIFICATION_TOP, justification);
  GDI_DrawTextInArea(0, 0, static_cast<std::int16_t>(width - 1), 11, pText);
}

void uimo_InfoBoxPaintDate(std::uint16_t, std::uint16_t) {
  char date[ISC_DATE_TEXT_SIZE];
  ISC_GetDateText(date);
  IDB_ASSERT_MSG(std::strlen(date) < ISC_DATE_TEXT_SIZE, "strlen(Date) < DATE_STRING_LENGTH");
  PaintClockText(date, 72, GDR_HJUSTIFICATION_LEFT);
}

void uimo_InfoBoxPaintTitle(std::uint16_t hObj, std::uint16_t) {
  BeginPaint();
  GDR_SetJustification(GDR_VJUSTIFICATION_TOP, GDR_HJUSTIFICATION_CENTERED);
  GDI_DrawTextInArea(0, 0, 175, 11, InfoBoxOf(hObj).pRes->Title);
}

void uimo_InfoBoxPaintTime(std::uint16_t, std::uint16_t) {
  char time[ISC_TIME_TEXT_SIZE];
  ISC_GetTimeText(time);
  IDB_ASSERT_MSG(std::strlen(time) < ISC_TIME_TEXT_SIZE, "strlen(Time) < TIME_STRING_LENGTH");
  PaintClockText(time, 70, GDR_HJUSTIFICATION_RIGHT);
}

void uimo_InfoBoxPaintRule(std::uint16_t, std::uint16_t) {
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(kTextColor);
  GDI_DrawLine(0, 0, 315, 0);
}

std::span<const UIR_HANDLE> Childs(const UIR_INFO_BOX_RES* pRes) {
  return {pRes->phChild, pRes->NrOfChilds};
}

std::uint16_t TitleWindow(UIR_HANDLE hObj, std::int16_t x, std::int16_t y, std::int16_t width,
                          std::int16_t height, WIM_WINDOW_FN paint) {
  const UIR_INFO_BOX_RES* pRes = InfoBoxOf(hObj).pRes;
  return WIM_CreateWindow(x, y, width, height, pRes->Layer, pRes->Priority, 1, nullptr, paint, hObj, 0);
}

}  // namespace

void UIMO_InfoBoxOpen(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = InfoBoxOf(hObj);
  uim_SetPageLayerMode(DIS_BACKGROUND);
  for (const UIR_HANDLE h : Childs(pRes)) UIM_OpenObject(h);
  if (!pRes->ShowTitleLine) return;
  pVar->hDateWindow = TitleWindow(hObj, 2, 228, 72, 12, uimo_InfoBoxPaintDate);
  pVar->hTitleWindow = TitleWindow(hObj, 72, 228, 176, 12, uimo_InfoBoxPaintTitle);
  pVar->hTimeWindow = TitleWindow(hObj, 248, 228, 70, 12, uimo_InfoBoxPaintTime);
  pVar->hRuleWindow = TitleWindow(hObj, 2, 227, 316, 1, uimo_InfoBoxPaintRule);
  pVar->Report = ISM_AllocateReport();
  pVar->hTimer = ISM_NO_TIMER;
  StartClock(pVar);
  UIM_RequestReport(pVar->Report);
}

void UIMO_InfoBoxClose(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = InfoBoxOf(hObj);
  if (pRes->ShowTitleLine) {
    ISM_FreeTimer(pVar->hTimer);
    ISM_FreeReport(pVar->Report);
    WIM_DestroyWindow(pVar->hDateWindow);
    WIM_DestroyWindow(pVar->hTitleWindow);
    WIM_DestroyWindow(pVar->hTimeWindow);
    WIM_DestroyWindow(pVar->hRuleWindow);
    pVar->hTimer = ISM_NO_TIMER;
    pVar->Report = ISM_NO_REPORT;
  }
  uim_SetPageLayerMode(DIS_TRANSPARENT);
  for (const UIR_HANDLE h : Childs(pRes)) UIM_CloseObject(h);
}

void UIMO_InfoBoxUpdate(UIR_HANDLE hObj) {
  const auto [pRes, pVar] = InfoBoxOf(hObj);
  if (pRes->ShowTitleLine) {
    WIM_InvalidateWindow(pVar->hDateWindow);
    WIM_InvalidateWindow(pVar->hTitleWindow);
    WIM_InvalidateWindow(pVar->hTimeWindow);
    WIM_InvalidateWindow(pVar->hRuleWindow);
  }
  for (const UIR_HANDLE h : Childs(pRes)) UIM_UpdateObject(h);
}

void UIMO_InfoBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET set) {
  const auto [pRes, pVar] = InfoBoxOf(hObj);
  if (pRes->ShowTitleLine) {
    if (UIM_IsReportNotified(pVar->Report)) {
      WIM_InvalidateWindow(pVar->hDateWindow);
      WIM_InvalidateWindow(pVar->hTimeWindow);
      StartClock(pVar);
    }
    UIM_RequestReport(pVar->Report);
  }
  for (const UIR_HANDLE h : Childs(pRes)) UIM_NotifyObject(h, set);
}

void UIMO_InfoBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  for (const UIR_HANDLE h : Childs(InfoBoxOf(hObj).pRes)) UIM_HandleObjectKey(h, key);
}
