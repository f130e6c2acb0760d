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
