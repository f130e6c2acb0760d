// imc_dataset.cpp - the dataset pool: slots, the circular list from the
// newest to the oldest, storing, locking, deleting and recalling.
//
// All callers are application tasks holding "ISM_Sema", one at a time, so
// the pool needs no lock of its own; data objects are read and written
// under the hand-over service's consumer lock.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "idh.h"
#include "imc_dataset_local.h"
#include "imc_modes_local.h"
#include "imc_type_rules.h"

namespace {

// A handle counts only when it is the exact address of a slot whose use flag is set. imc_SlotOf
// answers imc_NR_OF_SLOTS for null and for foreign addresses, so the range test has to come before
// the index. The remote slot and the save buffer pass too while they are in use.
bool imc_IsValidHandle(IMC_DATASET_HANDLE hDataset) {
  const std::uint32_t slot = imc_SlotOf(hDataset);
  return slot < imc_NR_OF_SLOTS && imc_Datasets().slots[slot].inUse;
}

void imc_CheckHandle(IMC_DATASET_HANDLE hDataset) {
  IDB_ASSERT(hDataset != NULL);
  IDB_ASSERT_MSG(imc_IsValidHandle(hDataset), "IsValidHandle(hDataset)");
}

// True for the listed slots 0 to 99. The remote slot and the save buffer lie behind them, carry no
// list links and must stay out of the ring operations.
bool imc_IsPooled(IMC_DATASET_HANDLE hDataset) { return imc_SlotOf(hDataset) < MAX_DATASET_CNT; }

// The new dataset goes between the oldest and the head and becomes the
// head.
void imc_LinkAsHead(std::uint32_t slot) {
  imc_DATASET_POOL& pool = imc_Datasets();
  IMC_DATASET& dataset = pool.slots[slot];
  // The first dataset is a ring of one, its own next and prev, so the functions below need no test
  // for missing neighbours.
  if (pool.head == imc_NO_DATASET) {
    dataset.next = slot;
    dataset.prev = slot;
  } else {
    // The head's prev is the oldest, read before it is overwritten below. With slot 3 alone in the
    // ring and slot 0 added, both links of 0 become 3 and both links of 3 become 0.
    const std::uint32_t oldest = pool.slots[pool.head].prev;
    dataset.next = pool.head;
    dataset.prev = oldest;
    pool.slots[oldest].next = slot;
    pool.slots[pool.head].prev = slot;
  }
  pool.head = slot;
}

// The slot must be on the ring, since its neighbours are patched through its own links.
void imc_Unlink(std::uint32_t slot) {
  imc_DATASET_POOL& pool = imc_Datasets();
  IMC_DATASET& dataset = pool.slots[slot];
  if (dataset.next == slot) {
    pool.head = imc_NO_DATASET;
  } else {
    pool.slots[dataset.prev].next = dataset.next;
    pool.slots[dataset.next].prev = dataset.prev;
    // When the newest leaves, the next older one takes over as head.
    if (pool.head == slot) pool.head = dataset.next;
  }
  // Zero is also a valid slot index, so cleared links do not mark a slot as free; only inUse does.
  dataset.next = 0;
  dataset.prev = 0;
}

// Everything of the source but its use flag and links.
void imc_CopyContents(IMC_DATASET* pTarget, const IMC_DATASET& source) {
  // Field by field, because assigning the whole struct would overwrite the target's links and tear
  // it out of the ring.
  pTarget->complete = source.complete;
  std::memcpy(pTarget->name, source.name, sizeof(pTarget->name));
  pTarget->time = source.time;
  pTarget->locked = source.locked;
  pTarget->measurementType = source.measurementType;
  pTarget->setup = source.setup;
  std::memcpy(pTarget->traceData, source.traceData, sizeof(pTarget->traceData));
  std::memcpy(pTarget->dobData, source.dobData, sizeof(pTarget->dobData));
}

DOB_HANDLE imc_Image(std::uint8_t* pBytes) { return reinterpret_cast<DOB_HANDLE>(pBytes); }

}  // namespace

imc_DATASET_POOL& imc_Datasets() {
  static imc_DATASET_POOL pool = [] {
    imc_DATASET_POOL empty{};
    // A zeroed head would name slot 0, so the empty list needs its own value from the first use
    // on.
    empty.head = imc_NO_DATASET;
    return empty;
  }();
  return pool;
}

