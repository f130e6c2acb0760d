// cti_clock.cpp - the calendar time and the elapsed time.
//
// Both run on the kernel's time-of-day ticks, widened here to 64 bits so
// that neither jumps back when the 32-bit count wraps (after about 994
// days). The calendar time is a base plus the ticks and holds at the last
// second its 32-bit seconds since 1995 reach (2131-02-07 06:28:15). The
// elapsed time counts the ticks since the clock started; setting the
// calendar does not move it, so deadlines taken before a set stay where
// they were. The elapsed time is read under the semaphore "Clock" so that a
// concurrent set cannot tear it.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "cti.h"
#include "cti_local.h"
#include "idb.h"
#include "krn.h"
#include "sys_upcalls.h"

namespace {

constexpr std::int64_t kMsPerTick = 1000 / KRN_TICKS_PER_SECOND;
// The calendar's last millisecond.
constexpr std::int64_t kLastCalendarMs = std::int64_t{UINT32_MAX} * 1000 + 999;

// Calendar milliseconds at widened tick 0, and the widened ticks at the
// clock's start.
std::int64_t sCalendarBaseMs = 0;
std::uint64_t sStartTicks = 0;
// The widened ticks and the kernel's count they were last taken from.
std::uint64_t sTicks = 0;
UNSIGNED sLastTicks = 0;
KRN_SEMAPHORE sClockSemaphore{};
bool sClockSemaphoreCreated = false;

// A start time fixed by host code instead of the host's local time.
LIB_DATE_TIME sStartDate{};
bool sStartDateSet = false;

// The semaphore is taken only by a task once the kernel runs: a HISR, a
// timer routine and the start-up context must not wait, and they run while
// no task is between its obtain and release.
class cti_ClockLock {
 public:
  cti_ClockLock()
      : mTaken(sClockSemaphoreCreated && KRN_Initialize_State == KRN_END_INITIALIZE &&
               KRN_CurrentTask() != nullptr) {
    if (mTaken) {
      const STATUS status = KRN_ObtainSemaphore(&sClockSemaphore, KRN_SUSPEND);
      IDB_ASSERT(status == (STATUS)KRN_SUCCESS);
    }
  }
  ~cti_ClockLock() {
    if (mTaken) {
      KRN_ReleaseSemaphore(&sClockSemaphore);
    }
  }
  cti_ClockLock(const cti_ClockLock&) = delete;
  cti_ClockLock& operator=(const cti_ClockLock&) = delete;

 private:
  bool mTaken;
};

// The kernel's time-of-day ticks in 64 bits: each reading adds the steps
// since the last one (modulo 2^32). Only one firmware thread runs at a
// time, but a task may be pre-empted between its reading and the next one:
// a reading older than the last counts back from it and changes nothing.
std::uint64_t cti_Ticks() {
  const UNSIGNED raw = KRN_RetrieveTimeOfDayTicks();
  const auto step = static_cast<std::int32_t>(raw - sLastTicks);
  if (step < 0) return sTicks - static_cast<std::uint32_t>(-static_cast<std::int64_t>(step));
  sTicks += static_cast<std::uint32_t>(step);
  sLastTicks = raw;
  return sTicks;
}

std::int64_t cti_TicksMs(std::uint64_t ticks) {
  return static_cast<std::int64_t>(ticks) * kMsPerTick;
}

std::int64_t cti_Ms(LIB_TIME t) {
  return static_cast<std::int64_t>(t.seconds) * 1000 + t.milliseconds;
}

// A non-negative time of at most the calendar's last millisecond.
LIB_TIME cti_Time(std::int64_t ms) {
  const std::int64_t held = std::clamp<std::int64_t>(ms, 0, kLastCalendarMs);
  return LIB_TIME{static_cast<std::uint32_t>(held / 1000), static_cast<std::uint16_t>(held % 1000),
                  0};
}

LIB_DATE_TIME cti_HostLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LIB_HostDateTime(local);
}

}  // namespace

void cti_InitClock() {
  sCalendarBaseMs = 0;
  sStartTicks = 0;
  sTicks = 0;
  sLastTicks = 0;
}

void cti_StartClock() {
  const STATUS status = KRN_CreateSemaphore(&sClockSemaphore, "Clock", 1, KRN_FIFO);
  IDB_ASSERT(status == (STATUS)KRN_SUCCESS);
  sClockSemaphoreCreated = true;
  // The kernel's count as it stands is the start: the elapsed time starts
  // at zero, and the calendar at the start time.
  sLastTicks = KRN_RetrieveTimeOfDayTicks();
  sTicks = sLastTicks;
  sStartTicks = sTicks;
  const LIB_DATE_TIME start = sStartDateSet ? sStartDate : cti_HostLocalTime();
  LIB_TIME base{};
  if (LIB_DateToTime(__FILE__, __LINE__, &start, &base) == 0) {
    sCalendarBaseMs = cti_Ms(base) - cti_TicksMs(sTicks);
  }
}

void CTI_SetStartTime(const LIB_DATE_TIME* pDate) {
  sStartDate = *pDate;
  sStartDateSet = true;
}

void CTI_GetTime(LIB_TIME* pTime) { *pTime = cti_Time(sCalendarBaseMs + cti_TicksMs(cti_Ticks())); }

void CTI_GetElapsedTime(LIB_TIME* pTime) {
  cti_ClockLock lock;
  *pTime = cti_Time(cti_TicksMs(cti_Ticks() - sStartTicks));
}

bool CTI_IsTimeReached(LIB_TIME deadline) {
  LIB_TIME elapsed{};
  CTI_GetElapsedTime(&elapsed);
  return LIB_TimeCompare(elapsed, deadline) >= 0;
}

void CTI_SetTime(LIB_TIME time) {
  cti_ClockLock lock;
  sCalendarBaseMs = cti_Ms(time) - cti_TicksMs(cti_Ticks());
}
