// krn_local.h - the kernel's private interface, shared by its source files.
//
// One mutex (krn_Core::lock) guards every field below and every object of
// the kernel. The "processor" is a logical token: krn_Core::running names
// the one thread (task, HISR, the timer context or an outside thread) that
// may run code outside the kernel. Every other kernel thread is parked in
// krn_Park. Firmware statics have no locks because of this: whoever runs
// firmware code holds the processor, and each hand-over passes through the
// mutex, so the next holder sees everything the previous one wrote.
//
// Files: krn_port.cpp (the processor's host thread, parking and waking),
// krn_fiber.cpp (the user-space contexts kernel threads run on),
// krn_sched.cpp (scheduler core, waits, outside threads), krn_start.cpp
// (start, shutdown, errors), and one file per object kind: krn_task,
// krn_hisr, krn_event, krn_semaphore, krn_pipe, krn_pool, krn_timer,
// krn_clock (tick, clock, interrupt level), krn_lock (the lock itself),
// krn_protect, krn_inline
// (interrupt contexts run on the thread that hands over), krn_virtual (the
// virtual clock's driver).
#pragma once

#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "krn.h"
#include "krn_fiber.h"

// ---------------------------------------------------------------------------
// Host threads (krn_port.cpp)

// Host stack of the processor's thread: the fibers' size, as the virtual
// clock's callbacks run there.
inline constexpr std::size_t KRN_HOST_STACK_BYTES = KRN_FIBER_STACK_BYTES;

// One host thread's wake-up: a counter the thread sleeps on in the host's
// futex. Only outside threads and the processor's thread itself, while no
// kernel thread is ready, sleep on one. The waiter does not spin first: the other side of
// a hand-over is nearly always asleep in the host kernel itself. The
// wake-up makes a system call only when the waiter has reached the futex.
//
// Ordering: Wake's increment (release) and the waiter's load that sees it
// (acquire) order the two threads; the futex only puts the waiter to sleep,
// so ThreadSanitizer sees every hand-over through the atomics.
class krn_Parker {
 public:
  std::uint32_t Ticket() const { return seq_.load(std::memory_order_acquire); }
  // Sleeps until Wake() has been called after Ticket() returned `ticket`.
  void Wait(std::uint32_t ticket);
  // The same, or until `deadline` (the host's steady clock) has come.
  void WaitUntil(std::uint32_t ticket, std::chrono::steady_clock::time_point deadline);
  // Waits awake, for at most `bound`, for the same; whether it came.
  bool Spin(std::uint32_t ticket, std::chrono::nanoseconds bound) const;
  void Wake();

 private:
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::uint32_t> sleepers_{0};  // waiters that may be in the futex
};

// A joinable host thread with a large stack.
class krn_HostThread {
 public:
  krn_HostThread() = default;
  krn_HostThread(const krn_HostThread&) = delete;
  krn_HostThread& operator=(const krn_HostThread&) = delete;
  // Starts `body` on a new host thread; false when the host refuses.
  bool Start(const char* name, std::function<void()> body);
  // Waits for the thread's end (no-op when it never started).
  void Join();
  bool Joinable() const { return started_; }

 private:
  static void* Trampoline(void* self);
  pthread_t handle_{};
  bool started_ = false;
  std::string name_;
  std::function<void()> body_;
};

// ---------------------------------------------------------------------------
// Threads and objects

struct krn_Task;
struct krn_Hisr;

enum class krn_Kind : std::uint8_t { TASK, HISR, TIMER, OUTSIDE };

// One protection record a thread has taken (or entered without taking it,
// which HISR, timer and initialisation contexts do when a task holds it).
struct krn_ProtectHold {
  KRN_PROTECT* record;
  bool owned;
};