// Turns an address into a slot index, or imc_NR_OF_SLOTS when it is not the start of a slot. With
// records of 3112 bytes, 6224 bytes behind the first slot is slot 2, while 6230 bytes is none.
std::uint32_t imc_SlotOf(IMC_DATASET_HANDLE hDataset) {
  const auto first = reinterpret_cast<std::uintptr_t>(imc_Datasets().slots.data());
  const auto address = reinterpret_cast<std::uintptr_t>(hDataset);
  if (address < first || (address - first) % sizeof(IMC_DATASET) != 0) return imc_NR_OF_SLOTS;
  // Limited before the cast: the quotient of a distant address could otherwise lose its upper bits
  // and come out as a valid small index.
  return static_cast<std::uint32_t>(
      std::min<std::uintptr_t>((address - first) / sizeof(IMC_DATASET), imc_NR_OF_SLOTS));
}

// Collects the ring into an array of slot indices, orders that and rewrites the links. The
// datasets stay in their slots, so handles remain valid.
void imc_SortDatasets() {
  imc_DATASET_POOL& pool = imc_Datasets();
  if (pool.head == imc_NO_DATASET) return;
  std::array<std::uint32_t, MAX_DATASET_CNT> order{};
  std::uint32_t count = 0;
  std::uint32_t slot = pool.head;
  do {
    order[count++] = slot;
    // The bound on count keeps the walk inside the array even if the links never lead back to the
    // head.
    slot = pool.slots[slot].next;
  } while (slot != pool.head && count < MAX_DATASET_CNT);
  // Insertion by seconds, newest first; stable as passes of neighbour swaps
  // are, so equal seconds keep their order.
  for (std::uint32_t i = 1; i < count; ++i) {
    const std::uint32_t moving = order[i];
    std::uint32_t j = i;
    // Seconds 50, 70, 60 become 70, 50, 60 in the first pass and 70, 60, 50 in the second.
    // Milliseconds are not compared.
    for (; j > 0 && pool.slots[order[j - 1]].time.seconds < pool.slots[moving].time.seconds; --j) {
      order[j] = order[j - 1];
    }
    order[j] = moving;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    pool.slots[order[i]].next = order[(i + 1) % count];
    // Adding count first keeps the unsigned index from wrapping at i = 0: with three datasets the
    // newest gets order[2], the oldest, as its prev.
    pool.slots[order[i]].prev = order[(i + count - 1) % count];
  }
  pool.head = order[0];
}

// Wipes every slot, the remote slot and the save buffer included, and does not call
// imcm_ForgetDataset.
void imc_ClearDatasetPool() {
  imc_DATASET_POOL& pool = imc_Datasets();
  std::memset(pool.slots.data(), 0, sizeof(pool.slots));
  pool.head = imc_NO_DATASET;
}

// Empties the listed slots only, locked datasets included; the remote slot and the save buffer
// keep their contents. Each dataset dropped is passed to imcm_ForgetDataset.
void imc_ClearPooledDatasets() {
  imc_DATASET_POOL& pool = imc_Datasets();
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    if (pool.slots[slot].inUse) imcm_ForgetDataset(&pool.slots[slot]);
  }
  std::fill_n(pool.slots.begin(), MAX_DATASET_CNT, IMC_DATASET{});
  pool.head = imc_NO_DATASET;
}

void imc_InitDatasets() {
  imc_ClearDatasetPool();
  DOB_CheckSaveRecallSizes(imc_TRACE_SAVE_RECALL_SIZE, imc_DOB_TYPE_SAVE_RECALL_SIZE);
  // The file gives the setup DATASET_SETUP_SIZE bytes in each record, so a larger IMC_SETUP would
  // not fit its field.
  IDB_ASSERT_MSG(DATASET_SETUP_SIZE >= sizeof(IMC_SETUP),
                 "Increase the DATASET_SETUP_SIZE in imc_dtst.h to %d",
                 static_cast<int>(sizeof(IMC_SETUP)));
}

// Counts the listed slots only, so the result is at most 100 and the free count derived from it
// cannot wrap below zero.
std::uint32_t IMC_GetDatasetCnt() {
  const auto& slots = imc_Datasets().slots;
  return static_cast<std::uint32_t>(
      std::count_if(slots.begin(), slots.begin() + MAX_DATASET_CNT,
                    [](const IMC_DATASET& d) { return d.inUse != 0; }));
}

