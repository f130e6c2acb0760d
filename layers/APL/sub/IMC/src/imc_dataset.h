// imc_dataset.h - datasets: stored measurements (the whole setup and
// copies of the trace and one second data object) in a pool of 100 slots,
// listed newest first, with a remote slot for transfers and the save
// buffer of the save screen. The pool survives power-off in "dset.bin".
#pragma once

#include <cstddef>
#include <cstdint>

#include "dob.h"
#include "imc_setup.h"
#include "lib_time.h"

inline constexpr std::uint32_t MAX_DATASET_CNT = 100;
inline constexpr std::uint32_t MAX_DATASET_NAME_BODY_LEN = 15;
inline constexpr std::size_t IMC_DATASET_NAME_SIZE = 22;
inline constexpr std::uint32_t IMC_DATASET_TRACE_SIZE = 2500;
inline constexpr std::uint32_t IMC_DATASET_DOB_SIZE = 250;

enum IMC_DATASET_TYPE : std::uint8_t {
  IMC_DATASET_NORMAL = 0,  // a pool slot
  IMC_DATASET_REMOTE = 1,  // carries a dataset from or to the remote-control port
  IMC_DATASET_SAVE = 2,    // filled by the save screen before it is named
  IMC_DATASET_MAX = 3,
};

// A dataset slot (3112 bytes, laid out as in the dataset file, but with
// the list links as slot indices).
#pragma pack(push, 4)
struct IMC_DATASET {
  std::uint8_t inUse;
  std::uint8_t complete;  // filled from a measurement or received whole
  char name[IMC_DATASET_NAME_SIZE];  // body of 1 to 15 characters, ".%03d"
  LIB_TIME time;
  std::uint8_t locked;  // protected against overwrite, rename and delete
  std::uint8_t reserved1[3];
  std::int32_t measurementType;
  std::uint32_t next;  // the next older dataset's slot
  std::uint32_t prev;  // the next newer dataset's slot
  IMC_SETUP setup;
  alignas(4) std::uint8_t traceData[IMC_DATASET_TRACE_SIZE];
  alignas(4) std::uint8_t dobData[IMC_DATASET_DOB_SIZE];
  std::uint8_t reserved2[2];
};
#pragma pack(pop)
static_assert(sizeof(IMC_DATASET) == 3112);
static_assert(offsetof(IMC_DATASET, name) == 2 && offsetof(IMC_DATASET, time) == 24);
static_assert(offsetof(IMC_DATASET, locked) == 32 && offsetof(IMC_DATASET, measurementType) == 36);
static_assert(offsetof(IMC_DATASET, next) == 40 && offsetof(IMC_DATASET, prev) == 44);
static_assert(offsetof(IMC_DATASET, setup) == 48 && offsetof(IMC_DATASET, traceData) == 360);
static_assert(offsetof(IMC_DATASET, dobData) == 2860);

// A dataset: the address of its slot; null is none.
using IMC_DATASET_HANDLE = IMC_DATASET*;

// Listing, newest first. The oldest's next and the newest's previous are
// themselves.
std::uint32_t IMC_GetDatasetCnt();
std::uint32_t IMC_GetFreeLocationCnt();
IMC_DATASET_HANDLE IMC_GetFirstDataset();
IMC_DATASET_HANDLE IMC_GetNextDataset(IMC_DATASET_HANDLE hDataset);
IMC_DATASET_HANDLE IMC_GetPrevDataset(IMC_DATASET_HANDLE hDataset);
// The pooled dataset of that name: bodies compared without regard to case,
// numbers as values ("abc.1" finds "ABC.001"). A body that is empty or
// longer than 15 characters names none.
IMC_DATASET_HANDLE IMC_FindDataset(const char* name);
const char* IMC_GetDatasetName(IMC_DATASET_HANDLE hDataset);
// Seconds in the low word, milliseconds and the negative flag above.
std::uint64_t IMC_GetDatasetTime(IMC_DATASET_HANDLE hDataset);
std::int32_t IMC_GetDatasetMeasType(IMC_DATASET_HANDLE hDataset);
std::uint8_t IMC_IsDatasetLocked(IMC_DATASET_HANDLE hDataset);

