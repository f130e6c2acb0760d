// cti_intr.cpp - interrupt clients, the two high-level routines and their
// rings of queued sources.
//
// A vector routine runs in the task that raises the interrupt, and the
// high-level routines run ahead of every task; only one thread runs at a
// time and none of the ring updates makes a kernel call, so the rings and
// the pending set need no lock.
#include <array>
#include <cstdint>
#include <cstring>

#include "cti.h"
#include "cti_local.h"
#include "idb.h"
#include "krn.h"
#include "sin.h"

namespace {

// The pending set queues each source at most once, so a ring with a slot
// per source can never overflow.
constexpr int kRingSlots = CTI_NR_OF_INT_SOURCES;

// The two slots of a source are set and cleared independently. A null slot means no client: the
// raise then skips the low-level call, or the source is not queued at all.
struct cti_Clients {
  CTI_CLIENT lowLevel;
  CTI_CLIENT highLevel;
};

// The two positions are equal both when the ring is empty and when it is full, so count is what
// tells these states apart.
struct cti_Ring {
  std::array<std::uint16_t, kRingSlots> sources;
  std::uint8_t readPosition;
  std::uint8_t writePosition;
  std::uint8_t count;
};

std::array<cti_Clients, CTI_NR_OF_INT_SOURCES> sClients{};
// Bit n stands for source n, and both rings share the word, so a source waiting in one ring is not
// queued in the other either.
std::uint32_t sPending = 0;
cti_Ring sRingP1{};
cti_Ring sRingP2{};
KRN_HISR sHisrP1{};
KRN_HISR sHisrP2{};

void cti_CheckClient(CTI_CLIENT client, std::uint8_t interruptSource, CTI_CLIENT_TYPE type) {
  IDB_ASSERT(client != NULL);
  IDB_ASSERT((type == CTI_LISR) || (type == CTI_HISR));
  IDB_ASSERT(interruptSource < CTI_NR_OF_INT_SOURCES);
}

CTI_CLIENT& cti_ClientSlot(std::uint8_t interruptSource, CTI_CLIENT_TYPE type) {
  return type == CTI_LISR ? sClients[interruptSource].lowLevel
                          : sClients[interruptSource].highLevel;
}

void cti_RunRing(cti_Ring& ring) {
  while (ring.count != 0) {
    const std::uint16_t source = ring.sources[ring.readPosition];
    ring.readPosition = static_cast<std::uint8_t>((ring.readPosition + 1) % kRingSlots);
    --ring.count;
    // The bit is cleared before the client runs, so a client that raises its own source again gets
    // it queued and served by this same loop. Cleared after the call, it would still be set at
    // that moment and the new request would be dropped.
    sPending &= ~(1u << source);
    // The client is looked up when the source is served, not when it is queued: one removed in the
    // meantime is skipped, and a replacement gets the call.
    const CTI_CLIENT client = sClients[source].highLevel;
    if (client != nullptr) {
      client();
    }
  }
}

void cti_HisrP1() { cti_RunRing(sRingP1); }
void cti_HisrP2() { cti_RunRing(sRingP2); }

void cti_CreateHisr(KRN_HISR* pHisr, const char* pName, KRN_HISR_ENTRY entry,
                    std::uint32_t stackRow, std::uint32_t priorityRow, char fill) {
  const auto stackSize = static_cast<UNSIGNED>(SIN_GetParameter(stackRow));
  void* stack = SIN_AllocStaticMemory(stackSize);
  IDB_ASSERT(stack != NULL);
  std::memset(stack, fill, stackSize);
  const STATUS status = KRN_CreateHisr(
      pHisr, pName, entry, static_cast<OPTION>(SIN_GetParameter(priorityRow)), stack, stackSize);
  IDB_ASSERT(status == (STATUS)KRN_SUCCESS);
}

}  // namespace

void cti_InitInterrupts() { sClients.fill(cti_Clients{}); }

void cti_StartInterrupts() {
  cti_CreateHisr(&sHisrP1, "HISR P1", cti_HisrP1, SIN_HISR_P1_STACK, SIN_HISR_P1_PRIORITY, '1');
  cti_CreateHisr(&sHisrP2, "HISR P2", cti_HisrP2, SIN_HISR_P2_STACK, SIN_HISR_P2_PRIORITY, '2');
  // Rings and pending set must be emptied together. A pending bit left without a ring entry would
  // make CTI_QueueHisrSource ignore that source from then on. The client table is not touched
  // here.
  sRingP1 = cti_Ring{};
  sRingP2 = cti_Ring{};
  sPending = 0;
}

int CTI_RegisterClient(CTI_CLIENT client, std::uint8_t interruptSource, CTI_CLIENT_TYPE type) {
  cti_CheckClient(client, interruptSource, type);
  cti_ClientSlot(interruptSource, type) = client;
  return 0;
}

int CTI_UnregisterClient(CTI_CLIENT client, std::uint8_t interruptSource, CTI_CLIENT_TYPE type) {
  cti_CheckClient(client, interruptSource, type);
  CTI_CLIENT& slot = cti_ClientSlot(interruptSource, type);
  // A caller has to name the client that is installed now. If another one has replaced it, the
  // slot stays as it is and the result is 1.
  if (slot != client) {
    return 1;
  }
  slot = nullptr;
  return 0;
}

CTI_CLIENT CTI_GetClient(std::uint8_t interruptSource, CTI_CLIENT_TYPE type) {
  IDB_ASSERT((type == CTI_LISR) || (type == CTI_HISR));
  IDB_ASSERT(interruptSource < CTI_NR_OF_INT_SOURCES);
  return cti_ClientSlot(interruptSource, type);
}

void CTI_QueueHisrSource(std::uint8_t priority, std::uint8_t source) {
  IDB_ASSERT(source < CTI_NR_OF_INT_SOURCES);
  // Both conditions return before the priority is looked at, so a wrong priority is noticed only
  // for a source that has a high-level client and is not yet waiting.
  if (sClients[source].highLevel == nullptr || (sPending & (1u << source)) != 0) {
    return;
  }
  cti_Ring* pRing = &sRingP1;
  KRN_HISR* pHisr = &sHisrP1;
  if (priority != CTI_HISR_PRIORITY_1) {
    IDB_ASSERT(priority == 2);
    pRing = &sRingP2;
    pHisr = &sHisrP2;
  }
  IDB_ASSERT(pRing->count < kRingSlots);
  sPending |= 1u << source;
  pRing->sources[pRing->writePosition] = source;
  pRing->writePosition = static_cast<std::uint8_t>((pRing->writePosition + 1) % kRingSlots);
  ++pRing->count;
  KRN_ActivateHisr(pHisr);
}

// The low-level client runs on each raise, even while the source is still pending, whereas the
// high-level client runs once for all raises made before its turn.
void CTI_RaiseInterrupt(std::uint8_t priority, std::uint8_t source) {
  IDB_ASSERT(source < CTI_NR_OF_INT_SOURCES);
  const CTI_CLIENT lowLevel = sClients[source].lowLevel;
  if (lowLevel != nullptr) {
    lowLevel();
  }
  CTI_QueueHisrSource(priority, source);
}

void CTI_RaiseOnOffInterrupt() { CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_ONOFF_KEY); }