std::uint32_t IMC_GetFreeLocationCnt() { return MAX_DATASET_CNT - IMC_GetDatasetCnt(); }

IMC_DATASET_HANDLE IMC_GetFirstDataset() {
  imc_DATASET_POOL& pool = imc_Datasets();
  return pool.head == imc_NO_DATASET ? NULL : &pool.slots[pool.head];
}

IMC_DATASET_HANDLE IMC_GetNextDataset(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  imc_DATASET_POOL& pool = imc_Datasets();
  // The ring closes from the oldest to the head, so a next equal to the head means the end. A
  // caller walking the list stops when it gets back the handle it passed in.
  if (!imc_IsPooled(hDataset) || hDataset->next == pool.head) return hDataset;
  return &pool.slots[hDataset->next];
}

IMC_DATASET_HANDLE IMC_GetPrevDataset(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  imc_DATASET_POOL& pool = imc_Datasets();
  // The newest's prev is the oldest; without this test stepping back would wrap round.
  if (!imc_IsPooled(hDataset) || imc_SlotOf(hDataset) == pool.head) return hDataset;
  return &pool.slots[hDataset->prev];
}

const char* IMC_GetDatasetName(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  return hDataset->name;
}

std::uint64_t IMC_GetDatasetTime(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  return imc_TimeAs64(hDataset->time);
}

std::int32_t IMC_GetDatasetMeasType(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  return hDataset->measurementType;
}

std::uint8_t IMC_IsDatasetLocked(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  return hDataset->locked;
}

// Fills one of the two transient slots, replacing what it held. The result is neither listed nor
// counted until IMC_StoreDataset copies it into the pool.
IMC_DATASET_HANDLE IMC_CreateDataset(DOB_HANDLE hTrace, DOB_HANDLE hOther,
                                     std::int32_t measurementType, IMC_DATASET_TYPE datasetType) {
  IDB_ASSERT(!((datasetType == IMC_DATASET_SAVE) && (IMC_GetFreeLocationCnt() == 0)));
  IDB_ASSERT(datasetType < IMC_DATASET_MAX);
  IDB_ASSERT(datasetType != IMC_DATASET_NORMAL);
  IMC_DATASET& dataset =
      imc_Datasets().slots[datasetType == IMC_DATASET_SAVE ? imc_SAVE_SLOT : imc_REMOTE_SLOT];
  std::memset(&dataset, 0, sizeof(dataset));
  dataset.inUse = 1;
  dataset.complete = 1;
  LIB_GetSystemTime(&dataset.time);
  dataset.measurementType = measurementType;
  // Only the save buffer gets a name. A remote dataset keeps an empty one, which IMC_StoreDataset
  // refuses until a name is filled in.
  if (datasetType == IMC_DATASET_SAVE) {
    const IMC_DATASET_HANDLE newest = IMC_GetFirstDataset();
    if (newest == NULL) {
      std::snprintf(dataset.name, sizeof(dataset.name), "DATASET.000");
    } else {
      const std::string body = imc_SplitName(newest->name).body;
      imc_WriteName(&dataset, body, imc_NextFreeNumber(body, NULL));
    }
  }
  IMC_GetMeasureSetup(&dataset.setup);
  // Without a handle the field stays zero, the mark of no image. IMC_StoreDataset later refuses
  // the dataset if its measurement type keeps an image there.
  if (hTrace != NULL) {
    IDH_ConsumerLockDataObject(hTrace);
    IDB_ASSERT_MSG(DOB_QueryDataObjectType(hTrace) == DOB_TRACE, "%s",
                   "DOB_QueryDataObjectType( hTrace) == DOB_TRACE");
    DOB_SaveDataObject(imc_Image(dataset.traceData), hTrace);
    IDH_ConsumerUnlockDataObject(hTrace);
  }
  if (hOther != NULL) {
    IDH_ConsumerLockDataObject(hOther);
    // Any kind but a trace is accepted here; whether it fits the measurement type is checked on
    // storing.
    IDB_ASSERT_MSG(DOB_QueryDataObjectType(hOther) != DOB_TRACE, "%s",
                   "DOB_QueryDataObjectType( hDobType) != DOB_TRACE");
    DOB_SaveDataObject(imc_Image(dataset.dobData), hOther);
    IDH_ConsumerUnlockDataObject(hOther);
  }
  return &dataset;
}

