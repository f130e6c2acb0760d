// krn_clock.cpp - the tick, the clocks and the interrupt level.
//
// A tick is counted when it arrives (krn_RaiseTickLocked) and processed in
// the timer context, a kernel thread that runs before every HISR and task
// and only at interrupt level 0. Above level 0 counted ticks wait; above
// KRN_TICK_LEVEL - 1 an arriving tick is lost altogether (the clock does not
// move and timers do not see it). Processing one tick: the clock and the
// time of day move on, the interrupted task's time slice is charged, sleeps
// and time-outs that are due end, and the routines of due timers run.
//
// On the real-time clock no thread raises the tick: whoever holds the
// kernel's lock next counts the ticks whose time has come (every kernel
// call does at its start, and the processor's thread when it wakes at the
// next tick with work), so an idle firmware costs no host wake-up per
// tick. The count is exact, lost ticks included: the interrupt level that
// decides it changes only in a kernel call, which looks first.
#include <algorithm>
#include <chrono>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

}  // namespace

bool krn_RaiseTickLocked() {
  ++sCore.ticksOccurred;
  if (sCore.level >= KRN_TICK_LEVEL) return false;  // lost
  ++sCore.pendingTicks;
  return true;
}

std::uint64_t krn_NextTickWork() {
  std::uint64_t next = 0;
  if (!sCore.timeouts.empty()) next = std::get<0>(*sCore.timeouts.begin());
  if (!sCore.armedTimers.empty()) {
    const std::uint64_t expiry = std::get<0>(*sCore.armedTimers.begin());
    next = (next == 0) ? expiry : std::min(next, expiry);
  }
  return next;
}

bool krn_ProcessQuietTicks() {
  krn_Core& c = sCore;
  const std::uint64_t count = c.pendingTicks;
  if (count == 0 || c.level != KRN_ENABLE_INTERRUPTS) return false;
  const std::uint64_t due = krn_NextTickWork();
  if (due != 0 && due <= c.ticks + count) return false;
  const krn_Task* task = c.current;
  if (task != nullptr && task->inReady && task->preempt && task->slice > 0) return false;
  c.pendingTicks = 0;
  c.ticks += count;
  c.timeOfDay += static_cast<UNSIGNED>(count);
  return true;
}

void krn_CatchUpRealTime() {
  krn_Core& c = sCore;
  if (!c.realTimeTicks) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < c.nextTickAt) return;
  // Deadlines are absolute, so the tick does not drift; a host that stood
  // still (a suspended machine) gets every tick it missed.
  constexpr std::chrono::milliseconds kTick{KRN_TICK_MS};
  const auto count = static_cast<std::uint64_t>((now - c.nextTickAt) / kTick) + 1;
  c.nextTickAt += count * kTick;
  c.ticksOccurred += count;
  if (c.level >= KRN_TICK_LEVEL) return;  // lost
  c.pendingTicks += count;
}

void krn_ServeRealTimeTicks() {
  krn_Core& c = sCore;
  krn_CatchUpRealTime();
  if (c.running != nullptr || c.pendingTicks == 0 || krn_ProcessQuietTicks()) return;
  krn_Grant(krn_Pick());
}

std::chrono::steady_clock::time_point krn_NextRealTimeLook() {
  krn_Core& c = sCore;
  if (!c.realTimeTicks) return std::chrono::steady_clock::time_point::max();
  if (c.running != nullptr || c.pendingTicks != 0 || c.level != KRN_ENABLE_INTERRUPTS) {
    return c.nextTickAt;
  }
  // Idle: the ticks before the next one with work only move the clocks,
  // and are counted when the processor's thread wakes.
  const std::uint64_t due = krn_NextTickWork();
  if (due == 0) return std::chrono::steady_clock::time_point::max();
  if (due <= c.ticks + 1) return c.nextTickAt;
  return c.nextTickAt + (due - c.ticks - 1) * std::chrono::milliseconds(KRN_TICK_MS);
}

void krn_ProcessTick(krn_Lock& lock) {
  krn_Core& c = sCore;
  ++c.ticks;
  ++c.timeOfDay;
  // Time slice of the task the tick interrupted. A task that runs without
  // pre-emption is not sliced either.
  krn_Task* task = c.current;
  if (task != nullptr && task->inReady && task->preempt && task->slice > 0) {
    if (--task->sliceLeft == 0) {
      task->sliceLeft = task->slice;
      if (krn_OtherReadyAtPriority(task)) krn_MoveToTail(task);
    }
  }
  while (!c.timeouts.empty() && std::get<0>(*c.timeouts.begin()) <= c.ticks) {
    krn_Task* waiter = std::get<2>(*c.timeouts.begin());
    krn_CancelWait(waiter, waiter->waitKind == krn_WaitKind::SLEEP ? KRN_SUCCESS : KRN_TIMEOUT);
  }
  krn_RunExpiredTimers(lock);
}

void krn_TimerMain(krn_Thread* self) {
  krn_SetSelf(self);
  try {
    krn_Lock lock(sCore.lock);
    krn_Park(lock, self);
    for (;;) {
      while (sCore.pendingTicks > 0 && !sCore.stopping) {
        --sCore.pendingTicks;
        krn_ProcessTick(lock);
      }
      sCore.interrupt = nullptr;
      krn_ReleaseProtects(self);
      krn_Switch(lock, self);
    }
  } catch (const krn_Unwind&) {
    // Shut down: the thread ends here.
  }
}

UNSIGNED KRN_RetrieveClock() {
  krn_Call call;
  if (call.Dead()) return 0;
  return static_cast<UNSIGNED>(sCore.ticks);
}

UNSIGNED KRN_RetrieveTimeOfDayTicks() {
  krn_Call call;
  if (call.Dead()) return 0;
  return sCore.timeOfDay;
}

void KRN_SetTimeOfDayTicks(UNSIGNED ticks) {
  krn_Call call;
  if (call.Dead()) return;
  sCore.timeOfDay = ticks;
}

int KRN_ControlInterrupts(int newLevel) {
  krn_Call call;
  if (call.Dead()) return KRN_DISABLE_INTERRUPTS;
  const int old = sCore.level;
  sCore.level = std::clamp(newLevel, KRN_ENABLE_INTERRUPTS, KRN_DISABLE_INTERRUPTS);
  call.Done();  // lowering the level lets pending HISRs and ticks in at once
  return old;
}
