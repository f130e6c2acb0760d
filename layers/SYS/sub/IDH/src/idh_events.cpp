// idh_events.cpp - the hand-over service's kernel objects and event waits,
// and the object dump that ends a wait that timed out.
#include <cstdint>
#include <cstdio>

#include "idb.h"
#include "idh_local.h"

KRN_EVENT_GROUP idh_ObjectExclusiveLock{};
KRN_EVENT_GROUP idh_ObjectShareLock{};
KRN_EVENT_GROUP idh_ConsToProdInterleaving{};
KRN_EVENT_GROUP idh_ConsToProdBlocked{};
KRN_EVENT_GROUP idh_ProdToCons{};
std::array<KRN_SEMAPHORE, maxNrOfDataObjects> idh_ProducerSemaphores{};

namespace {

constexpr std::uint32_t kNoTimeout = 0xFFFFFFFFu;

UNSIGNED idh_TimeoutTicks(std::uint32_t timeoutMs) {
  if (timeoutMs == 0) {
    return KRN_NO_SUSPEND;
  }
  if (timeoutMs == kNoTimeout) {
    return KRN_SUSPEND;
  }
  const std::uint64_t ticks = std::uint64_t{timeoutMs} * KRN_TICKS_PER_SECOND / 1000u;
  return ticks == 0 ? 1u : static_cast<UNSIGNED>(ticks);
}

}  // namespace

STATUS WaitEventTimer(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags, std::uint8_t mode,
                      std::uint32_t timeoutMs, std::uint8_t* pTimerStatus) {
  IDB_ASSERT(pEventGroup != 0);
  IDB_ASSERT_MSG(pTimerStatus != 0, "timerStatus != 0");
  OPTION operation = KRN_AND_CONSUME;
  if (mode == 1) {
    operation = KRN_AND;
  } else if (mode != 0) {
    IDB_FATAL("FALSE");
  }
  KRN_EVENT_FLAGS retrieved = 0;
  const STATUS status =
      KRN_GetEvents(pEventGroup, flags, operation, &retrieved, idh_TimeoutTicks(timeoutMs));
  if (status == KRN_TIMEOUT || status == KRN_NOT_PRESENT) {
    *pTimerStatus = 0;
    return 0;
  }
  *pTimerStatus = 1;
  return status;
}

void idh_WaitEvent(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags) {
  std::uint8_t timerStatus = 0;
  const STATUS result = WaitEventTimer(pEventGroup, flags, 0, idh_WAIT_TIMEOUT_MS, &timerStatus);
  if (timerStatus == 0) {
    std::uint8_t slot = 0;
    for (std::uint8_t bit = 0; bit < 32; ++bit) {
      if ((flags & idh_Bit(bit)) != 0) {
        slot = bit;
      }
    }
    idh_DumpObject(slot);
  }
  IDB_ASSERT_MSG(result == 0, "WaitEventTimer, result : %d", static_cast<int>(result));
  IDB_ASSERT_MSG(timerStatus != 0, "no event happened");
}

void SignalMask(KRN_EVENT_GROUP* const* pGroups, std::uint32_t nrOfGroups,
                const IDH_MASK_ELEMENT* pElements, std::uint32_t nrOfElements) {
  for (std::uint32_t i = 0; i < nrOfElements; ++i) {
    IDB_ASSERT_MSG(i < nrOfGroups, "event array violation in SignalMask");
    for (std::uint32_t bit = 0; bit < sizeof(IDH_MASK_ELEMENT) * 8; ++bit) {
      if ((pElements[i] & idh_Bit(bit)) != 0) {
        const STATUS status = KRN_SetEvents(pGroups[i], idh_Bit(bit), KRN_OR);
        IDB_ASSERT_MSG(status == KRN_SUCCESS, "Krn_SetEvents, result : %d",
                       static_cast<int>(status));
      }
    }
  }
}

void idh_ClearEventBits(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags) {
  const STATUS status = KRN_SetEvents(pEventGroup, ~flags, KRN_AND);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "clear events result : %d", static_cast<int>(status));
}

void idh_SignalProducers(IDH_MASK_ELEMENT objects, idh_WaitKind kind) {
  if (objects == 0) {
    return;
  }
  KRN_EVENT_GROUP* pGroup = nullptr;
  if (kind == idh_WaitKind::INTERLEAVED) {
    pGroup = &idh_ConsToProdInterleaving;
  } else if (kind == idh_WaitKind::BLOCKING) {
    pGroup = &idh_ConsToProdBlocked;
  } else {
    IDB_FATAL("FALSE");
  }
  SignalMask(&pGroup, 1, &objects, 1);
}

void idh_DumpObject(std::uint8_t slot) {
  const DOB_HANDLE hObject = slot < maxNrOfDataObjects ? DataObjectAdmin[slot].hObject : nullptr;
  char lastLine[IDB_MESSAGE_SIZE] = "no enabled consumer link";
  if (hObject == nullptr) {
    IDB_Print("Invalid Handle\n");
  } else {
    switch (DOB_QueryDataObjectType(hObject)) {
      case DOB_TRACE:
        IDB_Print("Trace   : ");
        break;
      case DOB_MARKER:
        IDB_Print("Marker   : ");
        break;
      case DOB_POWER_SENSOR:
        IDB_Print("PowSensor: ");
        break;
      case DOB_POWER:
        IDB_Print("Power: ");
        break;
      case DOB_CALIBRATION:
        IDB_Print("Calibrat.: ");
        break;
      default:
        IDB_Print("Unkown\n");
        IDB_FATAL("wrong parameter");
    }
    IDH_LINK_MASK links = DataObjectAdmin[slot].enabledLinkMask;
    links.next = 0;
    for (IDH_LINK_HANDLE link = idh_GetNextLink(&links); link != IDH_HANDLE_INVALID;
         link = idh_GetNextLink(&links)) {
      const idh_ConsumerLinkAdmin& entry = ConsumerLinkAdmin[link];
      std::snprintf(lastLine, sizeof lastLine,
                    "Link %d, User Parameter %ld, Linkmode %d, Log. Op. %d\n", link,
                    static_cast<long>(entry.userParameter), static_cast<int>(entry.linkMode),
                    static_cast<int>(entry.logicalOperation));
      IDB_Print("%s", lastLine);
    }
  }
  IDB_FATAL("%s", lastLine);
}