// Everything that can hold the processor.
struct krn_Thread {
  explicit krn_Thread(krn_Kind k) : kind(k) {}
  krn_Kind kind;
  krn_Task* task = nullptr;
  krn_Hisr* hisr = nullptr;
  krn_Parker parker;      // a thread on a host thread of its own sleeps here
  bool unwind = false;    // ordered out: its next wake-up unwinds it
  bool exiting = false;   // unwinding: kernel calls return at once
  std::vector<krn_ProtectHold> protects;
  // Tasks, HISRs and the timer context: their own context on the
  // processor's thread (krn_port.cpp).
  std::unique_ptr<krn_Fiber> fiber;
  // The context its code runs in on the processor's thread: its own fiber,
  // the borrower's for a borrowed record, the processor thread's own for
  // the virtual clock's driver while its run is hosted there; null for code
  // on another host thread, which sleeps on `parker`. Atomic: another host
  // thread reads it to tell how to wake a holder it has just granted.
  std::atomic<krn_Fiber*> runsOn{nullptr};
  // Outside records: nesting depth of KRN_EnterFromOutside.
  int outsideDepth = 0;
  // Unwinding: the context that waits for its end.
  krn_Fiber* returnTo = nullptr;
  // A thread that runs an interrupt context in its place (see
  // krn_inline.cpp): the context's borrowed record, while that run lasts.
  krn_Thread* guest = nullptr;
};

// Thrown inside an abandoned thread to unwind it out of the kernel call it
// is parked in; caught at the bottom of the thread.
struct krn_Unwind {};

enum class krn_WaitKind : std::uint8_t {
  NONE, SLEEP, EVENTS, SEMAPHORE, PIPE_SEND, PIPE_RECEIVE, POOL, PROTECT
};

// Tasks waiting on one object, in the order they resume.
struct krn_WaitQueue {
  std::deque<krn_Task*> tasks;
  OPTION order = KRN_FIFO;
  // Called when a waiter left the queue without being served (time-out,
  // termination), so that waiters behind it can be served now.
  void (*retry)(void* owner) = nullptr;
  void* owner = nullptr;
};

enum class krn_Life : std::uint8_t { ACTIVE, FINISHED, TERMINATED };

struct krn_Task {
  KRN_TASK* block = nullptr;
  KRN_TASK_ENTRY entry = nullptr;
  UNSIGNED argc = 0;
  void* argv = nullptr;
  OPTION priority = 0;
  bool preempt = true;
  UNSIGNED slice = 0;      // ticks, 0 = no time slice
  UNSIGNED sliceLeft = 0;
  krn_Life life = krn_Life::ACTIVE;
  bool suspended = false;  // pure suspension (also before the first start)
  bool blocked = false;    // in a wait or a sleep
  bool inReady = false;    // in its priority's ready list
  std::unique_ptr<krn_Thread> thread;

  // The wait in progress.
  krn_WaitKind waitKind = krn_WaitKind::NONE;
  krn_WaitQueue* waitQueue = nullptr;
  STATUS waitStatus = KRN_SUCCESS;
  bool timed = false;
  std::uint64_t deadline = 0;
  std::uint64_t timeoutSeq = 0;
  // Per kind of wait.
  KRN_EVENT_FLAGS evRequested = 0;
  OPTION evOperation = 0;
  KRN_EVENT_FLAGS evRetrieved = 0;
  const void* sendData = nullptr;
  void* receiveBuffer = nullptr;
  UNSIGNED messageSize = 0;
  UNSIGNED poolRequest = 0;
  void* poolBlock = nullptr;
};

struct krn_Hisr {
  KRN_HISR* block = nullptr;
  KRN_HISR_ENTRY entry = nullptr;
  OPTION priority = 0;
  UNSIGNED activations = 0;  // activations not yet run
  std::unique_ptr<krn_Thread> thread;
  // The record of runs on another thread's stack (krn_inline.cpp).
  std::unique_ptr<krn_Thread> borrowed;
};

struct krn_Timer {
  KRN_TIMER* block = nullptr;
  KRN_TIMER_ROUTINE routine = nullptr;
  UNSIGNED id = 0;
  UNSIGNED initialTicks = 0;
  UNSIGNED rescheduleTicks = 0;
  bool armed = false;
  std::uint64_t expiry = 0;
  std::uint64_t seq = 0;
};

// A periodic callback of the virtual clock's test thread.
struct krn_OutsideCallback {
  std::uint64_t periodMs;
  std::uint64_t nextMs;
  std::function<void()> callback;
  bool onCaller;  // runs on the test thread itself, not where its run goes on
};

// The kernel's lock (krn_lock.cpp): a mutex that the virtual clock's run,
// on the processor's thread, keeps between its kernel calls while no other
// host thread waits for it.
class krn_CoreMutex {
 public:
  void lock();
  void unlock();
  // Whether the calling thread keeps the mutex when it releases the lock
  // from now on; called holding the lock.
  void Keep(bool on);
  // A mutex the calling thread keeps without holding the lock is let go.
  void LetKeptGo();

