// krn_protect.cpp - protection records: exclusion between tasks.
//
// A task that finds the record held by another task waits for it; the
// record passes straight to the first waiter when it is given back. The
// same task may take a record again (each take needs its give-back). HISR,
// timer and initialisation contexts never wait: they take a free record and
// pass a held one at once (the holding task cannot run while they do).
// A thread gives back its records in the reverse order of taking; records a
// task still holds when it ends or is terminated are given back for it.
#include <unordered_map>

#include "krn_local.h"

namespace {

struct krn_Protection {
  krn_Thread* owner = nullptr;
  int depth = 0;
  krn_WaitQueue waiters;
};

std::unordered_map<KRN_PROTECT*, krn_Protection> sProtections;

krn_Protection& krn_GetProtection(KRN_PROTECT* record) {
  auto [entry, created] = sProtections.try_emplace(record);
  if (created) {
    // A record from an earlier run of the kernel may carry an old owner.
    record->pOwner = nullptr;
    record->pKernel = &entry->second;
  }
  return entry->second;
}

void* krn_OwnerView(krn_Thread* owner) {
  if (owner->kind == krn_Kind::TASK) return owner->task->block;
  return owner;
}

void krn_GiveBack(KRN_PROTECT* record, bool all) {
  auto found = sProtections.find(record);
  if (found == sProtections.end()) return;
  krn_Protection& protection = found->second;
  if (!all && --protection.depth > 0) return;
  if (!protection.waiters.tasks.empty()) {
    krn_Task* next = protection.waiters.tasks.front();
    protection.owner = next->thread.get();
    protection.depth = 1;
    record->pOwner = next->block;
    krn_Wake(next, KRN_SUCCESS);
  } else {
    protection.owner = nullptr;
    protection.depth = 0;
    record->pOwner = nullptr;
  }
}

}  // namespace

void krn_ReleaseProtects(krn_Thread* thread) {
  if (thread == nullptr) return;
  for (auto hold = thread->protects.rbegin(); hold != thread->protects.rend(); ++hold) {
    if (!hold->owned) continue;
    auto found = sProtections.find(hold->record);
    if (found != sProtections.end() && found->second.owner == thread) krn_GiveBack(hold->record, true);
  }
  thread->protects.clear();
}

void krn_ClearProtects() { sProtections.clear(); }

void KRN_Protect(KRN_PROTECT* pProtect) {
  krn_Call call;
  if (call.Dead() || pProtect == nullptr) return;
  krn_Thread* self = call.Self();
  krn_Protection& protection = krn_GetProtection(pProtect);
  if (protection.owner == self) {
    ++protection.depth;
    self->protects.push_back({pProtect, true});
    return;
  }
  if (protection.owner == nullptr) {
    protection.owner = self;
    protection.depth = 1;
    pProtect->pOwner = krn_OwnerView(self);
    self->protects.push_back({pProtect, true});
    return;
  }
  krn_Task* task = call.Task();
  if (task == nullptr || !call.MayWait()) {
    self->protects.push_back({pProtect, false});
    return;
  }
  // The giver makes this task the owner before waking it.
  krn_Block(call.lock, task, &protection.waiters, krn_WaitKind::PROTECT, KRN_SUSPEND);
  self->protects.push_back({pProtect, true});
  call.Done();
}

void KRN_Unprotect() {
  krn_Call call;
  if (call.Dead()) return;
  krn_Thread* self = call.Self();
  if (self->protects.empty()) return;
  const krn_ProtectHold hold = self->protects.back();
  self->protects.pop_back();
  if (hold.owned) {
    auto found = sProtections.find(hold.record);
    if (found != sProtections.end() && found->second.owner == self) krn_GiveBack(hold.record, false);
  }
  call.Done();
}
