// idh_dispatch.cpp - dispatch of produced objects to their links, the
// producers' waits, and the consumers' taking and acknowledging.
//
// Per dispatch and object the pending counts start at the number of
// enabled interleaved and blocking links; each acknowledgement of a counted
// link takes one off, and at 0 the producer's flag is set ("ConPrInt" for
// the next IDH_WaitDataObject, "ConPrBlc" for the dispatch itself). A
// dispatch that counts no interleaved link sets "ConPrInt" at once.
#include <array>
#include <cstdint>

#include "idb.h"
#include "idh_local.h"

namespace {

struct idh_Invocation {
  IDH_LINK_HANDLE link;
  IDH_LINK_MODE linkMode;
};

// Rebuilds the object's summary of its enabled links. Under the protection.
void idh_Summarise(idh_DataObjectAdmin& object) {
  object.hasBlockingLinks = 0;
  object.hasInterleavedLinks = 0;
  object.hasInvokedLinks = 0;
  object.hasSignalledLinks = 0;
  object.linksChanged = 0;
  object.enabledLinkMask = IDH_LINK_MASK{};
  object.blockingCount = 0;
  object.interleavedCount = 0;
  IDH_LINK_MASK links = object.linkMask;
  links.next = 0;
  for (IDH_LINK_HANDLE link = idh_GetNextLink(&links); link != IDH_HANDLE_INVALID;
       link = idh_GetNextLink(&links)) {
    idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[link];
    entry.linkMode = entry.setupLinkMode;
    if (entry.enabled == 0 || entry.disablePending != 0) {
      continue;
    }
    object.enabledLinkMask.mask[0] |= idh_Bit(link);
    const bool andLink = entry.logicalOperation == IDH_LO_AND;
    switch (entry.linkMode) {
      case IDH_LM_SEQ:
      case IDH_LM_SEQ_TASK:
        object.hasInvokedLinks = 1;
        if (andLink) {
          object.hasInterleavedLinks = 1;
          ++object.interleavedCount;
        }
        break;
      case IDH_LM_SEQ_WAIT_INTERLEAVE:
        object.hasInvokedLinks = 1;
        object.hasInterleavedLinks = 1;
        ++object.interleavedCount;
        break;
      case IDH_LM_SEQ_WAIT_BLOCK:
        object.hasInvokedLinks = 1;
        object.hasBlockingLinks = 1;
        ++object.blockingCount;
        break;
      case IDH_LM_SYNC_WAIT_INTERLEAVE:
        object.hasSignalledLinks = 1;
        object.hasInterleavedLinks = 1;
        ++object.interleavedCount;
        break;
      case IDH_LM_SYNC_WAIT_BLOCK:
        object.hasSignalledLinks = 1;
        object.hasBlockingLinks = 1;
        ++object.blockingCount;
        break;
      case IDH_LM_ASYNC:
        break;
      default:
        IDB_FATAL("wrong parameter");
    }
  }
}

}  // namespace

idh_WaitKind idh_AckKind(IDH_LINK_MODE linkMode, IDH_LOGICAL_OPERATION logicalOperation) {
  switch (linkMode) {
    case IDH_LM_SEQ:
    case IDH_LM_SEQ_TASK:
      return logicalOperation == IDH_LO_AND ? idh_WaitKind::INTERLEAVED : idh_WaitKind::NONE;
    case IDH_LM_SEQ_WAIT_INTERLEAVE:
    case IDH_LM_SYNC_WAIT_INTERLEAVE:
      return idh_WaitKind::INTERLEAVED;
    case IDH_LM_SEQ_WAIT_BLOCK:
    case IDH_LM_SYNC_WAIT_BLOCK:
      return idh_WaitKind::BLOCKING;
    case IDH_LM_ASYNC:
      return idh_WaitKind::NONE;
  }
  IDB_FATAL("wrong link mode to signal");
}

IDH_MASK_ELEMENT idh_CountDownWaits(IDH_MASK_ELEMENT objects, idh_WaitKind kind) {
  IDH_MASK_ELEMENT ended = 0;
  for (std::uint32_t slot = 0; slot < maxNrOfDataObjects; ++slot) {
    if ((objects & idh_Bit(slot)) == 0) {
      continue;
    }
    idh_DataObjectAdmin& object = DataObjectAdmin[slot];
    const bool counted = kind == idh_WaitKind::INTERLEAVED ? object.hasInterleavedLinks != 0
                                                           : object.hasBlockingLinks != 0;
    std::uint8_t& pending = kind == idh_WaitKind::INTERLEAVED ? object.pendingInterleavedCount
                                                              : object.pendingBlockingCount;
    // A round already complete stays complete: the count never wraps.
    if (counted && pending != 0 && --pending == 0) {
      ended |= idh_Bit(slot);
    }
  }
  return ended;
}

