// idh_phases.cpp - phase routines of the IDH sub.
#include "idb.h"
#include "idh_local.h"
#include "sys_subs.h"

namespace {

// The status fills the %d of the failure text, so each caller passes a text with exactly one such
// place.
void idh_CreateEventGroup(KRN_EVENT_GROUP* pGroup, const char* pName, const char* pFailure) {
  const STATUS result = KRN_CreateEventGroup(pGroup, pName);
  IDB_ASSERT_MSG(result == KRN_SUCCESS, pFailure, static_cast<int>(result));
}

}  // namespace

// Slots and link handles serve as bit numbers in the masks, so both tables must fit: one element
// of four bytes holds 1 * 4 * 8 = 32 entries. These checks come before any table or kernel object
// is set up.
void IDH_Init() {
  IDB_ASSERT_MSG(maxNrOfDataObjects <= IDH_OBJECT_MASK_LENGTH * sizeof(IDH_MASK_ELEMENT) * 8, "%s",
                 "maxNrOfDataObjects <= (IDH_OBJECT_MASK_LENGTH * sizeof( IDH_MASK_ELEMENT) * 8)");
  IDB_ASSERT_MSG(maxNrOfConsumerLinks <= IDH_LINK_MASK_LENGTH * sizeof(IDH_MASK_ELEMENT) * 8, "%s",
                 "maxNrOfConsumerLinks <= (IDH_LINK_MASK_LENGTH * sizeof (IDH_MASK_ELEMENT) * 8)");
  idh_CreateEventGroup(&idh_ObjectExclusiveLock, "ObjExcl",
                       "objectExclusiveLock creation result : %d");
  idh_CreateEventGroup(&idh_ObjectShareLock, "ObjShare", "objectShareLock creation result : %d");
  idh_CreateEventGroup(&idh_ConsToProdInterleaving, "ConPrInt",
                       "consToProdInterleaving creation result : %d");
  idh_CreateEventGroup(&idh_ConsToProdBlocked, "ConPrBlc",
                       "consToProdBlocked creation result : %d");
  idh_CreateEventGroup(&idh_ProdToCons, "ProdCons", "prodToCons creation result : %d");
  // Every start begins with empty tables; objects that survive a restart
  // are registered again by their owners.
  ObjectLockState.fill(idh_ObjectLockState{});
  // Zeroed entries count as free, because a null hObject marks a free slot and a null
  // consumerFunction a free link.
  DataObjectAdmin.fill(idh_DataObjectAdmin{});
  ConsumerLinkAdmin.fill(idh_ConsumerLinkAdmin{});
  for (KRN_SEMAPHORE& semaphore : idh_ProducerSemaphores) {
    // The initial count of 1 lets one producer of an object through and makes the next wait;
    // waiting producers are served in order of arrival.
    const STATUS result = KRN_CreateSemaphore(&semaphore, "PL_SEM", 1, KRN_FIFO);
    IDB_ASSERT(result == OK);
  }
}

void IDH_Startup() {}

void IDH_Background() {}

// There is nothing to calibrate, so the request is handed back unchanged.
CONTROL_TYPE IDH_Calibrate(CONTROL_TYPE control) { return control; }

void IDH_Shutdown() {}