// Fills the remote slot or the save buffer from the live setup and the
// given data objects (either may be null) and stamps it with the time; the
// save buffer is named after the newest dataset's body with its next free
// number ("DATASET.000" in an empty pool).
IMC_DATASET_HANDLE IMC_CreateDataset(DOB_HANDLE hTrace, DOB_HANDLE hOther,
                                     std::int32_t measurementType,
                                     IMC_DATASET_TYPE datasetType);
// Stores a copy in the pool: over the dataset of the same name, or into
// the lowest free slot as the newest. 1 when the source is not complete,
// the pool is full or the dataset is not storable (below): the panel's save
// and the remote upload both pass this check.
std::uint8_t IMC_StoreDataset(IMC_DATASET_HANDLE hDatasetToStore);
// The dataset is one the pool's file can keep and load again: a stored
// measurement (not type 0) whose setup has the same measurement type and is
// sound, and whose images are those of its type with their fields in range.
// The file check at start uses the same test; a dataset it refuses would
// cost the whole file. A caller may ask first to choose its own answer.
bool IMC_IsDatasetStorable(IMC_DATASET_HANDLE hDataset);
// Whether a dataset without a name can be made live: the same check
// without the name (its type is its setup's, its setup and images sound).
bool IMC_IsDatasetUsable(IMC_DATASET_HANDLE hDataset);
// Takes over name (letter case) and lock flag of a received header into
// the stored dataset of that name. 1 and no change when there is none, the
// header is not complete, or its seconds or measurement type differ.
std::uint8_t IMC_UpdateDatasetLock(IMC_DATASET_HANDLE hDatasetToRestore);
IMC_DATASET_HANDLE IMC_ClearRemoteDataset();
void IMC_FreeDataset(IMC_DATASET_HANDLE hDataset);

// Renames: without a number the next free one of the body is taken. 1 and
// no change for a locked dataset, an empty name, or a number below 0, of
// 1000 or more, or used by another dataset of the same body.
std::uint8_t IMC_RenameDataset(IMC_DATASET_HANDLE hDataset, const char* name);
void IMC_LockDataset(IMC_DATASET_HANDLE hDataset);
void IMC_UnlockDataset(IMC_DATASET_HANDLE hDataset);
void IMC_UnlockAllDatasets();
// 1 for a locked dataset; the save buffer is never deleted (0).
std::uint8_t IMC_DeleteDataset(IMC_DATASET_HANDLE hDataset);
std::uint8_t IMC_DeleteDatasetByName(const char* name);
// Deletes every dataset that is not locked; 1 when a locked one stayed.
std::uint8_t IMC_DeleteAllDatasets();
// Steps the proposed name (in place, IMC_DATASET_NAME_SIZE bytes) to the
// next name body, from the newest to the oldest and round again. A body no
// stored dataset carries (a PC changed the pool under the proposal) starts
// again at the newest.
void IMC_ProposeDatasetName(char* name);

// Recall into setup 0 or 1, the setup brought to what its type allows
// (imc_type_rules.h), and into data objects (trace and marker are
// dispatched after it).
void IMC_RecallDatasetSetup(IMC_DATASET_HANDLE hDataset, IMC_SETUP_INDEX setupIndex);
void IMC_RecallTraceDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hTraceDob);
void IMC_RecallMarkerDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hMarkerDob);
void IMC_RecallPowerDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hPowerDob);
void IMC_RecallPowerSensorDob(IMC_DATASET_HANDLE hDataset, DOB_HANDLE hPowerSensorDob);

// "dset.bin" in the FLASH folder: read at start, written at shutdown.
void IMC_LoadDatasetFile();
void IMC_SaveDatasetFile();
