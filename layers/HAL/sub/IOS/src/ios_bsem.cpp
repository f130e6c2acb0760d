// ios_bsem.cpp - binary semaphores on one event group.
#include "ios_bsem.h"

#include "idb.h"
#include "ios_settings.h"

namespace {

// Provides binary semaphores as single flags of one event group. Handle h owns bit h - 1, both in
// the group and in binarySemaphoreAdmin, which marks the handles in use. ios_SyncStartup creates
// the group and so must run first; control and destroy assert that their handle is in use.
KRN_EVENT_GROUP sBSemaphoreGroup{};
std::uint32_t binarySemaphoreAdmin = 0;

KRN_EVENT_FLAGS ios_FlagOf(std::uint8_t hBSemaphore) {
  // Handle 3 gives 1 << 2 = 4. Handle 0 would shift by -1, so the range is checked before this is
  // called.
  return KRN_EVENT_FLAGS{1} << (hBSemaphore - 1);
}

void ios_AssertBSemaphore(std::uint8_t hBSemaphore) {
  IDB_ASSERT_MSG(hBSemaphore != IOS_BSEM_INVALID_HANDLE && hBSemaphore <= 32, "%s",
                 "(hBSemaphore != INVALID_HANDLE) && (hBSemaphore <= 32)");
  IDB_ASSERT_MSG(
      (ios_FlagOf(hBSemaphore) & binarySemaphoreAdmin) == ios_FlagOf(hBSemaphore), "%s",
      "((1UL << (hBSemaphore - 1)) & binarySemaphoreAdmin) == (1UL << (hBSemaphore - 1))");
}

}  // namespace

KRN_SEMAPHORE ios_SendLock{};

void ios_SyncStartup() {
  binarySemaphoreAdmin = 0;
  STATUS status = KRN_CreateEventGroup(&sBSemaphoreGroup, "IOS_EGRP");
  IDB_ASSERT(status == KRN_SUCCESS);
  // The initial count of 1 leaves the lock free for its first taker.
  status = KRN_CreateSemaphore(&ios_SendLock, "IOS_Lock", 1, KRN_FIFO);
  IDB_ASSERT(status == OK);
  ios_AssertSettings();
}

// Returns the lowest free handle: with 1 and 3 in use it gives 2. With none left the result is the
// invalid handle, which the caller must check.
std::uint8_t IOS_CreateBSemaphore() {
  for (std::uint8_t h = 1; h <= IOS_NR_OF_BSEMAPHORES; ++h) {
    if ((binarySemaphoreAdmin & ios_FlagOf(h)) == 0) {
      binarySemaphoreAdmin |= ios_FlagOf(h);
      return h;
    }
  }
  return IOS_BSEM_INVALID_HANDLE;
}

STATUS IOS_ControlBSemaphore(std::uint8_t hBSemaphore, std::uint8_t control, UNSIGNED suspend) {
  ios_AssertBSemaphore(hBSemaphore);
  KRN_EVENT_FLAGS retrieved = 0;
  switch (control) {
    case IOS_WAIT:
      return KRN_GetEvents(&sBSemaphoreGroup, ios_FlagOf(hBSemaphore), KRN_AND, &retrieved,
                           suspend);
    // Taking consumes the flag, while a plain IOS_WAIT leaves it set.
    case IOS_WAIT_AND_TAKE:
      return KRN_GetEvents(&sBSemaphoreGroup, ios_FlagOf(hBSemaphore), KRN_AND_CONSUME, &retrieved,
                           suspend);
    case IOS_SIGNAL:
      return KRN_SetEvents(&sBSemaphoreGroup, ios_FlagOf(hBSemaphore), KRN_OR);
    default:
      IDB_FATAL("control == IOS_SIGNAL");
  }
}

std::uint32_t IOS_DestroyBSemaphore(std::uint8_t hBSemaphore) {
  ios_AssertBSemaphore(hBSemaphore);
  binarySemaphoreAdmin &= ~ios_FlagOf(hBSemaphore);
  return binarySemaphoreAdmin;
}
