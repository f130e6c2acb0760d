// krn_sched.cpp - the scheduler core: who holds the processor, waits and
// time-outs, outside threads.
//
// Order of urgency, as krn_Pick applies it:
//   1. an outside thread (the window thread, a test) that holds or asked for
//      the processor: it outranks everything, whatever the interrupt level;
//   2. a HISR, the timer context or the initialisation in progress: these
//      run to completion once started;
//   3. at interrupt level 0: the timer context with ticks pending, then
//      HISRs by priority 0..2 in activation order;
//   4. the task that holds the processor with pre-emption disabled;
//   5. the head of the most urgent non-empty ready list (priority 0 first;
//      FIFO within a priority; a pre-empted task stays at the head);
//   6. on the virtual clock, the test thread waiting for quiescence.
// Nothing else runs (real time: the processor is idle until a tick or an
// outside thread comes).
#include <algorithm>
#include <bit>
#include <exception>

#include "krn_local.h"

namespace {

thread_local krn_Thread* tSelf = nullptr;

krn_Core& sCore = krn_GetCore();

int krn_FirstReadyPriority() {
  for (std::size_t word = 0; word < sCore.readyMask.size(); ++word) {
    if (sCore.readyMask[word] != 0) {
      return static_cast<int>(word * 64 + std::countr_zero(sCore.readyMask[word]));
    }
  }
  return -1;
}

void krn_UpdateMask(OPTION priority) {
  const std::uint64_t bit = std::uint64_t{1} << (priority % 64);
  if (sCore.ready[priority].empty()) {
    sCore.readyMask[priority / 64] &= ~bit;
  } else {
    sCore.readyMask[priority / 64] |= bit;
  }
}

}  // namespace

krn_Core& krn_GetCore() {
  // Never destroyed: kernel threads may still be parked when the process
  // ends (a death test, a program that exits without KRN_Shutdown).
  static krn_Core& core = *std::make_unique<krn_Core>().release();
  return core;
}

krn_Thread* krn_Self() {
  if (tSelf != nullptr) return tSelf;
  thread_local krn_Thread outside{krn_Kind::OUTSIDE};
  return &outside;
}

void krn_SetSelf(krn_Thread* self) { tSelf = self; }

krn_Thread* krn_SwapSelf(krn_Thread* self) {
  krn_Thread* previous = tSelf;
  tSelf = self;
  return previous;
}

// ---------------------------------------------------------------------------
// Choosing and handing over

krn_Thread* krn_Pick() {
  krn_Core& c = sCore;
  if (c.outsideHolder != nullptr) return c.outsideHolder;
  if (!c.outsideQueue.empty()) return c.outsideQueue.front();
  if (c.interrupt != nullptr) return c.interrupt;
  if (c.initState == KRN_END_INITIALIZE && !c.stopping) {
    if (c.level == KRN_ENABLE_INTERRUPTS) {
      if (c.pendingTicks > 0 && c.timerThread) return c.timerThread.get();
      if (c.hisrReadyMask != 0) {
        return c.hisrReady[static_cast<std::size_t>(std::countr_zero(c.hisrReadyMask))].front()->thread.get();
      }
    }
    if (c.current != nullptr && c.current->inReady && !c.current->preempt) {
      return c.current->thread.get();
    }
    const int priority = krn_FirstReadyPriority();
    if (priority >= 0) return c.ready[static_cast<std::size_t>(priority)].front()->thread.get();
  }
  if (c.driverWaiting) return c.driver;
  return nullptr;
}

void krn_Grant(krn_Thread* next) {
  krn_Core& c = sCore;
  c.running = next;
  if (next == nullptr) return;
  switch (next->kind) {
    case krn_Kind::TASK:
      c.current = next->task;
      break;
    case krn_Kind::HISR:
    case krn_Kind::TIMER:
      c.interrupt = next;
      break;
    case krn_Kind::OUTSIDE:
      if (!c.outsideQueue.empty() && c.outsideQueue.front() == next) {
        c.outsideQueue.pop_front();
        c.outsideHolder = next;
      }
      break;
  }
}

