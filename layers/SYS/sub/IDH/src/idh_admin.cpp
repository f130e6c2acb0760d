// idh_admin.cpp - the hand-over service's tables: protection, slot and link
// lookup, handle checks, bit masks and the registration of objects.
#include <cstdint>

#include "idb.h"
#include "idh_local.h"

std::array<idh_DataObjectAdmin, maxNrOfDataObjects> DataObjectAdmin{};
std::array<idh_ConsumerLinkAdmin, maxNrOfConsumerLinks> ConsumerLinkAdmin{};
std::array<idh_ObjectLockState, maxNrOfDataObjects> ObjectLockState{};

namespace {
KRN_PROTECT sAdminProtect{};
}  // namespace

void idh_LockAdmin() { KRN_Protect(&sAdminProtect); }
void idh_UnlockAdmin() { KRN_Unprotect(); }

void IDH_UnlockAdmin() {
  KRN_TASK* pTask = KRN_CurrentTask();
  if (pTask != nullptr && sAdminProtect.pOwner == pTask) {
    idh_UnlockAdmin();
  }
}

void idh_TraceObject(const char* pFormat, DOB_HANDLE hObject) {
  // The handle is shown as the 32-bit number it was on the instrument.
  IDB_TRACE_LINE(
      idh_TRACE_CODE, pFormat,
      static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hObject))));
}

std::uint8_t idh_FindSlot(DOB_HANDLE hObject) {
  std::uint8_t i = IDH_HANDLE_INVALID;
  for (std::uint8_t slot = 0; slot < maxNrOfDataObjects; ++slot) {
    if (DataObjectAdmin[slot].hObject == hObject) {
      i = slot;
      break;
    }
  }
  IDB_ASSERT(i != IDH_HANDLE_INVALID);
  return i;
}

STATUS idh_CheckDataObject(DOB_HANDLE dataObjectHandle) {
  idh_FindSlot(dataObjectHandle);
  if (dataObjectHandle == nullptr) {
    IDB_TRACE_LINE(idh_TRACE_CODE, "data object unknown");
    return 1;
  }
  return OK;
}

std::uint8_t idh_CheckedSlot(DOB_HANDLE dataObjectHandle) {
  IDB_ASSERT_MSG(idh_CheckDataObject(dataObjectHandle) == OK, "%s",
                 "idh_CheckDataObject( dataObjectHandle) == OK");
  return idh_FindSlot(dataObjectHandle);
}

STATUS CheckConsumerLink(IDH_LINK_HANDLE consumerLinkHandle) {
  if (consumerLinkHandle >= maxNrOfConsumerLinks) {
    IDB_TRACE_LINE(idh_TRACE_CODE, "Invalid consumer link handle");
    return 1;
  }
  if (ConsumerLinkAdmin[consumerLinkHandle].consumerFunction == nullptr) {
    IDB_TRACE_LINE(idh_TRACE_CODE, "consumer link not created");
    return 1;
  }
  return OK;
}

void idh_AssertLink(IDH_LINK_HANDLE consumerLinkHandle) {
  IDB_ASSERT_MSG(CheckConsumerLink(consumerLinkHandle) == OK, "%s",
                 "CheckConsumerLink( consumerLinkHandle) == OK");
}

std::uint8_t idh_TakeNextBit(IDH_MASK_ELEMENT* pMask, std::uint8_t* pNext) {
  constexpr std::uint32_t kBits = sizeof(IDH_MASK_ELEMENT) * 8;
  for (std::uint32_t k = 0; k < kBits; ++k) {
    const std::uint32_t i = (*pNext + k) % kBits;
    if ((*pMask & idh_Bit(i)) != 0) {
      *pMask &= ~idh_Bit(i);
      *pNext = static_cast<std::uint8_t>(i);
      return static_cast<std::uint8_t>(i);
    }
  }
  return IDH_HANDLE_INVALID;
}

IDH_LINK_HANDLE idh_GetNextLink(IDH_LINK_MASK* pLinkMask) {
  return idh_TakeNextBit(&pLinkMask->mask[0], &pLinkMask->next);
}

DOB_HANDLE IDH_GetNextDataObject(IDH_OBJECT_MASK* pObjectMask) {
  IDB_ASSERT(pObjectMask != 0);
  const std::uint8_t slot = idh_TakeNextBit(&pObjectMask->mask[0], &pObjectMask->next);
  if (slot >= maxNrOfDataObjects) {
    return nullptr;
  }
  return DataObjectAdmin[slot].hObject;
}

KRN_EVENT_FLAGS idh_FlagOf(std::uint32_t index, std::uint32_t limit) {
  IDB_ASSERT_MSG(index < limit, "object flag index not allowed (%d)", static_cast<int>(index));
  return idh_Bit(index);
}

void idh_MarkLinksChanged(IDH_MASK_ELEMENT objects) {
  for (std::uint32_t slot = 0; slot < maxNrOfDataObjects; ++slot) {
    if ((objects & idh_Bit(slot)) != 0) {
      DataObjectAdmin[slot].linksChanged = 1;
    }
  }
}

void IDH_AddDataObject(DOB_HANDLE hObject) {
  std::uint8_t slot = 0;
  {
    idh_AdminGuard guard;
    slot = idh_FindSlot(nullptr);
    DataObjectAdmin[slot] = idh_DataObjectAdmin{};
    DataObjectAdmin[slot].hObject = hObject;
  }
  // A flag left by an earlier object of this slot must not satisfy a wait.
  const KRN_EVENT_FLAGS flag = idh_FlagOf(slot, maxNrOfDataObjects);
  idh_ClearEventBits(&idh_ObjectExclusiveLock, flag);
  idh_ClearEventBits(&idh_ObjectShareLock, flag);
  idh_ClearEventBits(&idh_ConsToProdInterleaving, flag);
  idh_ClearEventBits(&idh_ConsToProdBlocked, flag);
}

void IDH_RemoveDataObject(DOB_HANDLE hObject) {
  const std::uint8_t slot = idh_CheckedSlot(hObject);
  idh_AdminGuard guard;
  IDB_ASSERT_MSG(DataObjectAdmin[slot].linkMask.mask[0] == 0,
                 "cannot remove data object with consumerlinks connected");
  DataObjectAdmin[slot].hObject = nullptr;
}
