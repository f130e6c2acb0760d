// ism_timers.cpp - the eight application timers on the kernel timer
// "ISM_MTIM".
//
// The kernel timer's routine only sets an event flag; counting down and
// notifying happen in "ISM_TASK" under "ISM_Sema", and the owners call
// allocate, start and stop while they hold it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "idb.h"
#include "ism_local.h"
#include "krn.h"
#include "lib_time.h"

namespace {

enum ism_TIMER_STATE : std::uint8_t {
  ISM_TIMER_FREE = 0,
  ISM_TIMER_STOPPED = 1,
  ISM_TIMER_RUNNING = 2,
};

struct ISM_TIMER {
  std::uint8_t state;
  std::uint16_t ReloadTime;   // steps of 200 ms, copied at every start
  std::int16_t CurrentTime;   // steps left while running
  ISM_REPORT report;          // notified when the period has passed
};

constexpr std::size_t BUF_SIZE = 128;

std::array<ISM_TIMER, ISM_NR_OF_TIMERS> sTimers{};
ISM_TIMER_HANDLE sCursor = 0;
KRN_TIMER sMeasTimer{};

ISM_TIMER& ism_Timer(ISM_TIMER_HANDLE hTim) {
  IDB_ASSERT_MSG(hTim >= 0 && hTim < ISM_NR_OF_TIMERS, "IsValidTimerHandle(hTim)");
  return sTimers[static_cast<std::size_t>(hTim)];
}

void ism_MeasTimerExpired(UNSIGNED) { ISM_SetEvents(ISM_EV_TIMER_TICK); }

// Ticks until the instrument clock's next multiple of a step.
UNSIGNED ism_TicksToNextClockStep() {
  constexpr std::uint32_t kStepMs = ISM_TIMER_STEP_TICKS * KRN_TICK_MS;
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  const std::uint32_t toNextMs = kStepMs - now.milliseconds % kStepMs;
  return std::max<UNSIGNED>(1, (toNextMs + KRN_TICK_MS - 1) / KRN_TICK_MS);
}

// Arms the stopped kernel timer with its first step `firstTicks` long; a
// running one keeps its steps.
void ism_ArmMeasTimer(UNSIGNED firstTicks) {
  const STATUS status =
      KRN_ResetTimer(&sMeasTimer, ism_MeasTimerExpired, firstTicks, ISM_TIMER_STEP_TICKS, KRN_ENABLE_TIMER);
  if (status != KRN_NOT_DISABLED) ism_CheckStatus(status);
}

}  // namespace

void ism_InitTimers() {
  sCursor = 0;
  for (ISM_TIMER& timer : sTimers) timer = ISM_TIMER{ISM_TIMER_FREE, 0, 0, ISM_NO_REPORT};
}

ISM_TIMER_HANDLE ISM_AllocateTimer(std::uint16_t period, ISM_REPORT report) {
  for (std::int16_t tries = 0; tries < ISM_NR_OF_TIMERS; ++tries) {
    const ISM_TIMER_HANDLE candidate = sCursor;
    sCursor = static_cast<ISM_TIMER_HANDLE>((sCursor + 1) % ISM_NR_OF_TIMERS);
    ISM_TIMER& timer = sTimers[static_cast<std::size_t>(candidate)];
    if (timer.state == ISM_TIMER_FREE) {
      timer = ISM_TIMER{ISM_TIMER_STOPPED, period, 0, report};
      return candidate;
    }
  }
  IDB_FATAL("No free timer available");
}

void ISM_FreeTimer(ISM_TIMER_HANDLE hTim) { ism_Timer(hTim).state = ISM_TIMER_FREE; }

void ISM_StartTimer(ISM_TIMER_HANDLE hTim) {
  ISM_TIMER& timer = ism_Timer(hTim);
  timer.CurrentTime = static_cast<std::int16_t>(timer.ReloadTime);
  timer.state = ISM_TIMER_RUNNING;
  ISM_StartMeasTimer();
}

void ISM_StartTimerOnClockStep(ISM_TIMER_HANDLE hTim) {
  ISM_TIMER& timer = ism_Timer(hTim);
  timer.CurrentTime = static_cast<std::int16_t>(timer.ReloadTime);
  timer.state = ISM_TIMER_RUNNING;
  ism_ArmMeasTimer(ism_TicksToNextClockStep());
}

void ISM_StopTimer(ISM_TIMER_HANDLE hTim) {
  ISM_TIMER& timer = ism_Timer(hTim);
  if (timer.state == ISM_TIMER_RUNNING) timer.state = ISM_TIMER_STOPPED;
}

// The kernel timer runs on while a timer still counts, its steps where they
// were (a restart after each round would add the round's delay to every
// step), and stops when none runs.
void ISM_TimerTick() {
  bool counting = false;
  for (ISM_TIMER& timer : sTimers) {
    if (timer.state != ISM_TIMER_RUNNING) continue;
    IDB_ASSERT_MSG(timer.CurrentTime > 0, "p->CurrentTime > (INT16)0");
    --timer.CurrentTime;
    if (timer.CurrentTime > 0) {
      counting = true;
    } else {
      ISM_Notify(timer.report);
      timer.state = ISM_TIMER_STOPPED;
    }
  }
  if (!counting) ISM_StopMeasTimer();
}

void ISM_CreateMeasTimer() {
  ism_CheckStatus(KRN_CreateTimer(&sMeasTimer, "ISM_MTIM", ism_MeasTimerExpired, 0,
                                  ISM_TIMER_STEP_TICKS, ISM_TIMER_STEP_TICKS, KRN_DISABLE_TIMER));
}

void ISM_StartMeasTimer() { ism_ArmMeasTimer(ISM_TIMER_STEP_TICKS); }

void ISM_StopMeasTimer() { ism_CheckStatus(KRN_ControlTimer(&sMeasTimer, KRN_DISABLE_TIMER)); }

// Formatted with a bound: a long text is cut instead of running past the
// line buffer.
void ISM_DumpTimer(ISM_TIMER_HANDLE hTim, const char* pText) {
  const ISM_TIMER& timer = ism_Timer(hTim);
  char buf[BUF_SIZE];
  std::snprintf(buf, sizeof(buf), "ISM_Timer[%d]=%d, %02d, %02d, %02d, %s", hTim, timer.state,
                timer.ReloadTime, timer.CurrentTime, timer.report, pText != nullptr ? pText : "");
  IDB_ASSERT_MSG(std::strlen(buf) < BUF_SIZE, "strlen(buf) < BUF_SIZE");
  IDB_Print("%s", buf);
}
