// uimo_date_box.cpp - the date box (kind UIR_DATE_BOX), the time box's twin:
// "dd/mm/yyyy" or "mm/dd/yyyy" by the date format read at open. The fields
// are visited first field, second field, year; typing runs through the
// digit positions from left to right whatever field it started in. Only
// one date box is open at a time, so its edit state, text and date format
// are module statics.
#include <array>
#include <cstdio>

#include "idb.h"
#include "ios_kbd.h"
#include "isc.h"
#include "uim_entry.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uimo_clock_local.h"
#include "wim.h"

namespace {

constexpr std::size_t BUF_SIZE = 11;
// States: 0 year, 1 month, 2 day field; 3 to 10 the cursor at the digit
// positions 0, 1, 3, 4, 6, 7, 8, 9; 11 Done.
constexpr std::uint8_t kYear = 0;
constexpr std::uint8_t kMonth = 1;
constexpr std::uint8_t kDay = 2;
constexpr std::uint8_t kFirstCursor = 3;
constexpr std::uint8_t kDone = 11;
constexpr std::array<std::uint8_t, 8> kDigitPositions = {0, 1, 3, 4, 6, 7, 8, 9};
// Cursor indexes of the fields' first digits.
constexpr std::size_t kFirstFieldCursor = 0;   // position 0
constexpr std::size_t kSecondFieldCursor = 2;  // position 3
constexpr std::size_t kYearCursor = 4;         // position 6
constexpr std::uint32_t kMonthFirst = 1;       // date format 1: "mm/dd/yyyy"

// Written under "ISM_Sema".
int sNrOfInstances = 0;
std::uint8_t sState = kDay;
std::uint32_t sDateFormat = 0;
std::array<char, BUF_SIZE> sBuf{};

struct DateBox {
  const UIR_DATE_BOX_RES* pRes;
  UIR_DATE_BOX_VAR* pVar;
};

DateBox DateBoxOf(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DATE_BOX, "UIR_GetObjectType(hObj) == UIR_DATE_BOX");
  return {UIR_GetRes<UIR_DATE_BOX_RES>(hObj), UIR_GetVar<UIR_DATE_BOX_VAR>(hObj)};
}

bool MonthFirst() { return sDateFormat == kMonthFirst; }

void WriteBuffer(const UIR_DATE_BOX_VAR* pVar) {
  const int first = MonthFirst() ? pVar->Month : pVar->Day;
  const int second = MonthFirst() ? pVar->Day : pVar->Month;
  std::snprintf(sBuf.data(), BUF_SIZE, "%02d/%02d/%04d", first % 100, second % 100,
                pVar->Year % 10000);
}

void ReadValue(const DateBox& box) {
  box.pVar->Year = box.pRes->psfGetYear();
  box.pVar->Month = box.pRes->psfGetMonth();
  box.pVar->Day = box.pRes->psfGetDay();
  WriteBuffer(box.pVar);
}

void uimo_DateBoxPaintLabel(std::uint16_t hObj, std::uint16_t) {
  UIM_PaintEntryField(DateBoxOf(hObj).pRes->Label);
}

void uimo_DateBoxPaintValue(std::uint16_t, std::uint16_t) {
  constexpr std::uint32_t kFirstField = 0b0000000011;
  constexpr std::uint32_t kSecondField = 0b0000011000;
  std::uint32_t highlight = 0;
  if (sState == kYear) highlight = 0b1111000000;
  if (sState == kMonth) highlight = MonthFirst() ? kFirstField : kSecondField;
  if (sState == kDay) highlight = MonthFirst() ? kSecondField : kFirstField;
  if (sState >= kFirstCursor && sState < kDone) highlight = 1u << kDigitPositions[sState - kFirstCursor];
  uimo_ClockPaintValue(sBuf.data(), BUF_SIZE - 1, highlight);
}

void CursorKey(const DateBox& box, std::size_t cursor, std::uint8_t key) {
  sState = uimo_ClockType(sBuf, kDigitPositions, cursor, key, sState, kFirstCursor, kDone,
                          box.pVar->hTimer);
}

bool IsDigit(std::uint8_t key) { return key >= KEY_0 && key <= KEY_9; }

