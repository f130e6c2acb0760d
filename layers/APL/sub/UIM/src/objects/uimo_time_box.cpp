// uimo_time_box.cpp - the time box (kind UIR_TIME_BOX): "hh:mm" above the
// right half of the soft-key bar. The knob and the cursor keys step the
// selected field through the screen's callbacks; digits type the time from
// left to right. Only one time box is open at a time, so its edit state
// and text are module statics.
#include <array>
#include <cstdio>

#include "idb.h"
#include "ios_kbd.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uimo_clock_local.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 6;
// States: 0 hours field, 1 minutes field, 2 to 5 the cursor at the digit
// positions 0, 1, 3, 4, 6 Done.
constexpr std::uint8_t kHours = 0;
constexpr std::uint8_t kMinutes = 1;
constexpr std::uint8_t kFirstCursor = 2;
constexpr std::uint8_t kDone = 6;
constexpr std::array<std::uint8_t, 4> kDigitPositions = {0, 1, 3, 4};
constexpr std::size_t kMinutesCursor = 2;  // the cursor index of position 3

// Written under "ISM_Sema".
int sNrOfInstances = 0;
std::uint8_t sState = kHours;
std::array<char, BUF_SIZE> sBuf{};

struct TimeBox {
  const UIR_TIME_BOX_RES* pRes;
  UIR_TIME_BOX_VAR* pVar;
};

TimeBox TimeBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TIME_BOX, "UIR_GetObjectType(hObj) == UIR_TIME_BOX");
  return {UIR_GetRes<UIR_TIME_BOX_RES>(hObj), UIR_GetVar<UIR_TIME_BOX_VAR>(hObj)};
}

void WriteBuffer(const UIR_TIME_BOX_VAR* pVar) {
  std::snprintf(sBuf.data(), BUF_SIZE, "%02d:%02d", pVar->Hour % 100, pVar->Minute % 100);
}

void ReadValue(const TimeBox& box) {
  box.pVar->Hour = box.pRes->psfGetHour();
  box.pVar->Minute = box.pRes->psfGetMinute();
  WriteBuffer(box.pVar);
}

void uimo_TimeBoxPaintLabel(std::uint16_t hObj, std::uint16_t) {
  UIM_PaintEntryField(TimeBoxOf(hObj).pRes->Label);
}

void uimo_TimeBoxPaintValue(std::uint16_t, std::uint16_t) {
  std::uint32_t highlight = 0;
  if (sState == kHours) highlight = 0b00011;
  if (sState == kMinutes) highlight = 0b11000;
  if (sState >= kFirstCursor && sState < kDone) highlight = 1u << kDigitPositions[sState - kFirstCursor];
  uimo_ClockPaintValue(sBuf.data(), BUF_SIZE - 1, highlight);
}

// Typing from the cursor index.
void CursorKey(const TimeBox& box, std::size_t cursor, std::uint8_t key) {
  sState = uimo_ClockType(sBuf, kDigitPositions, cursor, key, sState, kFirstCursor, kDone,
                          box.pVar->hTimer);
}

bool IsDigit(std::uint8_t key) { return key >= KEY_0 && key <= KEY_9; }

// The state step of one key.
void Step(const TimeBox& box, std::uint8_t key) {
  const auto [pRes, pVar] = box;
  switch (sState) {
    case kHours:
      if (key == KEY_ENTER) {
        UIM_KeepEntryObject();
        sState = kMinutes;
      } else if (IsDigit(key)) {
        CursorKey(box, 0, key);
      } else if (pRes->psfChangeHour != nullptr) {
        pVar->Hour = pRes->psfChangeHour(key, pVar->Hour);
        WriteBuffer(pVar);
      }
      break;
    case kMinutes:
      if (key == KEY_ENTER) {
        sState = kDone;
      } else if (IsDigit(key)) {
        CursorKey(box, kMinutesCursor, key);
      } else if (pRes->psfChangeMinute != nullptr) {
        pVar->Minute = pRes->psfChangeMinute(key, pVar->Minute);
        WriteBuffer(pVar);
      }
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      CursorKey(box, sState - kFirstCursor, key);
      break;
    case kDone:
      break;
    default:
      IDB_FATAL("unknown state");
  }
}

}  // namespace

void UIMO_TimeBoxOpen(UIR_HANDLE hObj) {
  const TimeBox box = TimeBoxOf(hObj);
  const auto [pRes, pVar] = box;
  IDB_ASSERT_MSG(sNrOfInstances++ == 0, "NrOfInstances++ == 0");
  IDB_ASSERT_MSG(pRes->psfGetHour != nullptr, "pRes->psfGetHour != NULL");
  IDB_ASSERT_MSG(pRes->psfGetMinute != nullptr, "pRes->psfGetMinute != NULL");
  IDB_ASSERT_MSG(pRes->psfSetTime != nullptr, "pRes->psfSetTime != NULL");
  ReadValue(box);
  sState = kHours;
  uimo_ClockOpen(hObj, pVar, pRes->Layer, pRes->Priority, pRes->Label, uimo_TimeBoxPaintLabel,
                 uimo_TimeBoxPaintValue);
}

void UIMO_TimeBoxClose(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(--sNrOfInstances == 0, "--NrOfInstances == 0");
  uimo_ClockClose(TimeBoxOf(hObj).pVar);
}

void UIMO_TimeBoxUpdate(UIR_HANDLE hObj) { uimo_ClockUpdate(TimeBoxOf(hObj).pVar); }

void UIMO_TimeBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { uimo_ClockNotify(TimeBoxOf(hObj).pVar); }

void UIMO_TimeBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const TimeBox box = TimeBoxOf(hObj);
  uimo_ClockHandleKey(
      box.pVar, key, &sState, kDone, [&box](std::uint8_t k) { Step(box, k); },
      [&box] {
        box.pRes->psfSetTime(static_cast<std::uint8_t>(uimo_ClockNumberAt(&sBuf[0])),
                             static_cast<std::uint8_t>(uimo_ClockNumberAt(&sBuf[3])));
        ReadValue(box);
      });
}

void uimo_TimeBoxInit() { sNrOfInstances = 0; }
