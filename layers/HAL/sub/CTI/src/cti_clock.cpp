// cti_clock.cpp - the calendar time and the elapsed time.
//
// The calendar time is a base plus the kernel's time-of-day ticks; the
// elapsed time is the calendar time minus a reference, read under the
// semaphore "Clock" so that a concurrent set cannot tear it.
#include <ctime>

#include "cti.h"
#include "cti_local.h"
#include "idb.h"
#include "krn.h"
#include "sys_upcalls.h"

namespace {

LIB_TIME sCalendarBase{};
LIB_TIME sReference{};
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

LIB_DATE_TIME cti_HostLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LIB_HostDateTime(local);
}

}  // namespace

void cti_InitClock() {
  sCalendarBase = LIB_TIME{};
  sReference = LIB_TIME{};
}

void cti_StartClock() {
  const STATUS status = KRN_CreateSemaphore(&sClockSemaphore, "Clock", 1, KRN_FIFO);
  IDB_ASSERT(status == (STATUS)KRN_SUCCESS);
  sClockSemaphoreCreated = true;
  const LIB_DATE_TIME start = sStartDateSet ? sStartDate : cti_HostLocalTime();
  LIB_TIME base{};
  if (LIB_DateToTime(__FILE__, __LINE__, &start, &base) == 0) {
    sCalendarBase = base;
  }
  CTI_GetTime(&sReference);
}

void CTI_SetStartTime(const LIB_DATE_TIME* pDate) {
  sStartDate = *pDate;
  sStartDateSet = true;
}

void CTI_GetTime(LIB_TIME* pTime) {
  const UNSIGNED ticks = KRN_RetrieveTimeOfDayTicks();
  const LIB_TIME sinceBase = LIB_TimeMake(
      ticks / KRN_TICKS_PER_SECOND,
      static_cast<std::uint16_t>((ticks % KRN_TICKS_PER_SECOND) * 1000u / KRN_TICKS_PER_SECOND));
  *pTime = LIB_TimeAdd(sCalendarBase, sinceBase);
}

void CTI_GetElapsedTime(LIB_TIME* pTime) {
  cti_ClockLock lock;
  LIB_TIME now{};
  CTI_GetTime(&now);
  *pTime = LIB_TimeSub(now, sReference);
}

bool CTI_IsTimeReached(LIB_TIME deadline) {
  LIB_TIME elapsed{};
  CTI_GetElapsedTime(&elapsed);
  return LIB_TimeCompare(elapsed, deadline) >= 0;
}

void CTI_SetTime(LIB_TIME time) {
  cti_ClockLock lock;
  sCalendarBase = time;
  KRN_SetTimeOfDayTicks(0);
  sReference = LIB_TIME{};
}
