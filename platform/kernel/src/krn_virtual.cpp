// krn_virtual.cpp - the virtual clock's driver.
//
// On the virtual clock the test thread is the only source of time. Between
// its calls it holds the processor; krn_VirtualRun runs its loop on the
// processor's thread, on the test thread's behalf (krn_RunOnProcessor), so
// the outside callbacks and the run's condition run there too, with every
// kernel thread parked. The loop hands the processor to the firmware and
// gets it back once every kernel thread is blocked (a "burst"). Then
// time jumps: to the next tick that has work (a sleep or time-out that ends,
// a timer that expires), to the next outside callback, or to the end of the
// run, whichever comes first. Ticks without work on the way are counted in
// one go: no thread runs between them, so nothing can tell the difference.
// Tick n (n = 1, 2, ...) comes at KRN_START_DELAY_MS + (n - 1) * KRN_TICK_MS
// virtual milliseconds after the start hook returned. Every decision depends
// on kernel state alone, so a run repeats exactly.
#include <algorithm>
#include <limits>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

std::uint64_t krn_NextTickMs() {
  return KRN_START_DELAY_MS + sCore.ticksOccurred * KRN_TICK_MS;
}

// Virtual time of the next tick with work, or kNever.
std::uint64_t krn_NextWorkMs() {
  if (sCore.level != KRN_ENABLE_INTERRUPTS) return kNever;  // no tick could be processed
  const std::uint64_t due = krn_NextTickWork();
  if (due == 0) return kNever;
  return krn_NextTickMs() + (due - sCore.ticks - 1) * KRN_TICK_MS;
}

std::uint64_t krn_NextCallbackMs() {
  std::uint64_t next = kNever;
  for (const auto& callback : sCore.callbacks) next = std::min(next, callback.nextMs);
  return next;
}

// Moves time to `toMs`; with `raiseLast` the tick at `toMs` is raised for
// processing, all earlier ones are counted without work.
void krn_AdvanceTo(std::uint64_t toMs, bool raiseLast) {
  krn_Core& c = sCore;
  const std::uint64_t first = krn_NextTickMs();
  std::uint64_t count = (toMs >= first) ? (toMs - first) / KRN_TICK_MS + 1 : 0;
  if (raiseLast && count > 0) --count;
  c.ticksOccurred += count;
  if (c.level == KRN_ENABLE_INTERRUPTS) {
    c.ticks += count;
    c.timeOfDay += static_cast<UNSIGNED>(count);
  } else if (c.level < KRN_TICK_LEVEL) {
    c.pendingTicks += count;
  }
  if (raiseLast) krn_RaiseTickLocked();
  c.virtualNowMs = std::max(c.virtualNowMs, toMs);
}

// Lets the firmware run until every kernel thread is blocked. The caller
// holds the processor before and after.
void krn_Burst(krn_Lock& lock, krn_Thread* self) {
  krn_Core& c = sCore;
  c.outsideHolder = nullptr;
  c.driver = self;
  c.driverWaiting = true;
  // The tick and the HISRs it activates run on this thread; the processor's
  // thread wakes only when a task runs.
  krn_Thread* next = krn_RunInterruptsHere(lock, self, krn_Pick());
  krn_Grant(next);
  if (next != self) krn_Park(lock, self, next);
  c.driverWaiting = false;
  c.driver = nullptr;
  c.running = self;
  c.outsideHolder = self;
}

// Runs the callbacks that are due, in time and then registration order.
// Returns whether any ran.
bool krn_RunDueCallbacks(krn_Lock& lock) {
  bool ran = false;
  for (;;) {
    std::size_t due = sCore.callbacks.size();
    for (std::size_t index = 0; index < sCore.callbacks.size(); ++index) {
      const auto& callback = sCore.callbacks[index];
      if (callback.nextMs <= sCore.virtualNowMs &&
          (due == sCore.callbacks.size() || callback.nextMs < sCore.callbacks[due].nextMs)) {
        due = index;
      }
    }
    if (due == sCore.callbacks.size()) return ran;
    sCore.callbacks[due].nextMs += sCore.callbacks[due].periodMs;
    std::function<void()> callback = sCore.callbacks[due].callback;
    if (sCore.callbacks[due].onCaller) {
      krn_CallOnRequester(lock, callback);
    } else {
      lock.unlock();
      callback();
      lock.lock();
    }
    ran = true;
  }
}

}  // namespace