 private:
  std::mutex mutex_;
  std::atomic<std::uint32_t> wanted_{0};  // host threads waiting for the mutex
};

// Before the calling host thread sleeps: it lets the kernel's mutex go if
// it kept it, so the thread it waits for can take the lock.
void krn_LetKeptLockGo();

// The scheduler's and clock's state. Guarded by `lock`.
struct krn_Core {
  krn_CoreMutex lock;

  // Life of the kernel.
  bool started = false;   // KRN_StartKernel ran, KRN_Shutdown did not yet
  bool stopping = false;  // KRN_Shutdown in progress
  int initState = KRN_NOT_INITIALIZED;
  KRN_CLOCK clock = KRN_CLOCK::REAL_TIME;
  KRN_ERROR_HOOK errorHook = nullptr;
  int argc = 0;
  char** argv = nullptr;

  // The processor.
  krn_Thread* running = nullptr;        // holder, or null (real time: idle)
  krn_Thread* interrupt = nullptr;      // HISR, timer or init context in progress
  krn_Task* current = nullptr;          // task that last got the processor and did not give it up
  krn_Thread* outsideHolder = nullptr;  // outside thread that holds the processor
  std::deque<krn_Thread*> outsideQueue;
  krn_Thread* driver = nullptr;         // virtual clock: the test thread waiting for quiescence
  bool driverWaiting = false;
  int level = KRN_ENABLE_INTERRUPTS;

  // Tasks ready to run, per priority, with a bit per non-empty list.
  std::array<std::deque<krn_Task*>, 256> ready;
  std::array<std::uint64_t, 4> readyMask{};
  // HISRs with activations pending, per priority, in activation order.
  std::array<std::deque<krn_Hisr*>, 3> hisrReady;
  std::uint32_t hisrReadyMask = 0;  // bit p: hisrReady[p] is not empty

  // The tick.
  std::unique_ptr<krn_Thread> timerThread;  // the timer context
  std::unique_ptr<krn_Thread> timerGuest;   // its record on other threads' stacks
  std::uint64_t pendingTicks = 0;           // ticks counted but not yet processed
  std::uint64_t ticks = 0;                  // KRN_RetrieveClock
  UNSIGNED timeOfDay = 0;
  std::uint64_t seq = 0;                    // orders equal deadlines by arrival
  std::set<std::tuple<std::uint64_t, std::uint64_t, krn_Task*>> timeouts;
  std::set<std::tuple<std::uint64_t, std::uint64_t, krn_Timer*>> armedTimers;

  // Real-time clock: the ticks come from the host's steady clock, counted
  // by whoever looks next (krn_clock.cpp).
  bool realTimeTicks = false;
  std::chrono::steady_clock::time_point nextTickAt{};  // when the next tick arrives
  // When the processor's thread, asleep, looks at the clock next.
  std::chrono::steady_clock::time_point processorLookAt = std::chrono::steady_clock::time_point::max();

  // The processor's host thread, which runs every task, HISR and the timer
  // context (krn_port.cpp).
  krn_HostThread processorThread;
  krn_Parker processorParker;           // it sleeps here while no kernel thread may run
  krn_Fiber* processorMain = nullptr;   // its own context
  krn_Thread* unwindRequest = nullptr;  // a thread to end, asked by another host thread
  krn_Thread* unwindRequester = nullptr;
  struct krn_HostedRun* hostedRun = nullptr;  // work to run there for an outside thread
  bool processorStop = false;

  // Threads of tasks that were reset or deleted by a HISR running on them:
  // they end once that run is over and are freed at shutdown.
  std::vector<std::unique_ptr<krn_Thread>> orphans;

  // Virtual clock.

  std::uint64_t virtualNowMs = 0;
  std::uint64_t ticksOccurred = 0;  // tick times passed, lost ones included
  std::vector<krn_OutsideCallback> callbacks;
};

krn_Core& krn_GetCore();
using krn_Lock = std::unique_lock<krn_CoreMutex>;

// ---------------------------------------------------------------------------
// The port (krn_port.cpp): where kernel threads run, park and wake.

