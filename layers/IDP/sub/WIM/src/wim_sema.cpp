// wim_sema.cpp - "WIM_Sema", the window manager's lock.
//
// A kernel semaphore of count 1, obtained without time limit and not
// recursive: a clean or paint callback, which runs with it held, must not
// call an operation that obtains it again.
#include "idb.h"
#include "krn.h"
#include "wim_local.h"

namespace {

KRN_SEMAPHORE sWimSemaphore{};

}  // namespace

void wim_CreateSemaphore() {
  const STATUS status = KRN_CreateSemaphore(&sWimSemaphore, "WIM_Sema", 1, KRN_PRIORITY);
  IDB_ASSERT(status == (STATUS)KRN_SUCCESS);
}

void WIM_ObtainSemaphore() {
  const STATUS status = KRN_ObtainSemaphore(&sWimSemaphore, KRN_SUSPEND);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == (STATUS)NU_SUCCESS");
}

void WIM_ReleaseSemaphore() {
  // A release without a matching obtain would let two tasks in at once.
  IDB_ASSERT_MSG(sWimSemaphore.count == 0, "wimSemaphore.sm_semaphore_count == 0");
  const STATUS status = KRN_ReleaseSemaphore(&sWimSemaphore);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == (STATUS)NU_SUCCESS");
}
