// uim_set_status.cpp - setter statuses as short messages (uim_set_status.h).
#include "uim_set_status.h"

#include <array>

#include "uim_setup.h"

namespace {

// Translates a setter's status into a short-message handle through one of four tables and writes
// it to the new UI setup, so the message becomes current only with the next UIM_ApplySetup. The
// public functions differ only in the table they pass to Show.
constexpr UIR_HANDLE kSpanChanged = 440;
constexpr UIR_HANDLE kCenterChanged = 441;
constexpr UIR_HANDLE kStartChanged = 442;
constexpr UIR_HANDLE kStopChanged = 443;
constexpr UIR_HANDLE kMinimumReached = 444;
constexpr UIR_HANDLE kMaximumReached = 445;
constexpr UIR_HANDLE kOutOfRange = 446;
constexpr UIR_HANDLE kNone = UIR_NULL_OBJECT;

// The message of each status 1..6; any other status shows none.
using StatusMessages = std::array<UIR_HANDLE, 6>;
// Entry i answers status i + 1, so the order of the entries is the mapping.
constexpr StatusMessages kSet = {kOutOfRange,  kOutOfRange,   kCenterChanged,
                                 kSpanChanged, kStartChanged, kStopChanged};
constexpr StatusMessages kStep = {kMinimumReached, kMaximumReached, kCenterChanged,
                                  kSpanChanged,    kStartChanged,   kStopChanged};
constexpr StatusMessages kRange = {kOutOfRange, kOutOfRange, kNone, kNone, kNone, kNone};
constexpr StatusMessages kRangeStep = {kMinimumReached, kMaximumReached, kNone,
                                       kNone,           kNone,           kNone};

void Show(const StatusMessages& messages, std::uint32_t status) {
  // Only the low half counts: 0x00010003 gives code 3 and so messages[2], which is kCenterChanged
  // in kSet but kNone in kRange.
  const std::uint32_t code = status & 0xFFFFu;
  // The lower bound keeps status 0 from indexing messages[-1].
  UIM_SetShortMessage(code >= 1 && code <= messages.size() ? messages[code - 1] : kNone);
}

}  // namespace

void UIM_ShowSetStatus(std::uint32_t status) { Show(kSet, status); }
void UIM_ShowStepStatus(std::uint32_t status) { Show(kStep, status); }
void UIM_ShowRangeStatus(std::uint32_t status) { Show(kRange, status); }
void UIM_ShowRangeStepStatus(std::uint32_t status) { Show(kRangeStep, status); }
