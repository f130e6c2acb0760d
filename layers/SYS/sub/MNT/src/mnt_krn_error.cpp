// mnt_krn_error.cpp - the kernel's fatal-error hook.

#include "idb.h"
#include "krn.h"
#include "mnt.h"

void MNT_KernelErrorHook(int errorCode) {
  switch (errorCode) {
    case KRN_ERROR_TIMER_HISR:
      // No case needs a break, because IDB_FATAL does not return.
      IDB_FATAL("Error Creating Timer HISR");
    case KRN_ERROR_TIMER_TASK:
      IDB_FATAL("Error Creating Timer task");
    case KRN_ERROR_STACK: {
      const KRN_TASK* pTask = KRN_CurrentTask();
      // The precision caps the name at KRN_MAX_NAME characters, so a name without a terminator is
      // not overrun; outside any task the text is empty.
      IDB_FATAL("%.*s", KRN_MAX_NAME, pTask != nullptr ? pTask->name : "");
    }
    case KRN_ERROR_INTERRUPT:
      IDB_FATAL("Unhandled interrupt error");
    default:
      IDB_StopFirmware();
  }
}
