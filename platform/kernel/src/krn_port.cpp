// krn_port.cpp - the port: kernel threads as fibers on the processor's
// host thread.
//
// Every task, every HISR and the timer context runs in a fiber of its own
// (krn_fiber.h), and one host thread, the processor's, runs them all. A
// hand-over between two of them is a switch of user-space contexts. Outside
// threads (the window, a test's driver, the remote line's pump) stay host
// threads: they sleep on their own parker until they are granted the
// processor, and the processor's thread sleeps in its own context, on its
// parker, while the processor is theirs or idle; on the real-time clock it
// wakes by itself at the next tick that has work.
//
// The scheduler core decides who holds the processor (krn_Core::running);
// this file only makes that thread's code run. The lock is never held
// across a switch: the thread that switches has granted the processor
// before, so whoever takes the lock meanwhile sees the decision.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

#include "krn_local.h"

// ---------------------------------------------------------------------------
// Host threads

bool krn_HostThread::Start(const char* name, std::function<void()> body) {
  body_ = std::move(body);
  name_ = name ? name : "";
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, KRN_HOST_STACK_BYTES);
  const int result = pthread_create(&handle_, &attributes, &krn_HostThread::Trampoline, this);
  pthread_attr_destroy(&attributes);
  started_ = (result == 0);
  return started_;
}

void* krn_HostThread::Trampoline(void* self) {
  auto* thread = static_cast<krn_HostThread*>(self);
  // Host thread names are at most 15 characters.
  char name[16] = "krn:";
  std::strncat(name, thread->name_.c_str(), sizeof name - std::strlen(name) - 1);
  pthread_setname_np(pthread_self(), name);
  thread->body_();
  return nullptr;
}

void krn_HostThread::Join() {
  if (!started_) return;
  pthread_join(handle_, nullptr);
  started_ = false;
  body_ = nullptr;
}

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex word is the atomic's own storage");

long port_Futex(std::atomic<std::uint32_t>* word, int operation, std::uint32_t value) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), operation | FUTEX_PRIVATE_FLAG,
                 value, nullptr, nullptr, 0);
}

}  // namespace

void krn_Parker::Wait(std::uint32_t ticket) {
  // Announce the sleep before the last look at the counter, and Wake counts
  // up before it looks for sleepers (both sequentially consistent): either
  // the waiter sees the new count or Wake sees the waiter. The futex itself
  // sleeps only while the counter still holds `ticket`.
  krn_LetKeptLockGo();
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  while (seq_.load(std::memory_order_seq_cst) == ticket) {
    port_Futex(&seq_, FUTEX_WAIT, ticket);  // EINTR, EAGAIN: look again
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

void krn_Parker::WaitUntil(std::uint32_t ticket, std::chrono::steady_clock::time_point deadline) {
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    Wait(ticket);
    return;
  }
  krn_LetKeptLockGo();
  // The bitset wait takes an absolute time of CLOCK_MONOTONIC, the steady
  // clock's own.
  const auto since = deadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec until{static_cast<time_t>(seconds.count()),
                       static_cast<long>(std::chrono::nanoseconds(since - seconds).count())};
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  while (seq_.load(std::memory_order_seq_cst) == ticket && std::chrono::steady_clock::now() < deadline) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&seq_), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG,
            ticket, &until, nullptr, FUTEX_BITSET_MATCH_ANY);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