idh_WaitKind idh_ConsumeObjects(IDH_LINK_HANDLE link, IDH_MASK_ELEMENT objects,
                                IDH_MASK_ELEMENT* pToSignal) {
  idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[link];
  // Only objects the consumer had taken are counted, once each.
  const IDH_MASK_ELEMENT taken = entry.processedObjectMask.mask[0] & objects;
  entry.processedObjectMask.mask[0] &= ~objects;
  *pToSignal = 0;
  const idh_WaitKind kind = idh_AckKind(entry.linkMode, entry.logicalOperation);
  if (kind != idh_WaitKind::NONE) {
    *pToSignal = idh_CountDownWaits(taken, kind);
  }
  return kind;
}

void IDH_WaitDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("Wait %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  bool wait = false;
  {
    idh_AdminGuard guard;
    wait = DataObjectAdmin[slot].hasInterleavedLinks != 0;
  }
  if (wait) {
    idh_WaitEvent(&idh_ConsToProdInterleaving, idh_FlagOf(slot, maxNrOfDataObjects));
  }
}

void IDH_DispatchDataObject(DOB_HANDLE hObject) {
  idh_TraceObject("Dispatch %i", hObject);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  const IDH_MASK_ELEMENT objectBit = idh_Bit(slot);
  IDH_MASK_ELEMENT signalSet = 0;
  std::array<idh_Invocation, maxNrOfConsumerLinks> invocations{};
  std::uint32_t nrOfInvocations = 0;
  bool blocking = false;
  bool noInterleavedLink = false;
  {
    idh_AdminGuard guard;
    idh_DataObjectAdmin& object = DataObjectAdmin[slot];
    if (object.linksChanged != 0) {
      idh_Summarise(object);
    }
    object.pendingBlockingCount = object.blockingCount;
    object.pendingInterleavedCount = object.interleavedCount;
    blocking = object.hasBlockingLinks != 0;
    noInterleavedLink = object.interleavedCount == 0;
    if (object.hasSignalledLinks != 0 || object.hasInvokedLinks != 0) {
      IDH_LINK_MASK links = object.enabledLinkMask;
      links.next = 0;
      for (IDH_LINK_HANDLE link = idh_GetNextLink(&links); link != IDH_HANDLE_INVALID;
           link = idh_GetNextLink(&links)) {
        idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[link];
        entry.dispatchedObjectMask.mask[0] |= objectBit;
        const bool fires = entry.logicalOperation != IDH_LO_AND ||
                           entry.dispatchedObjectMask.mask[0] == entry.objectMask.mask[0];
        if (!fires) {
          continue;
        }
        if (entry.linkMode == IDH_LM_SYNC_WAIT_INTERLEAVE ||
            entry.linkMode == IDH_LM_SYNC_WAIT_BLOCK) {
          signalSet |= idh_Bit(link);
        } else if (entry.linkMode <= IDH_LM_SEQ_WAIT_BLOCK) {
          invocations[nrOfInvocations++] = {link, entry.linkMode};
        }
      }
    }
  }

  // A round without an interleaved link is complete at once. A second
  // producer may have begun its wait on the summary from before the links
  // went away: nothing would acknowledge this round for it.
  if (noInterleavedLink) {
    idh_SignalProducers(objectBit, idh_WaitKind::INTERLEAVED);
  }

  KRN_EVENT_GROUP* pProdToCons = &idh_ProdToCons;
  SignalMask(&pProdToCons, 1, &signalSet, 1);

  for (std::uint32_t i = 0; i < nrOfInvocations; ++i) {
    const IDH_LINK_HANDLE link = invocations[i].link;
    const IDH_CONSUMER_FUNCTION consumerFunction = ConsumerLinkAdmin[link].consumerFunction;
    const std::uint32_t userParameter = ConsumerLinkAdmin[link].userParameter;
    if (consumerFunction == nullptr) {
      continue;
    }
    if (invocations[i].linkMode == IDH_LM_SEQ) {
      IDH_OBJECT_MASK taken{};
      IDH_TakeDispatchedObjects(link, &taken);
      if (taken.mask[0] != 0) {
        consumerFunction(taken, IDH_CONSUME, userParameter);
        IDH_AcknowledgeObjects(link, &taken);
      }
    } else {
      consumerFunction(IDH_OBJECT_MASK{}, IDH_CONSUME, userParameter);
    }
  }

  if (blocking) {
    idh_WaitEvent(&idh_ConsToProdBlocked, idh_FlagOf(slot, maxNrOfDataObjects));
  }
}

void IDH_TakeDispatchedObjects(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask) {
  IDB_ASSERT(pObjectMask != 0);
  idh_AssertLink(consumerLinkHandle);
  idh_AdminGuard guard;
  idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
  IDB_ASSERT_MSG((entry.processedObjectMask.mask[0] & entry.dispatchedObjectMask.mask[0]) == 0,
                 "%s",
                 "(ConsumerLinkAdmin[consumerLinkHandle].processedObjectMask.mask[0] & "
                 "ConsumerLinkAdmin[consumerLinkHandle].dispatchedObjectMask.mask[0]) == 0");
  *pObjectMask = idh_ObjectMask(entry.dispatchedObjectMask.mask[0]);
  entry.processedObjectMask.mask[0] |= entry.dispatchedObjectMask.mask[0];
  entry.dispatchedObjectMask.mask[0] = 0;
}

