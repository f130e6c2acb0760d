// krn_semaphore.cpp - counting semaphores.
//
// A release with waiters hands the count straight to the first waiter (in
// arrival or priority order, as created), so the block's `count` stays 0
// and no other task can slip in between.
#include <unordered_map>

#include "krn_local.h"

namespace {

// The count lives in the caller's block; the queue of blocked tasks is kept here, where krn_Block
// and krn_Wake edit it.
struct krn_Semaphore {
  KRN_SEMAPHORE* block = nullptr;
  krn_WaitQueue waiters;
};

// Membership here, not the block's contents, decides whether a block is a live semaphore.
std::unordered_map<KRN_SEMAPHORE*, std::unique_ptr<krn_Semaphore>> sSemaphores;

krn_Semaphore* krn_FindSemaphore(KRN_SEMAPHORE* block) {
  if (block == nullptr) return nullptr;
  auto found = sSemaphores.find(block);
  return found == sSemaphores.end() ? nullptr : found->second.get();
}

}  // namespace

// KRN_Shutdown calls this after the task threads have ended, so no blocked task resumes into a
// freed queue.
void krn_ClearSemaphores() { sSemaphores.clear(); }

STATUS KRN_CreateSemaphore(KRN_SEMAPHORE* pSemaphore, const char* name, UNSIGNED initialCount,
                           OPTION suspendType) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pSemaphore == nullptr) return KRN_INVALID_POINTER;
  if (suspendType != KRN_FIFO && suspendType != KRN_PRIORITY) return KRN_INVALID_OPERATION;
  // Creating a live block again would reset its count and drop its waiters.
  if (krn_FindSemaphore(pSemaphore) != nullptr) return KRN_INVALID_OPERATION;
  krn_CopyName(pSemaphore->name, name);
  pSemaphore->count = initialCount;
  auto semaphore = std::make_unique<krn_Semaphore>();
  semaphore->block = pSemaphore;
  semaphore->waiters.order = suspendType;
  pSemaphore->pKernel = semaphore.get();
  sSemaphores.emplace(pSemaphore, std::move(semaphore));
  return KRN_SUCCESS;
}

STATUS KRN_ObtainSemaphore(KRN_SEMAPHORE* pSemaphore, UNSIGNED suspend) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Semaphore* semaphore = krn_FindSemaphore(pSemaphore);
  if (semaphore == nullptr) return KRN_INVALID_POINTER;
  // Tested before the count, so a HISR asking to wait is refused even when a unit is free.
  if (suspend != KRN_NO_SUSPEND && !call.MayWait()) return KRN_INVALID_SUSPEND;
  if (pSemaphore->count > 0) {
    --pSemaphore->count;
    call.Done();
    return KRN_SUCCESS;
  }
  if (suspend == KRN_NO_SUSPEND) return KRN_UNAVAILABLE;
  // Nothing is decremented after the wait: a release that wakes this task leaves the count alone,
  // and a time-out took no unit.
  const STATUS status =
      krn_Block(call.lock, call.Task(), &semaphore->waiters, krn_WaitKind::SEMAPHORE, suspend);
  call.Done();
  return status;
}

STATUS KRN_ReleaseSemaphore(KRN_SEMAPHORE* pSemaphore) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Semaphore* semaphore = krn_FindSemaphore(pSemaphore);
  if (semaphore == nullptr) return KRN_INVALID_POINTER;
  if (!semaphore->waiters.tasks.empty()) {
    // krn_Wake unlinks the task from the queue itself.
    krn_Wake(semaphore->waiters.tasks.front(), KRN_SUCCESS);
  } else {
    // The initial count is no ceiling: created with 1, two releases without waiters give 3.
    ++pSemaphore->count;
  }
  call.Done();
  return KRN_SUCCESS;
}
