// idh_locks.cpp - producer and consumer locks of the registered objects.
//
// "PL_SEM" serialises the producers of one object; the lock state excludes
// the producer lock and consumer locks from each other. A producer that
// waits for the consumers does not keep new consumers out. Several
// consumers may wait for one producer unlock: the kernel's event flag wakes
// one consuming waiter per set, so each woken consumer sets the flag again
// while others still wait, and every one of them proceeds.
#include <cstdint>

#include "idb.h"
#include "idh_local.h"

namespace {

bool idh_KernelInitialising() { return KRN_Initialize_State == KRN_IN_INITIALIZE; }

}  // namespace

void IDH_ProducerLockDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("ProducerLock %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  // No task can wait while the kernel initialises: the semaphore is left alone.
  if (!idh_KernelInitialising()) {
    const STATUS status = KRN_ObtainSemaphore(&idh_ProducerSemaphores[slot], KRN_SUSPEND);
    IDB_ASSERT(status == KRN_SUCCESS);
  }
  const KRN_EVENT_FLAGS flag = idh_FlagOf(slot, maxNrOfDataObjects);
  idh_ObjectLockState& state = ObjectLockState[slot];
  idh_LockAdmin();
  IDB_ASSERT_MSG(state.producerLocked == 0, "only one producer per object allowed ");
  while (state.consumerCount != 0) {
    state.producerWaiting = 1;
    idh_UnlockAdmin();
    idh_WaitEvent(&idh_ObjectExclusiveLock, flag);
    idh_LockAdmin();
    IDB_ASSERT_MSG(state.producerLocked == 0, "only one producer per object allowed]");
  }
  state.producerLocked = 1;
  idh_UnlockAdmin();
}

void IDH_ProducerUnlockDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("ProducerUnlock %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  idh_ObjectLockState& state = ObjectLockState[slot];
  bool releaseConsumers = false;
  {
    idh_AdminGuard guard;
    IDB_ASSERT_MSG(state.producerLocked == 1, "object is not producer locked");
    state.producerLocked = 0;
    releaseConsumers = state.consumersWaiting != 0;
  }
  if (releaseConsumers) {
    const IDH_MASK_ELEMENT flag = idh_FlagOf(slot, maxNrOfDataObjects);
    KRN_EVENT_GROUP* pGroup = &idh_ObjectShareLock;
    SignalMask(&pGroup, 1, &flag, 1);
  }
  if (!idh_KernelInitialising()) {
    const STATUS status = KRN_ReleaseSemaphore(&idh_ProducerSemaphores[slot]);
    IDB_ASSERT(status == KRN_SUCCESS);
  }
}

void IDH_ConsumerLockDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("ConsumerLock %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  const IDH_MASK_ELEMENT flag = idh_FlagOf(slot, maxNrOfDataObjects);
  idh_ObjectLockState& state = ObjectLockState[slot];
  idh_LockAdmin();
  while (state.producerLocked != 0) {
    ++state.consumersWaiting;
    idh_UnlockAdmin();
    idh_WaitEvent(&idh_ObjectShareLock, flag);
    idh_LockAdmin();
    --state.consumersWaiting;
  }
  ++state.consumerCount;
  // Pass the wake-up on to the next consumer that waits for this unlock.
  const bool passOn = state.consumersWaiting != 0;
  idh_UnlockAdmin();
  if (passOn) {
    KRN_EVENT_GROUP* pGroup = &idh_ObjectShareLock;
    SignalMask(&pGroup, 1, &flag, 1);
  }
}

void IDH_ConsumerUnlockDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("ConsumerUnlock %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  idh_ObjectLockState& state = ObjectLockState[slot];
  bool releaseProducer = false;
  {
    idh_AdminGuard guard;
    IDB_ASSERT_MSG(state.consumerCount != 0, "data object is not consumer locked");
    --state.consumerCount;
    if (state.consumerCount == 0 && state.producerWaiting != 0) {
      state.producerWaiting = 0;
      releaseProducer = true;
    }
  }
  if (releaseProducer) {
    const IDH_MASK_ELEMENT flag = idh_FlagOf(slot, maxNrOfDataObjects);
    KRN_EVENT_GROUP* pGroup = &idh_ObjectExclusiveLock;
    SignalMask(&pGroup, 1, &flag, 1);
  }
}

bool IDH_IsDataObjectLocked(DOB_HANDLE hObject) {
  const std::uint8_t slot = idh_FindSlot(hObject);
  IDB_ASSERT_MSG(slot < maxNrOfDataObjects, "object flag index not allowed");
  const idh_ObjectLockState& state = ObjectLockState[slot];
  return state.consumerCount != 0 || state.consumersWaiting != 0 || state.producerLocked != 0 ||
         state.producerWaiting != 0;
}