bool krn_Parker::Spin(std::uint32_t ticket, std::chrono::nanoseconds bound) const {
  krn_LetKeptLockGo();
  const auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    for (int round = 0; round < 64; ++round) {
      if (seq_.load(std::memory_order_acquire) != ticket) return true;
      __builtin_ia32_pause();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

void krn_Parker::Wake() {
  seq_.fetch_add(1, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) != 0) {
    port_Futex(&seq_, FUTEX_WAKE, std::numeric_limits<int>::max());
  }
}

// ---------------------------------------------------------------------------
// The processor's thread

namespace {

krn_Core& sCore = krn_GetCore();

// The context running on the calling host thread; null on every host
// thread but the processor's.
thread_local krn_Fiber* tContext = nullptr;

// On the processor's thread: leaves the running context for `to`. The
// calling context's thread record is its own again when it resumes.
void port_SwitchTo(krn_Fiber& to) {
  krn_Fiber& from = *tContext;
  krn_Thread* const self = krn_SwapSelf(nullptr);
  tContext = &to;
  krn_Fiber::Switch(from, to);
  tContext = &from;
  krn_SwapSelf(self);
}

void port_WakeHost(krn_Thread* thread) {
  if (thread != nullptr && thread->runsOn == nullptr) thread->parker.Wake();
}

// On the processor's thread, while its running context cannot go on: runs
// the context of the processor's holder, or goes to the thread's own
// context, which ends abandoned threads for other host threads and sleeps
// while no context here may run. Wakes `wake` first if it is a host thread.
void port_Step(krn_Lock& lock, krn_Thread* wake) {
  krn_Core& c = sCore;
  krn_Fiber* const here = tContext;
  krn_Fiber* target = (c.running != nullptr) ? c.running->runsOn.load() : nullptr;
  if (target == here) target = nullptr;
  if (target == nullptr && here != c.processorMain) target = c.processorMain;
  if (target != nullptr) {
    lock.unlock();
    port_WakeHost(wake);
    port_SwitchTo(*target);
    lock.lock();
    return;
  }
  if (c.unwindRequest != nullptr) {
    krn_Thread* const thread = c.unwindRequest;
    thread->returnTo = here;
    lock.unlock();
    port_WakeHost(wake);
    port_SwitchTo(*thread->fiber);
    lock.lock();
    c.unwindRequest = nullptr;
    c.unwindRequester->parker.Wake();
    return;
  }
  // Nothing to run: sleep until woken, or on the real-time clock until the
  // next tick that has work.
  const std::uint32_t ticket = c.processorParker.Ticket();
  const bool stop = c.processorStop;
  c.processorLookAt = krn_NextRealTimeLook();
  const auto lookAt = c.processorLookAt;
  lock.unlock();
  port_WakeHost(wake);
  if (!stop) c.processorParker.WaitUntil(ticket, lookAt);
  lock.lock();
  c.processorLookAt = std::chrono::steady_clock::time_point::max();
  krn_ServeRealTimeTicks();
}

}  // namespace

// Work an outside thread asked the processor's thread to run for it.
struct krn_HostedRun {
  krn_Thread* thread;
  const std::function<void(krn_Lock&)>* work;
  bool done = false;
  // A call the work hands back to the requester's host thread, until done.
  const std::function<void()>* call = nullptr;
  bool callDone = false;
};

namespace {

// The run port_Host is running (processor's thread only).
krn_HostedRun* sHosted = nullptr;

// How long the processor's thread waits awake for the driver's next run.
constexpr std::chrono::nanoseconds kNextRunSpin = std::chrono::microseconds(50);

// On the processor's thread, in its own context: runs an outside thread's
// work as that thread. Its record parks here meanwhile (runsOn), so a
// thread that grants it the processor switches here, and its kernel calls
// and outside entries are counted in its own record.
void port_Host(krn_Lock& lock, krn_HostedRun& run) {
  krn_Core& c = sCore;
  c.hostedRun = nullptr;
  sHosted = &run;
  krn_Thread* const thread = run.thread;
  thread->runsOn = c.processorMain;
  krn_Thread* const previous = krn_SwapSelf(thread);
  {
    // Every firmware thread runs here while the work lasts: the lock stays
    // with this host thread between kernel calls (krn_lock.cpp).
    struct Keeping {
      krn_CoreMutex& mutex;
      explicit Keeping(krn_CoreMutex& m) : mutex(m) { mutex.Keep(true); }
      ~Keeping() { mutex.Keep(false); }
      Keeping(const Keeping&) = delete;
      Keeping& operator=(const Keeping&) = delete;
    } keeping(c.lock);
    (*run.work)(lock);
  }
  krn_SwapSelf(previous);
  sHosted = nullptr;
  thread->runsOn = nullptr;
  run.done = true;
  lock.unlock();
  thread->parker.Wake();
  lock.lock();
}

void port_ProcessorMain() {
  krn_Core& c = sCore;
  const std::unique_ptr<krn_Fiber> main = krn_Fiber::ForThisThread();
  tContext = main.get();
  krn_Lock lock(c.lock);
  c.processorMain = main.get();
  // When the last run ended, and whether the run after it came within the
  // spin's bound.
  auto runDoneAt = std::chrono::steady_clock::time_point::min();
  bool nextRunSoon = true;
  while (!c.processorStop) {
    if (c.hostedRun != nullptr && c.running == c.hostedRun->thread) {
      if (runDoneAt != std::chrono::steady_clock::time_point::min()) {
        nextRunSoon = std::chrono::steady_clock::now() - runDoneAt <= kNextRunSpin;
      }
      port_Host(lock, *c.hostedRun);
      // The driver's next run nearly always follows within microseconds
      // (it only looks at the time between two): waiting for it awake for
      // a moment saves the two host wake-ups a sleep would cost. A driver
      // that came later than that last time (a loaded host, a driver with
      // work of its own between runs) is waited for asleep: the spin would
      // only take a core from it.
      runDoneAt = std::chrono::steady_clock::now();
      const std::uint32_t ticket = c.processorParker.Ticket();
      lock.unlock();
      if (nextRunSoon) c.processorParker.Spin(ticket, kNextRunSpin);
      lock.lock();
    } else {
      port_Step(lock, nullptr);
    }
  }
  c.processorMain = nullptr;
  tContext = nullptr;
}

// Where an ended fiber goes: to the context that waits for its end, to the
// processor's holder, or to the thread's own context.
krn_Fiber& port_ExitTarget(krn_Thread* thread) {
  krn_Core& c = sCore;
  krn_Lock lock(c.lock);
  if (thread->returnTo != nullptr) return *thread->returnTo;
  krn_Fiber* holder = (c.running != nullptr) ? c.running->runsOn.load() : nullptr;
  if (holder != nullptr && holder != thread->fiber.get()) return *holder;
  return *c.processorMain;
}

}  // namespace

bool krn_StartProcessor() {
  sCore.processorStop = false;
  return sCore.processorThread.Start("cpu", [] { port_ProcessorMain(); });
}

void krn_StopProcessor(krn_Lock& lock) {
  sCore.processorStop = true;
  lock.unlock();
  sCore.processorParker.Wake();
  sCore.processorThread.Join();
  lock.lock();
}

bool krn_StartFiber(krn_Thread* thread, void (*main)(krn_Thread*)) {
  thread->fiber = krn_Fiber::Create([thread, main]() -> krn_Fiber& {
    main(thread);
    krn_Fiber& next = port_ExitTarget(thread);
    // A fiber that starts here (its first switch) never passes through
    // port_SwitchTo's return, which sets tContext for a resumed one.
    tContext = &next;
    return next;
  });
  thread->runsOn = thread->fiber.get();
  return thread->fiber != nullptr;
}

void krn_Park(krn_Lock& lock, krn_Thread* self, krn_Thread* wake) {
  while (sCore.running != self) {
    if (self->unwind) {
      // A thread granted the processor on the way out still gets going.
      krn_WakeHolder(wake);
      self->exiting = true;
      throw krn_Unwind{};
    }
    if (tContext != nullptr) {
      port_Step(lock, wake);
    } else {
      const std::uint32_t ticket = self->parker.Ticket();
      lock.unlock();
      krn_WakeHolder(wake);
      self->parker.Wait(ticket);
      lock.lock();
    }
    wake = nullptr;
  }
}

void krn_WakeHolder(krn_Thread* holder) {
  if (holder == nullptr) return;
  if (holder->runsOn == nullptr) {
    holder->parker.Wake();
  } else if (tContext == nullptr) {
    sCore.processorParker.Wake();
  }
}

const void* krn_RunningContext() {
  krn_Lock lock(sCore.lock);
  krn_Thread* const self = krn_Self();
  krn_Fiber* const fiber = self->runsOn.load();
  if (fiber != nullptr) return fiber;
  return self;
}

void krn_RunOnProcessor(krn_Lock& lock, krn_Thread* self, const std::function<void(krn_Lock&)>& work) {
  if (tContext != nullptr) {
    work(lock);
    return;
  }
  krn_Core& c = sCore;
  krn_HostedRun run{self, &work};
  c.hostedRun = &run;
  bool asked = false;
  while (!run.done) {
    if (run.call != nullptr) {
      const std::function<void()>* const call = std::exchange(run.call, nullptr);
      lock.unlock();
      (*call)();
      lock.lock();
      run.callDone = true;
      lock.unlock();
      c.processorParker.Wake();
      lock.lock();
      continue;
    }
    const std::uint32_t ticket = self->parker.Ticket();
    lock.unlock();
    if (!asked) c.processorParker.Wake();
    asked = true;
    self->parker.Wait(ticket);
    lock.lock();
  }
}

void krn_CallOnRequester(krn_Lock& lock, const std::function<void()>& call) {
  krn_HostedRun* const run = (tContext != nullptr) ? sHosted : nullptr;
  if (run == nullptr) {
    lock.unlock();
    call();
    lock.lock();
    return;
  }
  krn_Core& c = sCore;
  run->call = &call;
  run->callDone = false;
  lock.unlock();
  run->thread->parker.Wake();
  lock.lock();
  while (!run->callDone) {
    const std::uint32_t ticket = c.processorParker.Ticket();
    lock.unlock();
    c.processorParker.Wait(ticket);
    lock.lock();
  }
}

bool krn_HandedBack(const krn_Thread* self) { return tContext == nullptr && self->runsOn.load() != nullptr; }

void krn_EndThread(krn_Lock& lock, krn_Thread* thread) {
  krn_Fiber* const fiber = thread->fiber.get();
  // A fiber never switched to holds nothing on its stack.
  if (fiber == nullptr || !fiber->Started() || fiber->Finished()) return;
  if (tContext != nullptr) {
    thread->returnTo = tContext;
    lock.unlock();
    port_SwitchTo(*fiber);
    lock.lock();
    return;
  }
  krn_Core& c = sCore;
  krn_Thread* const self = krn_Self();
  c.unwindRequest = thread;
  c.unwindRequester = self;
  std::uint32_t ticket = self->parker.Ticket();
  lock.unlock();
  c.processorParker.Wake();
  lock.lock();
  while (c.unwindRequest == thread) {
    lock.unlock();
    self->parker.Wait(ticket);
    lock.lock();
    ticket = self->parker.Ticket();
  }
}