// Gives `thread` a fiber that runs `main` on the processor's thread.
bool krn_StartFiber(krn_Thread* thread, void (*main)(krn_Thread*));
// Starts the processor's thread, and ends it once no kernel thread is left.
bool krn_StartProcessor();
void krn_StopProcessor(krn_Lock& lock);
// Parks `self` until it holds the processor, waking `wake` first.
void krn_Park(krn_Lock& lock, krn_Thread* self, krn_Thread* wake = nullptr);
// Lets `holder`, just granted the processor, run: wakes its host thread.
// (On the processor's thread the caller's next park switches to it.)
void krn_WakeHolder(krn_Thread* holder);
// Runs an abandoned kernel thread (`unwind` set) to its end; the lock is
// held before and after.
void krn_EndThread(krn_Lock& lock, krn_Thread* thread);
// The context the caller's code runs in: the calling record's runsOn, or
// the calling host thread's own record (krn_testing::RunningContext).
const void* krn_RunningContext();
// Runs `work` on the processor's thread, in its own context, as `self` (an
// outside thread that holds the processor), while the calling host thread
// sleeps: the kernel threads `work` lets run are then switched to and from
// without a host wake-up. Called on the processor's thread, runs `work` at
// once. The lock is held before and after, and around `work`.
void krn_RunOnProcessor(krn_Lock& lock, krn_Thread* self, const std::function<void(krn_Lock&)>& work);
// Inside such work: runs `call` on the host thread the work runs for, and
// returns once it is done; elsewhere runs it at once. The lock is held
// before and after, not around `call`.
void krn_CallOnRequester(krn_Lock& lock, const std::function<void()>& call);
// Whether the caller is `self`'s own host thread, running a call handed
// back while its work runs on the processor's thread.
bool krn_HandedBack(const krn_Thread* self);

// ---------------------------------------------------------------------------
// Scheduler core (krn_sched.cpp)

// The calling host thread's record (an outside record for non-kernel threads).
krn_Thread* krn_Self();
void krn_SetSelf(krn_Thread* self);
// Sets the calling host thread's record and returns the one it had (null:
// the thread's own outside record).
krn_Thread* krn_SwapSelf(krn_Thread* self);

// Most urgent thread that should hold the processor now (may be null).
krn_Thread* krn_Pick();
// Makes `next` the holder and does the bookkeeping of its kind.
void krn_Grant(krn_Thread* next);
// Scheduling point of a kernel thread: hands the processor on if another
// thread should run, and returns once `self` holds it again. True when the
// task `self` held the processor and kept it at once: krn_Pick chose it.
bool krn_Switch(krn_Lock& lock, krn_Thread* self);
// The rest of krn_Switch once krn_Pick chose `next` (not `self`).
void krn_HandOver(krn_Lock& lock, krn_Thread* self, krn_Thread* next);
// Orders a parked thread out, waits for it to end and frees it.
void krn_ReleaseThread(krn_Lock& lock, std::unique_ptr<krn_Thread>& thread);

// Outside threads.
void krn_EnterLocked(krn_Lock& lock, krn_Thread* self);
void krn_LeaveLocked(krn_Lock& lock, krn_Thread* self);
// Nesting depth of KRN_EnterFromOutside of the calling thread's record.
void krn_SetOutsideDepth(int depth);

// Ready lists.
void krn_MakeReady(krn_Task* task);
void krn_RemoveReady(krn_Task* task);
void krn_MoveToTail(krn_Task* task);
bool krn_OtherReadyAtPriority(const krn_Task* task);
// The task gives up its turn (blocks, yields, ends): its slice restarts.
void krn_EndTurn(krn_Task* task);

// Waits. The caller is a task that holds the processor.
STATUS krn_Block(krn_Lock& lock, krn_Task* task, krn_WaitQueue* queue, krn_WaitKind kind,
                 UNSIGNED suspend);
void krn_Enqueue(krn_WaitQueue& queue, krn_Task* task);
// Ends a task's wait with `status` and readies it (the queue is not retried).
void krn_Wake(krn_Task* task, STATUS status);
// Ends a wait that was not served (time-out, termination, deletion) and lets
// the object serve the waiters behind it.
void krn_CancelWait(krn_Task* task, STATUS status);