namespace {

// The driver's loop: bursts, callbacks and the condition, moving time.
bool krn_DriveVirtualClock(krn_Lock& lock, krn_Thread* self, std::uint64_t limitMs,
                           bool stopWhenIdle, const std::function<bool()>* condition) {
  krn_Core& c = sCore;
  const std::uint64_t target = c.virtualNowMs + limitMs;
  auto holds = [&]() {
    if (condition == nullptr) return false;
    lock.unlock();
    const bool result = (*condition)();
    lock.lock();
    return result;
  };
  if (holds()) return true;
  for (;;) {
    krn_Burst(lock, self);
    const bool ranCallbacks = krn_RunDueCallbacks(lock);
    if (holds()) return true;
    if (ranCallbacks) continue;  // the callbacks may have given the firmware work
    const std::uint64_t work = krn_NextWorkMs();
    if (stopWhenIdle && work == kNever) return true;
    const std::uint64_t when = std::min(work, krn_NextCallbackMs());
    if (when > target) {
      krn_AdvanceTo(target, false);
      return condition == nullptr && !stopWhenIdle;
    }
    krn_AdvanceTo(when, when == work);
  }
}

}  // namespace

bool krn_VirtualRun(std::uint64_t limitMs, bool stopWhenIdle,
                    const std::function<bool()>* condition) {
  krn_Core& c = sCore;
  krn_Thread* self = krn_Self();
  krn_Lock lock(c.lock);
  if (!c.started || c.stopping || c.clock != KRN_CLOCK::VIRTUAL_TIME || c.outsideHolder != self) {
    return false;
  }
  // A callback handed back to this thread cannot start a run of its own:
  // the run it came from stands still meanwhile.
  if (krn_HandedBack(self)) return false;
  // The whole run, its callbacks and condition included, goes on the
  // processor's thread: a burst of work is then a switch of contexts there,
  // not two host wake-ups.
  bool result = false;
  const std::function<void(krn_Lock&)> drive = [&](krn_Lock& held) {
    result = krn_DriveVirtualClock(held, self, limitMs, stopWhenIdle, condition);
  };
  krn_RunOnProcessor(lock, self, drive);
  return result;
}

bool krn_VirtualHost(const std::function<void()>& work) {
  krn_Core& c = sCore;
  krn_Thread* self = krn_Self();
  krn_Lock lock(c.lock);
  if (!c.started || c.stopping || c.clock != KRN_CLOCK::VIRTUAL_TIME || c.outsideHolder != self ||
      krn_HandedBack(self)) {
    return false;
  }
  // Nested in this, a run finds itself on the processor's thread and goes
  // on there without a hand-over (krn_RunOnProcessor).
  const std::function<void(krn_Lock&)> host = [&](krn_Lock& held) {
    held.unlock();
    work();
    held.lock();
  };
  krn_RunOnProcessor(lock, self, host);
  return true;
}

void krn_VirtualAddCallback(std::uint32_t periodMs, std::function<void()> callback, bool onCaller) {
  krn_Call call;
  if (call.Dead()) return;
  const std::uint64_t period = std::max<std::uint64_t>(periodMs, 1);
  sCore.callbacks.push_back({period, sCore.virtualNowMs + period, std::move(callback), onCaller});
}

std::uint64_t krn_VirtualNow() {
  krn_Call call;
  if (call.Dead()) return 0;
  return sCore.virtualNowMs;
}

void krn_VirtualRaiseTick() {
  krn_Call call;
  if (call.Dead() || !sCore.started || sCore.clock != KRN_CLOCK::VIRTUAL_TIME) return;
  sCore.virtualNowMs = std::max(sCore.virtualNowMs, krn_NextTickMs());
  krn_RaiseTickLocked();
  call.Done();
}