std::uint8_t IMC_StoreDataset(IMC_DATASET_HANDLE hDatasetToStore) {
  IDB_ASSERT(hDatasetToStore != NULL);
  const IMC_DATASET& source = *hDatasetToStore;
  // Every store passes here: a dataset the file check at start would
  // refuse (a name the pool cannot hold, an unsound setup or image) would
  // cost every dataset of the file.
  if (!imc_IsDatasetSound(source)) return 1;
  // Before the search, so that the target and the free slot are chosen from the pool as this call
  // leaves it.
  imc_TakeDatasetDefaultsIfCleared();
  IMC_DATASET_HANDLE target = IMC_FindDataset(source.name);
  if (target != NULL) {
    if (!source.complete) return 1;
    // The source may be the stored dataset itself, and memcpy must not copy a field onto itself.
    // An overwritten dataset keeps its slot and its links.
    if (target != hDatasetToStore) imc_CopyContents(target, source);
  } else {
    if (IMC_GetFreeLocationCnt() == 0 || !source.complete) return 1;
    // The free count above is not zero, so the search ends at a slot below 100.
    std::uint32_t slot = 0;
    while (imc_Datasets().slots[slot].inUse) ++slot;
    target = &imc_Datasets().slots[slot];
    imc_CopyContents(target, source);
    target->inUse = 1;
    imc_LinkAsHead(slot);
  }
  // The stored time may be older than that of others, so a place at the head is only provisional;
  // it decides just between equal seconds.
  imc_SortDatasets();
  imc_Notify(IMC_REPORT_DATASET_LIST);
  return 0;
}

std::uint8_t IMC_UpdateDatasetLock(IMC_DATASET_HANDLE hDatasetToRestore) {
  IDB_ASSERT(hDatasetToRestore != NULL);
  const IMC_DATASET& received = *hDatasetToRestore;
  const IMC_DATASET_HANDLE stored = IMC_FindDataset(received.name);
  if (stored == NULL || !received.complete) return 1;
  // A header that does not describe the stored dataset changes nothing.
  if (received.time.seconds != stored->time.seconds ||
      received.measurementType != stored->measurementType) {
    return 1;
  }
  // Must come before the flag is set: IMC_RenameDataset refuses a locked dataset, so a header that
  // changes letter case and locks would lose the new spelling. The result is ignored, and the flag
  // is taken over either way.
  IMC_RenameDataset(stored, received.name);  // a locked dataset keeps its name
  // Reduced to 0 or 1, because the file check refuses any other value and with it the whole file.
  stored->locked = received.locked != 0 ? 1 : 0;
  imc_SortDatasets();
  imc_Notify(IMC_REPORT_DATASET_LIST);
  return 0;
}

IMC_DATASET_HANDLE IMC_ClearRemoteDataset() {
  IMC_DATASET& dataset = imc_Datasets().slots[imc_REMOTE_SLOT];
  std::memset(&dataset, 0, sizeof(dataset));
  // In use, so the handle passes imc_CheckHandle, but complete stays 0: IMC_StoreDataset refuses
  // the slot until the receiver has set it.
  dataset.inUse = 1;
  return &dataset;
}

// Drops the use flag without unlinking, which suits the remote slot and the save buffer. A listed
// dataset has to go through IMC_DeleteDataset, or the ring would lead through a free slot.
void IMC_FreeDataset(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  hDataset->inUse = 0;
}

void IMC_LockDataset(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  if (!hDataset->locked) hDataset->locked = 1;
  imc_Notify(IMC_REPORT_DATASET_LIST);
}

void IMC_UnlockDataset(IMC_DATASET_HANDLE hDataset) {
  imc_CheckHandle(hDataset);
  if (hDataset->locked) hDataset->locked = 0;
  imc_Notify(IMC_REPORT_DATASET_LIST);
}

// Sends one list report for each dataset in use, whether or not it was locked.
void IMC_UnlockAllDatasets() {
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    IMC_DATASET& dataset = imc_Datasets().slots[slot];
    if (dataset.inUse) IMC_UnlockDataset(&dataset);
  }
}