// A kernel call: takes the lock and is a scheduling point at its start and
// (through Done) at its end. A non-kernel thread that does not hold the
// processor takes it for the duration of the call, as an outside thread.
class krn_Call {
 public:
  krn_Call();
  ~krn_Call();
  krn_Call(const krn_Call&) = delete;
  krn_Call& operator=(const krn_Call&) = delete;
  // The calling thread is being unwound: do nothing.
  bool Dead() const { return dead_; }
  // The calling task, or null in HISR, timer, initialisation and outside context.
  krn_Task* Task() const;
  // Whether the caller may be suspended (a task after the initialisation).
  bool MayWait() const;
  // The end's scheduling point (may throw krn_Unwind).
  void Done();
  // Whether the entry's scheduling point left the processor with the
  // calling task at once: nothing that outranks it was waiting then.
  bool Kept() const { return kept_; }
  krn_Thread* Self() const { return self_; }
  krn_Lock lock;

 private:
  krn_Thread* self_ = nullptr;
  bool dead_ = false;
  bool entered_ = false;
  bool kept_ = false;
};

// ---------------------------------------------------------------------------
// Object kinds: lookups, tick work and clean-up

krn_Task* krn_FindTask(KRN_TASK* block);
krn_Hisr* krn_FindHisr(KRN_HISR* block);
void krn_TaskMain(krn_Thread* self);
bool krn_StartTaskThread(krn_Task* task);
void krn_ReleaseAllTasks(krn_Lock& lock);
void krn_ReleaseAllHisrs(krn_Lock& lock);
// Ends one run of `hisr` that ran as `ran` (its own thread or the borrowed record).
void krn_HisrDone(krn_Hisr* hisr, krn_Thread* ran);
// While `next` (krn_Pick's choice) is the timer context or a HISR that may
// start now, runs it on the calling host thread for `self`; returns the
// first choice that is neither (krn_inline.cpp).
krn_Thread* krn_RunInterruptsHere(krn_Lock& lock, krn_Thread* self, krn_Thread* next);

void krn_CopyName(char* destination, const char* name);

// Tick processing in the timer context (krn_clock.cpp, krn_timer.cpp).
void krn_TimerMain(krn_Thread* self);
void krn_ProcessTick(krn_Lock& lock);
void krn_RunExpiredTimers(krn_Lock& lock);
// Counts one tick that arrives now (the virtual driver); false when it is
// lost to the interrupt level.
bool krn_RaiseTickLocked();
// Processes the pending ticks at once when they have nothing to do but move
// the clocks (no sleep, time-out or timer due, no time slice to charge);
// false, with nothing changed, otherwise.
bool krn_ProcessQuietTicks();
// Real-time clock: counts every tick whose time has come since the last
// look, at the interrupt level in force (only a kernel call changes it, and
// each kernel call looks first).
void krn_CatchUpRealTime();
// Real-time clock, the processor's thread after its sleep: counts the ticks
// that came and, with the processor idle, moves the clocks at once or
// grants the timer context.
void krn_ServeRealTimeTicks();
// Real-time clock, the processor idle: when the next tick with work (or,
// with the processor held or ticks pending, the next tick) arrives; never
// on the virtual clock.
std::chrono::steady_clock::time_point krn_NextRealTimeLook();
// Earliest clock value at which a tick has work (time-outs, timers), or 0.
std::uint64_t krn_NextTickWork();

// Protection (krn_protect.cpp): gives back every record `thread` holds.
void krn_ReleaseProtects(krn_Thread* thread);

// Clean-up at shutdown, per object kind.
void krn_ClearTasks();
void krn_ClearHisrs();
void krn_ClearEventGroups();
void krn_ClearSemaphores();
void krn_ClearPipes();
void krn_ClearPools();
void krn_ClearTimers();
void krn_ClearProtects();

// Fatal kernel error: the error hook, or a message and the end of the process.
[[noreturn]] void krn_Fatal(int errorCode);

// The virtual clock (krn_virtual.cpp).
// The virtual clock's driver: lets the firmware run until quiescent and
// moves time (see testing/krn_testing.h). Returns what the harness returns.
bool krn_VirtualRun(std::uint64_t limitMs, bool stopWhenIdle,
                    const std::function<bool()>* condition);
// Runs `work` on the processor's thread for the virtual clock's driver, its
// runs started there at once; false, with nothing run, where no run could
// start.
bool krn_VirtualHost(const std::function<void()>& work);
void krn_VirtualAddCallback(std::uint32_t periodMs, std::function<void()> callback, bool onCaller);
std::uint64_t krn_VirtualNow();
void krn_VirtualRaiseTick();