bool krn_Switch(krn_Lock& lock, krn_Thread* self) {
  if (sCore.outsideHolder == self) return false;  // keeps the processor until it leaves
  krn_Thread* next = krn_Pick();
  // The task that holds the processor keeps it: there is no interrupt
  // context to run (it would have been picked) and nothing to grant. Most
  // kernel calls of a task end here.
  if (next == self && sCore.running == self && self->kind == krn_Kind::TASK && sCore.current == self->task) {
    return true;
  }
  krn_HandOver(lock, self, next);
  return false;
}

void krn_HandOver(krn_Lock& lock, krn_Thread* self, krn_Thread* next) {
  // A task runs the timer context and HISRs that come next itself instead
  // of waking their threads (krn_inline.cpp).
  if (self->kind == krn_Kind::TASK) next = krn_RunInterruptsHere(lock, self, next);
  krn_Grant(next);
  if (next == self) return;
  krn_Park(lock, self, next);
}

void krn_ReleaseThread(krn_Lock& lock, std::unique_ptr<krn_Thread>& thread) {
  if (!thread) return;
  thread->unwind = true;
  krn_Thread* guest = thread->guest;
  if (guest != nullptr && guest == krn_Self()) {
    // A HISR running on this very thread's stack resets or deletes the task
    // it interrupted: the thread cannot end itself, so it ends once the
    // HISR's run is over (it is never picked again) and is freed later.
    sCore.orphans.push_back(std::move(thread));
    return;
  }
  if (guest != nullptr) guest->unwind = true;
  // The thread unwinds (or returns) while this one waits for it, so the two
  // never run firmware code at the same time.
  krn_EndThread(lock, thread.get());
  thread.reset();
}

// ---------------------------------------------------------------------------
// Outside threads

void krn_EnterLocked(krn_Lock& lock, krn_Thread* self) {
  krn_Core& c = sCore;
  if (c.running == nullptr) {
    c.running = self;
    c.outsideHolder = self;
    return;
  }
  c.outsideQueue.push_back(self);
  while (c.running != self) {
    if (!c.started) return;  // the kernel was shut down meanwhile
    const std::uint32_t ticket = self->parker.Ticket();
    lock.unlock();
    self->parker.Wait(ticket);
    lock.lock();
  }
}

void krn_LeaveLocked(krn_Lock& lock, krn_Thread* self) {
  krn_Core& c = sCore;
  if (c.outsideHolder != self) return;
  c.outsideHolder = nullptr;
  krn_Thread* next = krn_Pick();
  krn_Grant(next);
  if (next != nullptr && next != self) {
    lock.unlock();
    krn_WakeHolder(next);
    lock.lock();
  } else if (next == nullptr && krn_NextRealTimeLook() < c.processorLookAt) {
    // The processor's thread sleeps to a tick that is no longer the next
    // with work (a timer this thread armed, say): it looks again.
    lock.unlock();
    c.processorParker.Wake();
    lock.lock();
  }
}

void KRN_EnterFromOutside() {
  krn_Thread* self = krn_Self();
  if (self->kind != krn_Kind::OUTSIDE) return;  // kernel threads hold it already
  if (self->outsideDepth++ > 0) return;
  krn_Lock lock(sCore.lock);
  if (!sCore.started || sCore.running == self) return;
  krn_EnterLocked(lock, self);
}

void KRN_LeaveFromOutside() {
  krn_Thread* self = krn_Self();
  if (self->kind != krn_Kind::OUTSIDE || self->outsideDepth == 0) return;
  if (--self->outsideDepth > 0) return;
  krn_Lock lock(sCore.lock);
  krn_LeaveLocked(lock, self);
}

// Used by the start and the shutdown: the calling outside thread's depth.
// The depth belongs to the record, not the host thread: the driver's run
// hosted on the processor's thread nests its callbacks' entries in it.
void krn_SetOutsideDepth(int depth) { krn_Self()->outsideDepth = depth; }

// ---------------------------------------------------------------------------
// Ready lists

void krn_MakeReady(krn_Task* task) {
  if (task->life != krn_Life::ACTIVE || task->blocked || task->suspended || task->inReady) return;
  sCore.ready[task->priority].push_back(task);
  task->inReady = true;
  krn_UpdateMask(task->priority);
}

void krn_RemoveReady(krn_Task* task) {
  if (!task->inReady) return;
  auto& list = sCore.ready[task->priority];
  list.erase(std::find(list.begin(), list.end(), task));
  task->inReady = false;
  krn_UpdateMask(task->priority);
}