void IDH_AcknowledgeObjects(IDH_LINK_HANDLE consumerLinkHandle,
                            const IDH_OBJECT_MASK* pObjectMask) {
  IDB_ASSERT(pObjectMask != 0);
  idh_AssertLink(consumerLinkHandle);
  IDH_MASK_ELEMENT toSignal = 0;
  idh_WaitKind kind = idh_WaitKind::NONE;
  {
    idh_AdminGuard guard;
    kind = idh_ConsumeObjects(consumerLinkHandle, pObjectMask->mask[0], &toSignal);
  }
  if (kind != idh_WaitKind::NONE) {
    idh_SignalProducers(toSignal, kind);
  }
}

void IDH_AcknowledgeSequential(IDH_LINK_HANDLE consumerLinkHandle) {
  idh_AssertLink(consumerLinkHandle);
  IDH_MASK_ELEMENT toSignal = 0;
  bool counted = false;
  {
    idh_AdminGuard guard;
    idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
    const IDH_MASK_ELEMENT objects = entry.processedObjectMask.mask[0];
    entry.processedObjectMask.mask[0] = 0;
    if (entry.logicalOperation == IDH_LO_AND) {
      counted = true;
      toSignal = idh_CountDownWaits(objects, idh_WaitKind::INTERLEAVED);
    }
  }
  if (counted) {
    idh_SignalProducers(toSignal, idh_WaitKind::INTERLEAVED);
  }
}

void IDH_AcknowledgeConcurrent(IDH_LINK_HANDLE consumerLinkHandle) {
  idh_AssertLink(consumerLinkHandle);
  IDH_MASK_ELEMENT toSignal = 0;
  idh_WaitKind kind = idh_WaitKind::NONE;
  {
    idh_AdminGuard guard;
    idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
    if (entry.linkMode == IDH_LM_SEQ_WAIT_INTERLEAVE) {
      kind = idh_WaitKind::INTERLEAVED;
    } else if (entry.linkMode == IDH_LM_SEQ_WAIT_BLOCK) {
      kind = idh_WaitKind::BLOCKING;
    } else {
      IDB_FATAL("wrong parameter");
    }
    const IDH_MASK_ELEMENT objects = entry.processedObjectMask.mask[0];
    entry.processedObjectMask.mask[0] = 0;
    toSignal = idh_CountDownWaits(objects, kind);
  }
  idh_SignalProducers(toSignal, kind);
}

STATUS IDH_WaitForObjectsTimed(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask,
                               std::uint32_t timeoutMs, std::uint8_t* pTimerStatus) {
  IDB_ASSERT(pObjectMask != NULL);
  IDB_ASSERT(pTimerStatus != NULL);
  idh_AssertLink(consumerLinkHandle);
  const STATUS status =
      WaitEventTimer(&idh_ProdToCons, idh_FlagOf(consumerLinkHandle, maxNrOfConsumerLinks), 0,
                     timeoutMs, pTimerStatus);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "failed consumer wait");
  if (*pTimerStatus != 0) {
    IDH_TakeDispatchedObjects(consumerLinkHandle, pObjectMask);
  }
  return status;
}

void IDH_WaitForObjects(IDH_LINK_HANDLE consumerLinkHandle, IDH_OBJECT_MASK* pObjectMask) {
  std::uint8_t timerStatus = 0;
  const STATUS status =
      IDH_WaitForObjectsTimed(consumerLinkHandle, pObjectMask, 0xFFFFFFFFu, &timerStatus);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "failed wait for object to link");
  IDB_ASSERT_MSG(timerStatus != 0, "no event happened");
}

void IDH_SendNotification(DOB_HANDLE hObject, IDH_NOTIFICATION notification) {
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  std::array<IDH_LINK_HANDLE, maxNrOfConsumerLinks> links{};
  std::uint32_t nrOfLinks = 0;
  {
    idh_AdminGuard guard;
    IDH_LINK_MASK connected = DataObjectAdmin[slot].linkMask;
    connected.next = 0;
    for (IDH_LINK_HANDLE link = idh_GetNextLink(&connected); link != IDH_HANDLE_INVALID;
         link = idh_GetNextLink(&connected)) {
      links[nrOfLinks++] = link;
    }
  }
  for (std::uint32_t i = 0; i < nrOfLinks; ++i) {
    const idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[links[i]];
    if (entry.consumerFunction != nullptr) {
      entry.consumerFunction(idh_ObjectMask(idh_Bit(slot)), notification, entry.userParameter);
    }
  }
}
