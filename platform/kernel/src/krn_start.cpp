// krn_start.cpp - starting and stopping the kernel, clock choice, errors.
//
// KRN_StartKernel starts the processor's host thread (krn_port.cpp), runs
// the start hook in the caller's thread as the initialisation context (no
// task or HISR runs meanwhile, nothing may wait), then lets the tasks run.
// On the real-time clock the tick comes first KRN_START_DELAY_MS after the
// hook's return and then every KRN_TICK_MS of the host's steady clock,
// counted by the kernel calls and the processor's thread (krn_clock.cpp).
// On the virtual clock the caller keeps the processor: it is the test
// thread that drives time (krn_virtual.cpp).
//
// KRN_Shutdown takes the processor like any outside thread, so no firmware
// code runs any more, then ends every kernel thread one after the other,
// then the processor's thread, and clears all state, so the kernel can be
// started again.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

void krn_ResetCore() {
  krn_Core& c = sCore;
  for (auto& list : c.ready) list.clear();
  c.readyMask.fill(0);
  for (auto& list : c.hisrReady) list.clear();
  c.hisrReadyMask = 0;
  c.timeouts.clear();
  c.armedTimers.clear();
  c.running = nullptr;
  c.interrupt = nullptr;
  c.current = nullptr;
  c.outsideHolder = nullptr;
  c.driver = nullptr;
  c.driverWaiting = false;
  c.level = KRN_ENABLE_INTERRUPTS;
  c.pendingTicks = 0;
  c.ticks = 0;
  c.timeOfDay = 0;
  c.seq = 0;
  c.virtualNowMs = 0;
  c.ticksOccurred = 0;
  c.callbacks.clear();
  c.initState = KRN_NOT_INITIALIZED;
  c.argc = 0;
  c.argv = nullptr;
  c.realTimeTicks = false;
  c.processorLookAt = std::chrono::steady_clock::time_point::max();
  c.unwindRequest = nullptr;
  c.unwindRequester = nullptr;
}

}  // namespace

[[noreturn]] void krn_Fatal(int errorCode) {
  KRN_ERROR_HOOK hook = nullptr;
  {
    krn_Lock lock(sCore.lock);
    hook = sCore.errorHook;
  }
  if (hook != nullptr) hook(errorCode);
  std::fprintf(stderr, "kernel: fatal error %d\n", errorCode);
  std::abort();
}

int KRN_GetInitializeState() {
  krn_Call call;
  if (call.Dead()) return KRN_END_INITIALIZE;
  return sCore.initState;
}

void KRN_SelectClock(KRN_CLOCK clock) {
  krn_Lock lock(sCore.lock);
  if (!sCore.started) sCore.clock = clock;
}

KRN_CLOCK KRN_GetClock() {
  krn_Lock lock(sCore.lock);
  return sCore.clock;
}

void KRN_SetErrorHook(KRN_ERROR_HOOK hook) {
  krn_Lock lock(sCore.lock);
  sCore.errorHook = hook;
}

void KRN_GetArguments(int* pArgc, char*** pArgv) {
  krn_Call call;
  if (call.Dead()) return;
  if (pArgc != nullptr) *pArgc = sCore.argc;
  if (pArgv != nullptr) *pArgv = sCore.argv;
}

void KRN_DebugMonitor() {
  { krn_Call call; }
  std::fputs("Debug monitor not available in this system.\n", stdout);
  std::fflush(stdout);
}

void KRN_StartKernel(int argc, char** argv, KRN_INIT_HOOK hook) {
  krn_Thread* self = krn_Self();
  if (self->kind != krn_Kind::OUTSIDE) return;  // firmware cannot start a second kernel
  krn_Core& c = sCore;
  krn_Lock lock(c.lock);
  if (c.started) return;
  c.started = true;
  c.stopping = false;
  c.argc = argc;
  c.argv = argv;
  c.initState = KRN_IN_INITIALIZE;
  if (!krn_StartProcessor()) {
    // The thread that runs the tasks and times the tick.
    lock.unlock();
    std::fputs("kernel: the host refused the processor's thread\n", stderr);
    krn_Fatal(KRN_ERROR_TIMER_TASK);
  }
  c.timerThread = std::make_unique<krn_Thread>(krn_Kind::TIMER);
  c.timerGuest = std::make_unique<krn_Thread>(krn_Kind::TIMER);
  if (!krn_StartFiber(c.timerThread.get(), krn_TimerMain)) {
    c.timerThread.reset();
    lock.unlock();
    krn_Fatal(KRN_ERROR_TIMER_HISR);
  }

  // The initialisation context: the caller holds the processor and nothing
  // else runs until the hook has returned.
  c.running = self;
  c.interrupt = self;
  lock.unlock();
  if (hook != nullptr) hook(nullptr);
  lock.lock();
  krn_ReleaseProtects(self);
  c.interrupt = nullptr;
  c.initState = KRN_END_INITIALIZE;

  if (c.clock == KRN_CLOCK::VIRTUAL_TIME) {
    c.running = self;
    c.outsideHolder = self;
    krn_SetOutsideDepth(1);
    return;
  }
  c.realTimeTicks = true;
  c.nextTickAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(KRN_START_DELAY_MS);
  c.running = nullptr;
  krn_Thread* next = krn_Pick();
  krn_Grant(next);
  lock.unlock();
  // The processor's thread runs what comes next, or sleeps to the first tick.
  krn_WakeHolder(next);
  c.processorParker.Wake();
}

void KRN_Shutdown() {
  krn_Thread* self = krn_Self();
  if (self->kind != krn_Kind::OUTSIDE) return;  // a kernel thread cannot join itself
  krn_Core& c = sCore;
  krn_Lock lock(c.lock);
  if (c.started && c.running != self) krn_EnterLocked(lock, self);
  if (c.started && c.stopping) return;  // another thread shuts it down
  c.stopping = true;
  c.running = self;
  c.outsideHolder = self;
  c.interrupt = nullptr;

  c.realTimeTicks = false;

  // One thread at a time, in creation order: whatever an unwinding thread
  // still runs (destructors of its frames) never meets another one. All of
  // it goes on on the processor's thread, where the threads' contexts are:
  // a switch to each, not two host wake-ups a thread.
  const std::function<void(krn_Lock&)> release = [&c](krn_Lock& held) {
    krn_ReleaseAllTasks(held);
    krn_ReleaseAllHisrs(held);
    krn_ReleaseThread(held, c.timerThread);
  };
  if (c.processorThread.Joinable()) {
    krn_RunOnProcessor(lock, self, release);
  } else {
    release(lock);
  }
  c.timerGuest.reset();
  krn_StopProcessor(lock);

  krn_ClearTimers();
  krn_ClearProtects();
  krn_ClearPools();
  krn_ClearPipes();
  krn_ClearSemaphores();
  krn_ClearEventGroups();
  krn_ClearHisrs();
  krn_ClearTasks();
  krn_ResetCore();
  c.clock = KRN_CLOCK::REAL_TIME;
  // Outside threads still waiting to enter find the kernel gone.
  std::deque<krn_Thread*> waiting;
  waiting.swap(c.outsideQueue);
  c.started = false;
  c.stopping = false;
  self->protects.clear();
  krn_SetOutsideDepth(0);
  lock.unlock();
  for (krn_Thread* thread : waiting) thread->parker.Wake();
}
