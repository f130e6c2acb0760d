// idh_links.cpp - consumer links: creation, connection, enable and
// disable, set-up and destruction.
//
// Invariant: an object is in a link's objectMask exactly when the link is
// in the object's linkMask. A change of a link marks its objects; their
// summary is rebuilt at their next dispatch.
#include <cstdint>

#include "idb.h"
#include "idh_local.h"

namespace {

// Setting a bit that is already set changes nothing, so connecting an object twice is harmless.
// Unlike idh_Disconnect, this leaves linksChanged alone: the caller marks the link's objects
// afterwards, when the new one is already in objectMask. The caller holds the protection record.
void idh_Connect(IDH_LINK_HANDLE link, std::uint8_t slot) {
  ConsumerLinkAdmin[link].objectMask.mask[0] |= idh_Bit(slot);
  DataObjectAdmin[slot].linkMask.mask[0] |= idh_Bit(link);
}

void idh_Disconnect(IDH_LINK_HANDLE link, std::uint8_t slot) {
  ConsumerLinkAdmin[link].objectMask.mask[0] &= ~idh_Bit(slot);
  DataObjectAdmin[slot].linkMask.mask[0] &= ~idh_Bit(link);
  // The object has just left objectMask, so a later idh_MarkLinksChanged over that mask would miss
  // it; it is marked here instead.
  DataObjectAdmin[slot].linksChanged = 1;
}

}  // namespace

IDH_LINK_HANDLE IDH_CreateConsumerLink(IDH_LINK_MODE linkMode,
                                       IDH_LOGICAL_OPERATION logicalOperation,
                                       IDH_CONSUMER_FUNCTION consumerFunction,
                                       std::uint32_t userParameter) {
  IDB_ASSERT_MSG(consumerFunction != nullptr, "create a NULL consumer function ??? HAHA");
  IDH_LINK_HANDLE link = IDH_HANDLE_INVALID;
  {
    idh_AdminGuard guard;
    // Takes the lowest entry without a consumer function. The search and the filling of the entry
    // share one guard, since two tasks could otherwise pick the same entry.
    for (IDH_LINK_HANDLE i = 0; i < maxNrOfConsumerLinks; ++i) {
      if (ConsumerLinkAdmin[i].consumerFunction == nullptr) {
        link = i;
        break;
      }
    }
    IDB_ASSERT_MSG(link != IDH_HANDLE_INVALID, "admin not available : consumer link not created");
    idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[link];
    // The reset removes what a destroyed link left in the entry. The new link starts disabled,
    // with no object connected, dispatched or taken.
    entry = idh_ConsumerLinkAdmin{};
    entry.logicalOperation = logicalOperation;
    entry.linkMode = linkMode;
    entry.setupLinkMode = linkMode;
    entry.consumerFunction = consumerFunction;
    entry.userParameter = userParameter;
  }
  // A flag left set by an earlier link with this handle could end the new link's first wait too
  // soon. This is a kernel call, so it stands outside the guard's scope.
  idh_ClearEventBits(&idh_ProdToCons, idh_FlagOf(link, maxNrOfConsumerLinks));
  return link;
}

// The link comes back connected but still disabled; the caller enables it with
// IDH_ControlConsumerLink.
IDH_LINK_HANDLE IDH_CreateAndConnectConsumerLink(DOB_HANDLE hObject, IDH_LINK_MODE linkMode,
                                                 IDH_LOGICAL_OPERATION logicalOperation,
                                                 IDH_CONSUMER_FUNCTION consumerFunction,
                                                 std::uint32_t userParameter) {
  const IDH_LINK_HANDLE link =
      IDH_CreateConsumerLink(linkMode, logicalOperation, consumerFunction, userParameter);
  IDH_ConnectConsumerLink(link, hObject);
  return link;
}

void IDH_ConnectConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, DOB_HANDLE hObject) {
  idh_AssertLink(consumerLinkHandle);
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  idh_AdminGuard guard;
  idh_Connect(consumerLinkHandle, slot);
  idh_MarkLinksChanged(ConsumerLinkAdmin[consumerLinkHandle].objectMask.mask[0]);
}

