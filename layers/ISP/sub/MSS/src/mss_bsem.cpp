// mss_bsem.cpp - 32 binary semaphores on the event group "MSS_EGRP".
//
// Bit n of the admin word says semaphore n + 1 exists; flag n of the event
// group is set while it is free. No lock: only one firmware thread runs at
// a time.
#include "idb.h"
#include "krn.h"
#include "mss.h"

namespace {

KRN_EVENT_GROUP sBSemaphoreGroup{};
std::uint32_t binarySemaphoreAdmin = 0;

KRN_EVENT_FLAGS mss_FlagOf(MSS_BSEMAPHORE_HANDLE hBSemaphore) {
  return KRN_EVENT_FLAGS{1} << (hBSemaphore - 1);
}

void mss_CheckBSemaphore(MSS_BSEMAPHORE_HANDLE hBSemaphore) {
  IDB_ASSERT_MSG((hBSemaphore != INVALID_HANDLE) && (hBSemaphore <= MSS_NR_OF_BSEMAPHORES), "%s",
                 "(hBSemaphore != INVALID_HANDLE) && (hBSemaphore <= 32)");
  IDB_ASSERT_MSG(
      (mss_FlagOf(hBSemaphore) & binarySemaphoreAdmin) == mss_FlagOf(hBSemaphore), "%s",
      "((1UL << (hBSemaphore - 1)) & binarySemaphoreAdmin) == (1UL << (hBSemaphore - 1))");
}

}  // namespace

void MSS_InitBSemaphores() {
  binarySemaphoreAdmin = 0;
  const STATUS status = KRN_CreateEventGroup(&sBSemaphoreGroup, "MSS_EGRP");
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

MSS_BSEMAPHORE_HANDLE MSS_CreateBSemaphore() {
  for (MSS_BSEMAPHORE_HANDLE h = 1; h <= MSS_NR_OF_BSEMAPHORES; ++h) {
    if ((binarySemaphoreAdmin & mss_FlagOf(h)) != 0) continue;
    binarySemaphoreAdmin |= mss_FlagOf(h);
    const STATUS status = KRN_SetEvents(&sBSemaphoreGroup, mss_FlagOf(h), KRN_OR);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
    return h;
  }
  return INVALID_HANDLE;
}

// A wait without suspension on a taken semaphore is an answer the caller
// can act on (KRN_NOT_PRESENT); any other kernel failure is a fault.
STATUS MSS_ControlBSemaphore(MSS_BSEMAPHORE_HANDLE hBSemaphore, std::uint32_t control,
                             UNSIGNED suspendMode) {
  mss_CheckBSemaphore(hBSemaphore);
  IDB_ASSERT_MSG((control == MSS_WAIT) || (control == MSS_WAIT_AND_LOCK) || (control == MSS_SIGNAL),
                 "%s", "(control == MSS_WAIT) || (control == MSS_WAIT_AND_LOCK) || "
                       "(control == MSS_SIGNAL)");
  IDB_ASSERT_MSG((suspendMode == MSS_SUSPEND) || (suspendMode == MSS_NO_SUSPEND), "%s",
                 "(suspendMode == MSS_SUSPEND) || (suspendMode == MSS_NO_SUSPEND)");
  STATUS status = KRN_SUCCESS;
  if (control == MSS_SIGNAL) {
    status = KRN_SetEvents(&sBSemaphoreGroup, mss_FlagOf(hBSemaphore), KRN_OR);
  } else {
    KRN_EVENT_FLAGS retrieved = 0;
    status = KRN_GetEvents(&sBSemaphoreGroup, mss_FlagOf(hBSemaphore),
                           control == MSS_WAIT ? KRN_AND : KRN_AND_CONSUME, &retrieved,
                           suspendMode);
    if (status == KRN_NOT_PRESENT && suspendMode == MSS_NO_SUSPEND) return status;
  }
  IDB_ASSERT_MSG(status == (STATUS)KRN_SUCCESS, "status == (STATUS)KRN_SUCCESS");
  return status;
}

void MSS_DestroyBSemaphore(MSS_BSEMAPHORE_HANDLE hBSemaphore) {
  mss_CheckBSemaphore(hBSemaphore);
  binarySemaphoreAdmin &= ~mss_FlagOf(hBSemaphore);
}
