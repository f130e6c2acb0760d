// idh_local.h - the hand-over service's tables and helpers, shared by the
// files of the sub.
//
// The three tables are read and written only under the protection record
// (idh_LockAdmin / idh_UnlockAdmin). Kernel waits, event flags and consumer
// functions are always called after it has been released: the kernel may
// switch tasks there.
#pragma once

#include <array>
#include <cstdint>

#include "idb.h"
#include "idh.h"
#include "krn.h"

inline constexpr IDB_TRACE_CODE idh_TRACE_CODE = 0x0400;
inline constexpr std::uint32_t idh_WAIT_TIMEOUT_MS = 10000;

struct idh_DataObjectAdmin {
  DOB_HANDLE hObject;  // null: free slot
  std::uint8_t hasBlockingLinks;
  std::uint8_t hasInterleavedLinks;
  std::uint8_t hasInvokedLinks;
  std::uint8_t hasSignalledLinks;
  std::uint8_t linksChanged;
  IDH_LINK_MASK linkMask;         // links connected to the object
  IDH_LINK_MASK enabledLinkMask;  // links enabled at the last summary
  std::uint8_t blockingCount;
  std::uint8_t pendingBlockingCount;
  std::uint8_t interleavedCount;
  std::uint8_t pendingInterleavedCount;
};

struct idh_ConsumerLinkAdmin {
  std::uint8_t enabled;
  std::uint8_t disablePending;
  IDH_LOGICAL_OPERATION logicalOperation;
  IDH_LINK_MODE linkMode;  // in force; copied from setupLinkMode at each summary
  IDH_LINK_MODE setupLinkMode;
  IDH_OBJECT_MASK objectMask;              // connected objects
  IDH_OBJECT_MASK dispatchedObjectMask;    // dispatched, not yet taken
  IDH_OBJECT_MASK processedObjectMask;     // taken, not yet acknowledged
  IDH_CONSUMER_FUNCTION consumerFunction;  // null: free entry
  std::uint32_t userParameter;
};

struct idh_ObjectLockState {
  std::uint8_t consumerCount;
  // Number of consumers waiting for the producer unlock (a count rather
  // than a flag, so that the unlock can release every one of them).
  std::uint8_t consumersWaiting;
  std::uint8_t producerLocked;
  std::uint8_t producerWaiting;
};

// Kinds of waits an acknowledgement counts down.
enum class idh_WaitKind { NONE, INTERLEAVED, BLOCKING };

extern std::array<idh_DataObjectAdmin, maxNrOfDataObjects> DataObjectAdmin;
extern std::array<idh_ConsumerLinkAdmin, maxNrOfConsumerLinks> ConsumerLinkAdmin;
extern std::array<idh_ObjectLockState, maxNrOfDataObjects> ObjectLockState;

// Kernel objects.
extern KRN_EVENT_GROUP idh_ObjectExclusiveLock;                               // "ObjExcl"
extern KRN_EVENT_GROUP idh_ObjectShareLock;                                   // "ObjShare"
extern KRN_EVENT_GROUP idh_ConsToProdInterleaving;                            // "ConPrInt"
extern KRN_EVENT_GROUP idh_ConsToProdBlocked;                                 // "ConPrBlc"
extern KRN_EVENT_GROUP idh_ProdToCons;                                        // "ProdCons"
extern std::array<KRN_SEMAPHORE, maxNrOfDataObjects> idh_ProducerSemaphores;  // "PL_SEM"

void idh_LockAdmin();
void idh_UnlockAdmin();

// Holds the protection record for one scope.
class idh_AdminGuard {
 public:
  idh_AdminGuard() { idh_LockAdmin(); }
  ~idh_AdminGuard() { idh_UnlockAdmin(); }
  idh_AdminGuard(const idh_AdminGuard&) = delete;
  idh_AdminGuard& operator=(const idh_AdminGuard&) = delete;
};

// Slot of a registered object (null finds a free slot); asserts
// "i != IDH_HANDLE_INVALID" when there is none.
std::uint8_t idh_FindSlot(DOB_HANDLE hObject);
// 0 for a registered object; 1 (with a trace) for null.
STATUS idh_CheckDataObject(DOB_HANDLE dataObjectHandle);
// 0 for a created link; 1 (with a trace) otherwise.
STATUS CheckConsumerLink(IDH_LINK_HANDLE consumerLinkHandle);
// The slot of a checked object handle (assertion on failure).
std::uint8_t idh_CheckedSlot(DOB_HANDLE dataObjectHandle);
// Asserts a checked link handle.
void idh_AssertLink(IDH_LINK_HANDLE consumerLinkHandle);

// Bits of one-element masks.
constexpr IDH_MASK_ELEMENT idh_Bit(std::uint32_t index) { return IDH_MASK_ELEMENT{1} << index; }
constexpr IDH_OBJECT_MASK idh_ObjectMask(IDH_MASK_ELEMENT bits) { return {{bits}, 0}; }
// Next set bit at or above `next`, wrapping; clears it and leaves `next`
// there. Returns IDH_HANDLE_INVALID for an empty mask.
std::uint8_t idh_TakeNextBit(IDH_MASK_ELEMENT* pMask, std::uint8_t* pNext);
// The link handle of the next link of the mask (scan as above).
IDH_LINK_HANDLE idh_GetNextLink(IDH_LINK_MASK* pLinkMask);

// A flag of slot/link `index` in a group of 32 flags; an index the group
// cannot hold asserts "object flag index not allowed (%d)".
KRN_EVENT_FLAGS idh_FlagOf(std::uint32_t index, std::uint32_t limit);

// Waits for `flags` with mode 0 and 10000 ms; when nothing came, dumps the
// object of the highest flag and stops the firmware.
void idh_WaitEvent(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags);
// Sets the bits of element i in group i, one bit per kernel call, from bit 0
// upwards.
void SignalMask(KRN_EVENT_GROUP* const* pGroups, std::uint32_t nrOfGroups,
                const IDH_MASK_ELEMENT* pElements, std::uint32_t nrOfElements);
void idh_ClearEventBits(KRN_EVENT_GROUP* pEventGroup, KRN_EVENT_FLAGS flags);
// Prints the object of `slot` and its enabled links, then asserts with the
// last link line.
[[noreturn]] void idh_DumpObject(std::uint8_t slot);

// Acknowledgement: removes `objects` from the link's processed mask and
// counts down the producers' waits its mode implies; returns the objects
// whose waits ended and the kind, to be signalled (idh_SignalProducers)
// after the protection is released. Runs under the protection record.
idh_WaitKind idh_ConsumeObjects(IDH_LINK_HANDLE link, IDH_MASK_ELEMENT objects,
                                IDH_MASK_ELEMENT* pToSignal);
// Counts down one wait of `kind` for each of `objects`; returns the objects
// whose count reached 0. Under the protection record.
IDH_MASK_ELEMENT idh_CountDownWaits(IDH_MASK_ELEMENT objects, idh_WaitKind kind);
void idh_SignalProducers(IDH_MASK_ELEMENT objects, idh_WaitKind kind);
// The wait kind an acknowledgement on a link of this mode counts down.
idh_WaitKind idh_AckKind(IDH_LINK_MODE linkMode, IDH_LOGICAL_OPERATION logicalOperation);
// Sets linksChanged on every object of the mask. Under the protection record.
void idh_MarkLinksChanged(IDH_MASK_ELEMENT objects);

// Trace of an operation on an object: "<text> %i" with the handle.
void idh_TraceObject(const char* pFormat, DOB_HANDLE hObject);