void IDH_DisconnectConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, DOB_HANDLE hObject) {
  idh_AssertLink(consumerLinkHandle);
  // Null stands for all objects of the link and has to be sorted out first, because
  // idh_CheckedSlot asserts on it.
  const std::uint8_t slot = hObject == nullptr ? IDH_HANDLE_INVALID : idh_CheckedSlot(hObject);
  idh_AdminGuard guard;
  idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
  // A pending disable keeps enabled at 1, so this also stops a disconnect while the consumer still
  // holds taken objects.
  IDB_ASSERT_MSG(entry.enabled == 0, "cannot disconnect from enabled consumer link");
  if (slot != IDH_HANDLE_INVALID) {
    idh_Disconnect(consumerLinkHandle, slot);
    return;
  }
  for (std::uint8_t i = 0; i < maxNrOfDataObjects; ++i) {
    if ((entry.objectMask.mask[0] & idh_Bit(i)) != 0) {
      idh_Disconnect(consumerLinkHandle, i);
    }
  }
}

std::uint8_t IDH_ControlConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, CONTROL_TYPE control) {
  idh_AssertLink(consumerLinkHandle);
  IDB_ASSERT_MSG(control == ENABLE || control == DISABLE, "wrong parameter");
  idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
  IDH_MASK_ELEMENT toSignal = 0;
  idh_WaitKind kind = idh_WaitKind::NONE;
  {
    idh_AdminGuard guard;
    // An enable also cancels a pending disable and starts the link with nothing dispatched or
    // taken.
    if (control == ENABLE) {
      entry.enabled = 1;
      entry.disablePending = 0;
      entry.dispatchedObjectMask.mask[0] = 0;
      entry.processedObjectMask.mask[0] = 0;
      idh_MarkLinksChanged(entry.objectMask.mask[0]);
      return 0;
    }
    if (entry.processedObjectMask.mask[0] != 0) {
      // The consumer still works on taken objects: it acknowledges them
      // first. The link leaves the summary of its objects at their next
      // dispatch.
      entry.disablePending = 1;
      idh_MarkLinksChanged(entry.objectMask.mask[0]);
      IDB_TRACE_LINE(idh_TRACE_CODE, "fd");
      // The link is still enabled at this point. The caller repeats the disable after the
      // acknowledgement to get 0.
      return 1;
    }
    entry.enabled = 0;
    entry.disablePending = 0;
    // Objects dispatched but never taken are acknowledged now, so that no
    // producer keeps waiting for this link.
    const IDH_MASK_ELEMENT untaken = entry.dispatchedObjectMask.mask[0];
    entry.dispatchedObjectMask.mask[0] = 0;
    // idh_ConsumeObjects removes objects from the processed mask, so the untaken ones pass through
    // it. With slots 0 and 1 dispatched, untaken is 3: dispatched goes from 3 to 0 and processed
    // from 0 to 3 before the call.
    entry.processedObjectMask.mask[0] |= untaken;
    kind = idh_ConsumeObjects(consumerLinkHandle, untaken, &toSignal);
    idh_MarkLinksChanged(entry.objectMask.mask[0]);
  }
  // The producers are woken only here, after the guard's scope, because signalling enters the
  // kernel.
  if (kind != idh_WaitKind::NONE) {
    idh_SignalProducers(toSignal, kind);
  }
  return 0;
}

void IDH_SetupConsumerLink(IDH_LINK_HANDLE consumerLinkHandle, IDH_LINK_MODE linkMode) {
  idh_AssertLink(consumerLinkHandle);
  idh_AdminGuard guard;
  idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[consumerLinkHandle];
  const IDH_MASK_ELEMENT objects = entry.objectMask.mask[0];
  // Clearing the lowest set bit leaves 0 when at most one object is connected: 4 & 3 is 0, but 6 &
  // 5 is 4. An empty mask passes too, as 0 & anything is 0.
  IDB_ASSERT_MSG((objects & (objects - 1)) == 0,
                 "cannot setup link with more than 1 objects connected");
  // Only the set-up mode changes; linkMode stays in force until the next summary copies it. A link
  // without objects is marked later, when one is connected.
  entry.setupLinkMode = linkMode;
  idh_MarkLinksChanged(objects);
}

// The order matters: a disconnect asserts on an enabled link, and both calls need a link that
// still has its consumer function. Clearing that function comes last and frees the entry. If the
// disable is pending, its 1 is returned and the link stays connected; the caller destroys it again
// after the acknowledgement.
std::uint8_t IDH_DestroyConsumerLink(IDH_LINK_HANDLE consumerLinkHandle) {
  const std::uint8_t result = IDH_ControlConsumerLink(consumerLinkHandle, DISABLE);
  if (result != 0) {
    return result;
  }
  IDH_DisconnectConsumerLink(consumerLinkHandle, nullptr);
  idh_AdminGuard guard;
  ConsumerLinkAdmin[consumerLinkHandle].consumerFunction = nullptr;
  return 0;
}
