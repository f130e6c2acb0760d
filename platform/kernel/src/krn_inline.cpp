// krn_inline.cpp - interrupt contexts run on the thread that hands the
// processor over.
//
// The timer context and the HISRs run to completion, before every task and
// without waiting. When a task or the virtual clock's driver reaches a
// scheduling point and one of them is next, the caller runs the context
// itself, on its own stack, as a borrowed record: that saves two switches.
// For the kernel the borrowed record is the running context (no task, no
// waits, its own protection holds), so every decision is the one the
// context's own thread would have made. Only an outside thread can take the
// processor meanwhile, at one of the context's kernel calls; the borrowed
// record then parks where the borrower's code runs (krn_Thread::runsOn)
// like any other.
#include <exception>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

// Runs one interrupt context as `guest` on the calling host thread: the
// pending ticks for the timer context, one activation for a HISR.
void krn_RunGuest(krn_Lock& lock, krn_Thread* guest, krn_Hisr* hisr) {
  krn_Core& c = sCore;
  if (hisr != nullptr) {
    const KRN_HISR_ENTRY entry = hisr->entry;
    lock.unlock();
    entry();
    lock.lock();
    krn_HisrDone(hisr, guest);
    return;
  }
  while (c.pendingTicks > 0 && !c.stopping) {
    --c.pendingTicks;
    krn_ProcessTick(lock);
  }
  c.interrupt = nullptr;
  krn_ReleaseProtects(guest);
}

}  // namespace

krn_Thread* krn_RunInterruptsHere(krn_Lock& lock, krn_Thread* self, krn_Thread* next) {
  krn_Core& c = sCore;
  while (next != nullptr && c.interrupt == nullptr && !c.stopping && !self->unwind) {
    krn_Hisr* hisr = nullptr;
    krn_Thread* guest = nullptr;
    if (next == c.timerThread.get()) {
      guest = c.timerGuest.get();
    } else if (next->kind == krn_Kind::HISR) {
      hisr = next->hisr;
      guest = hisr->borrowed.get();
    } else {
      break;
    }
    self->guest = guest;
    guest->runsOn = self->runsOn.load();  // it parks where the borrower's code runs
    c.running = guest;
    c.interrupt = guest;
    krn_Thread* const previous = krn_SwapSelf(guest);
    try {
      krn_RunGuest(lock, guest, hisr);
    } catch (const krn_Unwind&) {
      // The borrower is being abandoned (shutdown, reset) while the
      // context waited for an outside thread inside a kernel call: the
      // context's run ends here and the borrower's stack unwinds.
      krn_SwapSelf(previous);
      self->exiting = true;
      if (!lock.owns_lock()) lock.lock();
      self->guest = nullptr;
      guest->unwind = false;
      guest->exiting = false;
      if (c.interrupt == guest) {
        if (hisr != nullptr) {
          krn_HisrDone(hisr, guest);
        } else {
          c.interrupt = nullptr;
          krn_ReleaseProtects(guest);
        }
      }
      lock.unlock();
      throw;
    }
    krn_SwapSelf(previous);
    self->guest = nullptr;
    next = krn_Pick();
  }
  return next;
}
