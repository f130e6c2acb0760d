// uims_pending.cpp - the neutral stand-ins of uims_pending.h.
#include "uims_pending.h"

namespace {
// Entry objects and short messages sit here while no page is shown.
constexpr std::int16_t kEntryPosY = 37;
}  // namespace

UIR_HANDLE UIMS_PendingNoDefaultButton() { return UIR_NULL_OBJECT; }

std::int16_t UIMS_PendingEntryPosY() { return kEntryPosY; }

std::int16_t UIMS_PendingShortMsgPosY(const UIR_SHORT_MSG_RES*) { return kEntryPosY; }

std::uint8_t UIMS_PendingIgnoreKey(std::uint8_t key) { return key; }

bool UIMS_PendingTrue() { return true; }

bool UIMS_PendingFalse() { return false; }

std::size_t UIMS_PendingEmptyText(char* pBuffer, std::size_t capacity) {
  if (capacity > 0) pBuffer[0] = '\0';
  return 0;
}

void UIMS_PendingAction() {}

ISM_REPORT_SET UIMS_PendingNoReports() { return ISM_REPORT_SET{}; }

std::uint16_t UIMS_PendingNoItems() { return 0; }

const char* UIMS_PendingItemName(std::uint16_t) { return ""; }

LIB_TIME UIMS_PendingItemTime(std::uint16_t) { return LIB_TIME{}; }

std::int16_t UIMS_PendingRowHeight(std::int16_t) { return 12; }

std::int16_t UIMS_PendingColumnWidth(std::int16_t) { return 60; }

std::uint8_t UIMS_PendingJustification(std::int16_t, std::int16_t) { return 0; }

std::size_t UIMS_PendingCellText(char* pBuffer, std::size_t capacity, std::int16_t,
                                 std::int16_t) {
  return UIMS_PendingEmptyText(pBuffer, capacity);
}

void uims_SaveClearDefaultButton() {}

void uims_DtfRegister() {}