// The state step of one key.
void Step(const DateBox& box, std::uint8_t key) {
  const auto [pRes, pVar] = box;
  switch (sState) {
    case kYear:
      if (key == KEY_ENTER) {
        sState = kDone;
      } else if (IsDigit(key)) {
        CursorKey(box, kYearCursor, key);
      } else if (pRes->psfChangeYear != nullptr) {
        pVar->Year = pRes->psfChangeYear(key, pVar->Year);
        WriteBuffer(pVar);
      }
      break;
    case kMonth:
      if (key == KEY_ENTER) {
        UIM_KeepEntryObject();
        sState = MonthFirst() ? kDay : kYear;
      } else if (IsDigit(key)) {
        CursorKey(box, MonthFirst() ? kFirstFieldCursor : kSecondFieldCursor, key);
      } else if (pRes->psfChangeMonth != nullptr) {
        pVar->Month = pRes->psfChangeMonth(key, pVar->Month);
        WriteBuffer(pVar);
      }
      break;
    case kDay:
      if (key == KEY_ENTER) {
        UIM_KeepEntryObject();
        sState = MonthFirst() ? kYear : kMonth;
      } else if (IsDigit(key)) {
        CursorKey(box, MonthFirst() ? kSecondFieldCursor : kFirstFieldCursor, key);
      } else if (pRes->psfChangeDay != nullptr) {
        pVar->Day = pRes->psfChangeDay(key, pVar->Day);
        WriteBuffer(pVar);
      }
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      CursorKey(box, sState - kFirstCursor, key);
      break;
    case kDone:
      break;
    default:
      IDB_FATAL("unknown state");
  }
}

}  // namespace

void UIMO_DateBoxOpen(UIR_HANDLE hObj) {
  const DateBox box = DateBoxOf(hObj);
  const auto [pRes, pVar] = box;
  IDB_ASSERT_MSG(sNrOfInstances++ == 0, "NrOfInstances++ == 0");
  IDB_ASSERT_MSG(pRes->psfGetYear != nullptr, "pRes->psfGetYear != NULL");
  IDB_ASSERT_MSG(pRes->psfGetMonth != nullptr, "pRes->psfGetMonth != NULL");
  IDB_ASSERT_MSG(pRes->psfGetDay != nullptr, "pRes->psfGetDay != NULL");
  IDB_ASSERT_MSG(pRes->psfSetDate != nullptr, "pRes->psfSetDate != NULL");
  sDateFormat = ISC_GetDateFormat();
  ReadValue(box);
  // The field written first.
  sState = MonthFirst() ? kMonth : kDay;
  uimo_ClockOpen(hObj, pVar, pRes->Layer, pRes->Priority, pRes->Label, uimo_DateBoxPaintLabel,
                 uimo_DateBoxPaintValue);
}

void UIMO_DateBoxClose(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(--sNrOfInstances == 0, "--NrOfInstances == 0");
  uimo_ClockClose(DateBoxOf(hObj).pVar);
}

void UIMO_DateBoxUpdate(UIR_HANDLE hObj) { uimo_ClockUpdate(DateBoxOf(hObj).pVar); }

void UIMO_DateBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { uimo_ClockNotify(DateBoxOf(hObj).pVar); }

void UIMO_DateBoxHandleKey(UIR_HANDLE hObj, std::uint8_t key) {
  const DateBox box = DateBoxOf(hObj);
  uimo_ClockHandleKey(
      box.pVar, key, &sState, kDone, [&box](std::uint8_t k) { Step(box, k); },
      [&box] {
        // The first two fields are month and day in the order of the format.
        const auto first = static_cast<std::uint8_t>(uimo_ClockNumberAt(&sBuf[0]));
        const auto second = static_cast<std::uint8_t>(uimo_ClockNumberAt(&sBuf[3]));
        box.pRes->psfSetDate(static_cast<std::uint16_t>(uimo_ClockNumberAt(&sBuf[6])),
                             MonthFirst() ? first : second, MonthFirst() ? second : first);
        ReadValue(box);
      });
}

void uimo_DateBoxInit() { sNrOfInstances = 0; }