void krn_MoveToTail(krn_Task* task) {
  if (!task->inReady) return;
  auto& list = sCore.ready[task->priority];
  list.erase(std::find(list.begin(), list.end(), task));
  list.push_back(task);
  task->sliceLeft = task->slice;
}

bool krn_OtherReadyAtPriority(const krn_Task* task) {
  const auto& list = sCore.ready[task->priority];
  return list.size() > (task->inReady ? 1u : 0u);
}

void krn_EndTurn(krn_Task* task) {
  task->sliceLeft = task->slice;
  if (sCore.current == task) sCore.current = nullptr;
}

// ---------------------------------------------------------------------------
// Waits

void krn_Enqueue(krn_WaitQueue& queue, krn_Task* task) {
  if (queue.order == KRN_PRIORITY) {
    auto position = std::find_if(queue.tasks.begin(), queue.tasks.end(),
                                 [task](const krn_Task* other) { return other->priority > task->priority; });
    queue.tasks.insert(position, task);
  } else {
    queue.tasks.push_back(task);
  }
}

STATUS krn_Block(krn_Lock& lock, krn_Task* task, krn_WaitQueue* queue, krn_WaitKind kind,
                 UNSIGNED suspend) {
  krn_Core& c = sCore;
  task->waitKind = kind;
  task->waitQueue = queue;
  task->waitStatus = KRN_SUCCESS;
  if (queue != nullptr) krn_Enqueue(*queue, task);
  if (suspend != KRN_SUSPEND) {
    task->timed = true;
    task->deadline = c.ticks + suspend;
    task->timeoutSeq = ++c.seq;
    c.timeouts.emplace(task->deadline, task->timeoutSeq, task);
  }
  task->blocked = true;
  krn_RemoveReady(task);
  krn_EndTurn(task);
  krn_Switch(lock, task->thread.get());
  return task->waitStatus;
}

void krn_Wake(krn_Task* task, STATUS status) {
  krn_Core& c = sCore;
  if (task->waitQueue != nullptr) {
    auto& tasks = task->waitQueue->tasks;
    auto position = std::find(tasks.begin(), tasks.end(), task);
    if (position != tasks.end()) tasks.erase(position);
  }
  if (task->timed) c.timeouts.erase({task->deadline, task->timeoutSeq, task});
  task->waitKind = krn_WaitKind::NONE;
  task->waitQueue = nullptr;
  task->timed = false;
  task->blocked = false;
  task->waitStatus = status;
  krn_MakeReady(task);
}

void krn_CancelWait(krn_Task* task, STATUS status) {
  krn_WaitQueue* queue = task->waitQueue;
  krn_Wake(task, status);
  if (queue != nullptr && queue->retry != nullptr) queue->retry(queue->owner);
}

// ---------------------------------------------------------------------------
// Kernel calls

krn_Call::krn_Call() {
  self_ = krn_Self();
  if (self_->exiting) {
    // Unwinding: destructors of the abandoned thread's frames may call the
    // kernel; they get nothing done. If firmware code caught the unwinding
    // and carries on, it is sent on its way again.
    if (std::uncaught_exceptions() == 0) throw krn_Unwind{};
    dead_ = true;
    return;
  }
  lock = krn_Lock(sCore.lock);
  if (!sCore.started || sCore.stopping) return;
  krn_CatchUpRealTime();
  if (self_->kind == krn_Kind::OUTSIDE) {
    if (sCore.running != self_) {
      krn_EnterLocked(lock, self_);
      entered_ = true;
    }
  } else {
    kept_ = krn_Switch(lock, self_);
  }
}

krn_Call::~krn_Call() {
  if (entered_ && lock.owns_lock()) krn_LeaveLocked(lock, self_);
}

krn_Task* krn_Call::Task() const {
  if (dead_ || self_->kind != krn_Kind::TASK) return nullptr;
  return self_->task;
}

bool krn_Call::MayWait() const {
  return Task() != nullptr && sCore.initState == KRN_END_INITIALIZE;
}

void krn_Call::Done() {
  if (dead_ || !sCore.started || sCore.stopping) return;
  if (self_->kind != krn_Kind::OUTSIDE) krn_Switch(lock, self_);
}