std::uint8_t IMC_DeleteDataset(IMC_DATASET_HANDLE hDataset) {
  IDB_ASSERT(hDataset != NULL);
  imc_CheckHandle(hDataset);
  const std::uint32_t slot = imc_SlotOf(hDataset);
  if (slot == imc_SAVE_SLOT) return 0;
  if (hDataset->locked) return 1;
  // The remote slot is not on the ring; unlinking it through its zeroed links would rewire slot 0.
  if (imc_IsPooled(hDataset)) imc_Unlink(slot);
  hDataset->inUse = 0;
  imcm_ForgetDataset(hDataset);
  imc_Notify(IMC_REPORT_DATASET_LIST);
  return 0;
}

// The name must belong to a stored dataset: when none is found, the null handle runs into the
// assertion of IMC_DeleteDataset.
std::uint8_t IMC_DeleteDatasetByName(const char* name) {
  return IMC_DeleteDataset(IMC_FindDataset(name));
}

// Goes by slot index and not along the list, so unlinking does not disturb the walk, and a locked
// dataset does not end it.
std::uint8_t IMC_DeleteAllDatasets() {
  std::uint8_t lockedStayed = 0;
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    IMC_DATASET& dataset = imc_Datasets().slots[slot];
    if (dataset.inUse && IMC_DeleteDataset(&dataset) != 0) lockedStayed = 1;
  }
  return lockedStayed;
}

void IMC_RecallDatasetSetup(IMC_DATASET_HANDLE hDataset, IMC_SETUP_INDEX setupIndex) {
  IDB_ASSERT(hDataset != NULL);
  IDB_ASSERT((setupIndex == IMC_SETUP_MEASURE) || (setupIndex == IMC_SETUP_RECALL));
  // A dataset stored by an earlier program, or received, may hold what its
  // type no longer allows; it is shown and measured as its type allows.
  IMC_SETUP setup = hDataset->setup;
  // Works on the local copy; the stored setup stays as it was saved.
  IMC_BringSetupToItsType(&setup);
  IMC_PutSetup(setupIndex, &setup);
}

void IMC_RecallTraceDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hTraceDob) {
  IDB_ASSERT(hTraceDob != NULL);
  imc_CheckHandle(hDataset);
  // Held over both the type check and the copy, so the object checked is the one filled. The
  // dispatch follows only after the unlock.
  IDH_ConsumerLockDataObject(hTraceDob);
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hTraceDob) == DOB_TRACE, "%s",
                 "DOB_QueryDataObjectType( hTraceDob) == DOB_TRACE");
  DOB_RecallDataObject(hTraceDob, imc_Image(hDataset->traceData));
  IDH_ConsumerUnlockDataObject(hTraceDob);
  IDH_DispatchDataObject(hTraceDob);
}

namespace {
// The second object of a dataset into `hDob` of `type`; `text` is the
// type check's message.
void imc_RecallOther(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hDob, DOB_OBJECT_TYPE type,
                     const char* text) {
  imc_CheckHandle(hDataset);
  IDH_ConsumerLockDataObject(hDob);
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == type, "%s", text);
  DOB_RecallDataObject(hDob, imc_Image(hDataset->dobData));
  IDH_ConsumerUnlockDataObject(hDob);
}
}  // namespace

void IMC_RecallMarkerDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hMarkerDob) {
  IDB_ASSERT(hMarkerDob != NULL);
  imc_RecallOther(hDataset, hMarkerDob, DOB_MARKER,
                  "DOB_QueryDataObjectType( hMarkerDob) == DOB_MARKER");
  IDH_DispatchDataObject(hMarkerDob);
}

// The object is filled but not dispatched, unlike trace and marker; that is left to the caller, as
// for the power sensor below.
void IMC_RecallPowerDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hPowerDob) {
  IDB_ASSERT(hPowerDob != NULL);
  imc_RecallOther(hDataset, hPowerDob, DOB_POWER,
                  "DOB_QueryDataObjectType( hPowerDob) == DOB_POWER");
}

void IMC_RecallPowerSensorDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hPowerSensorDob) {
  IDB_ASSERT(hPowerSensorDob != NULL);
  imc_RecallOther(hDataset, hPowerSensorDob, DOB_POWER_SENSOR,
                  "DOB_QueryDataObjectType( hPowerSensorDob) == DOB_POWER_SENSOR");
}
