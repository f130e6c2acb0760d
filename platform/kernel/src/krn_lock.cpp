// krn_lock.cpp - the kernel's lock, and how the virtual clock's run keeps it.
//
// The virtual clock's run goes on on the processor's thread (krn_Park and
// krn_RunOnProcessor), where every firmware thread runs as well: between
// two of its kernel calls no other host thread wants the lock as a rule,
// and handing the mutex back and forth there costs two atomic operations
// a call for nothing. So while such a run keeps the lock, a release leaves
// the mutex with the thread (kept) unless another host thread waits for it;
// the thread's next acquisition then finds it at hand. A host thread that
// finds the mutex taken counts itself in `wanted_` before it waits, so the
// keeper hands the mutex on at its next release; and before the keeper
// sleeps, for whatever another host thread is to do, it lets a kept mutex
// go (krn_Parker calls krn_LetKeptLockGo).
//
// Only one thread keeps at a time: the state lives in thread-local flags,
// as there is one kernel lock. ThreadSanitizer counts each fiber as a
// thread of its own, and a kept mutex passes between the fibers of its host
// thread: under it the lock is always handed back.
#include "krn_local.h"

namespace {

// Whether the calling host thread keeps the lock on release, and whether it
// has the mutex while it does not hold the lock.
thread_local bool tKeeping = false;
thread_local bool tKept = false;

}  // namespace

void krn_CoreMutex::lock() {
  if (tKept) {
    tKept = false;
    return;
  }
  if (mutex_.try_lock()) return;
  wanted_.fetch_add(1, std::memory_order_relaxed);
  mutex_.lock();
  wanted_.fetch_sub(1, std::memory_order_relaxed);
}

void krn_CoreMutex::unlock() {
  if (tKeeping && wanted_.load(std::memory_order_relaxed) == 0) {
    tKept = true;
    return;
  }
  mutex_.unlock();
}

void krn_CoreMutex::Keep(bool on) {
#if !KRN_TSAN
  tKeeping = on;
#else
  (void)on;
#endif
}

void krn_CoreMutex::LetKeptGo() {
  if (!tKept) return;
  tKept = false;
  mutex_.unlock();
}

void krn_LetKeptLockGo() { krn_GetCore().lock.LetKeptGo(); }
