// mss_buzzer.cpp - the buzzer: on at once, off when the one-shot timer
// "BUZZER" expires.
#include <algorithm>

#include "drv_misc.h"
#include "idb.h"
#include "krn.h"
#include "mss.h"

namespace {

// The board driver's buzzer setting: on with its tone, and off.
constexpr std::uint32_t kBuzzerTone = 4;
constexpr std::uint32_t kBuzzerOff = 0;

KRN_TIMER sBuzzerTimer{};

// ms x 50 / 1000 ticks, at least one; wide enough that no length wraps.
UNSIGNED mss_BeepTicks(std::uint32_t ms) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(ms) * 50 / 1000;
  return static_cast<UNSIGNED>(std::clamp<std::uint64_t>(ticks, 1, 0xFFFFFFFEu));
}

}  // namespace

void MSS_InitBuzzer() {
  const STATUS status =
      KRN_CreateTimer(&sBuzzerTimer, "BUZZER", MSS_BuzzerOff, 0, 1, 0, KRN_DISABLE_TIMER);
  IDB_ASSERT_MSG(status == OK, "status == OK");
}

void MSS_Beep(std::uint32_t ms) {
  STATUS status = KRN_ControlTimer(&sBuzzerTimer, KRN_DISABLE_TIMER);
  IDB_ASSERT_MSG(status == OK, "status == OK");
  DRV_SetBuzzer(kBuzzerTone);
  status = KRN_ResetTimer(&sBuzzerTimer, MSS_BuzzerOff, mss_BeepTicks(ms), 0, KRN_ENABLE_TIMER);
  IDB_ASSERT_MSG(status == OK, "status == OK");
}

void MSS_BuzzerOff(UNSIGNED) { DRV_SetBuzzer(kBuzzerOff); }
