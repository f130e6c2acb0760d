// krn_timer.cpp - application timers.
//
// An armed timer expires at a clock value; the timer context runs the
// routines of all timers due at a tick in the order they were armed. A
// repeating timer is re-armed before its routine runs, so the routine may
// disable (and then delete or reset) its own timer.
#include <unordered_map>

#include "krn_local.h"

namespace {

// Pairs each application timer block with a kernel record and runs the routines that fall due. The
// calls for an existing timer look its record up by the block's address, and krn_Arm and
// krn_Disarm keep its armed flag in step with the ordered set in sCore. krn_RunExpiredTimers takes
// due entries from the front of that set and releases the lock around each routine.
krn_Core& sCore = krn_GetCore();

// Owns the records. sCore.armedTimers holds only raw pointers to them, so a record must leave that
// set before it is erased here.
std::unordered_map<KRN_TIMER*, std::unique_ptr<krn_Timer>> sTimers;

krn_Timer* krn_FindTimer(KRN_TIMER* block) {
  if (block == nullptr) return nullptr;
  auto found = sTimers.find(block);
  return found == sTimers.end() ? nullptr : found->second.get();
}

// The timer must not be armed already: new expiry and seq values would leave the old entry
// impossible to find. At tick 10, 5 ticks give expiry 15.
void krn_Arm(krn_Timer* timer, UNSIGNED ticks) {
  timer->armed = true;
  timer->expiry = sCore.ticks + ticks;
  timer->seq = ++sCore.seq;
  sCore.armedTimers.emplace(timer->expiry, timer->seq, timer);
}

void krn_Disarm(krn_Timer* timer) {
  if (!timer->armed) return;
  sCore.armedTimers.erase({timer->expiry, timer->seq, timer});
  timer->armed = false;
}

}  // namespace

void krn_ClearTimers() {
  sCore.armedTimers.clear();
  sTimers.clear();
}

void krn_RunExpiredTimers(krn_Lock& lock) {
  while (!sCore.armedTimers.empty()) {
    auto [expiry, seq, timer] = *sCore.armedTimers.begin();
    if (expiry > sCore.ticks) break;
    sCore.armedTimers.erase(sCore.armedTimers.begin());
    timer->armed = false;
    // Counts from the current tick: period 3 at tick 10 gives expiry 13, so this loop does not
    // pick it again at tick 10.
    if (timer->rescheduleTicks > 0) krn_Arm(timer, timer->rescheduleTicks);
    // Copied while the lock is held, because the record may be deleted once it is released.
    const KRN_TIMER_ROUTINE routine = timer->routine;
    const UNSIGNED id = timer->id;
    lock.unlock();
    routine(id);
    lock.lock();
  }
}

STATUS KRN_CreateTimer(KRN_TIMER* pTimer, const char* name, KRN_TIMER_ROUTINE routine, UNSIGNED id,
                       UNSIGNED initialTicks, UNSIGNED rescheduleTicks, OPTION enable) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pTimer == nullptr || routine == nullptr) return KRN_INVALID_POINTER;
  if (initialTicks == 0) return KRN_INVALID_OPERATION;
  if (enable != KRN_ENABLE_TIMER && enable != KRN_DISABLE_TIMER) return KRN_INVALID_OPERATION;
  if (krn_FindTimer(pTimer) != nullptr) return KRN_INVALID_OPERATION;
  krn_CopyName(pTimer->name, name);
  auto timer = std::make_unique<krn_Timer>();
  timer->block = pTimer;
  timer->routine = routine;
  timer->id = id;
  timer->initialTicks = initialTicks;
  timer->rescheduleTicks = rescheduleTicks;
  if (enable == KRN_ENABLE_TIMER) krn_Arm(timer.get(), initialTicks);
  // Must come before the move below, which empties the local pointer.
  pTimer->pKernel = timer.get();
  sTimers.emplace(pTimer, std::move(timer));
  return KRN_SUCCESS;
}

STATUS KRN_ResetTimer(KRN_TIMER* pTimer, KRN_TIMER_ROUTINE routine, UNSIGNED initialTicks,
                      UNSIGNED rescheduleTicks, OPTION enable) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Timer* timer = krn_FindTimer(pTimer);
  if (timer == nullptr || routine == nullptr) return KRN_INVALID_POINTER;
  // An expired one-shot is already disarmed, so it can be reset without a disable call.
  if (timer->armed) return KRN_NOT_DISABLED;
  if (initialTicks == 0) return KRN_INVALID_OPERATION;
  if (enable != KRN_ENABLE_TIMER && enable != KRN_DISABLE_TIMER) return KRN_INVALID_OPERATION;
  // Nothing changes until every check has passed, so a refused reset leaves the timer as it was.
  // The id stays the one given at creation.
  timer->routine = routine;
  timer->initialTicks = initialTicks;
  timer->rescheduleTicks = rescheduleTicks;
  if (enable == KRN_ENABLE_TIMER) krn_Arm(timer, initialTicks);
  return KRN_SUCCESS;
}

STATUS KRN_ControlTimer(KRN_TIMER* pTimer, OPTION enable) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Timer* timer = krn_FindTimer(pTimer);
  if (timer == nullptr) return KRN_INVALID_POINTER;
  if (enable == KRN_ENABLE_TIMER) {
    // Enabling a disabled (or expired one-shot) timer starts it afresh.
    if (!timer->armed) krn_Arm(timer, timer->initialTicks);
  } else if (enable == KRN_DISABLE_TIMER) {
    // Disabling a timer that is not armed does nothing and still succeeds.
    krn_Disarm(timer);
  } else {
    return KRN_INVALID_OPERATION;
  }
  return KRN_SUCCESS;
}

STATUS KRN_DeleteTimer(KRN_TIMER* pTimer) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Timer* timer = krn_FindTimer(pTimer);
  if (timer == nullptr) return KRN_INVALID_POINTER;
  if (timer->armed) return KRN_NOT_DISABLED;
  pTimer->pKernel = nullptr;
  sTimers.erase(pTimer);
  return KRN_SUCCESS;
}
