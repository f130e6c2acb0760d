// sin_pools.cpp - parameter access, the reserved block and the three pools.
#include <cstring>

#include "idb.h"
#include "krn.h"
#include "sin_local.h"

namespace {

// The four areas of rows 0, 3, 5 and 7, back to back.
alignas(16) std::array<unsigned char, sin_RESERVED_SIZE> sReservedBlock{};

// Control blocks of the pools. They are static because the kernel works on them for as long as the
// pools are in use; the memory handed out lies in sReservedBlock.
KRN_MEMORY_POOL sStaticPool{};
KRN_MEMORY_POOL sScratchPool{};
KRN_MEMORY_POOL sPngPool{};

// Only these rows hold offsets into the reserved block. A size row such as 4 (16384) would
// otherwise be taken for an offset and point into the middle of another area.
bool sin_IsAreaRow(std::uint32_t parameterIdent) {
  return parameterIdent == SIN_FS_AREA_START || parameterIdent == SIN_STATIC_MEM_START ||
         parameterIdent == SIN_SCRATCH_MEM_START || parameterIdent == SIN_PNG_MEM_START;
}

// The allocators ask this before they let a caller wait: during initialization there is no running
// task that could be suspended.
bool sin_KernelIsRunning() { return KRN_Initialize_State == KRN_END_INITIALIZE; }

STATUS sin_CreatePool(KRN_MEMORY_POOL* pPool, const char* pName, std::uint32_t startRow,
                      std::uint32_t sizeRow) {
  return KRN_CreateMemoryPool(pPool, pName, SIN_GetParameterArea(startRow),
                              static_cast<UNSIGNED>(SIN_GetParameter(sizeRow)), 1, KRN_PRIORITY);
}

// Allocates and zeroes; returns null when the pool has no room.
void* sin_Allocate(KRN_MEMORY_POOL* pPool, UNSIGNED size, UNSIGNED suspend) {
  void* pMemory = nullptr;
  if (KRN_AllocateMemory(pPool, &pMemory, size, suspend) != KRN_SUCCESS) {
    return nullptr;
  }
  // Cleared on every allocation, because a block that was freed and is handed out again still
  // holds its former contents.
  std::memset(pMemory, 0, size);
  return pMemory;
}

}  // namespace

std::int32_t SIN_GetParameter(std::uint32_t parameterIdent) {
  IDB_ASSERT(parameterIdent < SIN_MAX_PARAMETER_INDEX);
  return sin_Parameters[parameterIdent];
}

void* SIN_GetParameterArea(std::uint32_t parameterIdent) {
  IDB_ASSERT(sin_IsAreaRow(parameterIdent));
  // Row 3, for example, holds 133120 + 16384 + 204800 = 354304, so "staticMem" begins that many
  // bytes into the block.
  return sReservedBlock.data() + SIN_GetParameter(parameterIdent);
}

// Has to run before the first allocation from a pool. The file-system area gets no pool; it is
// reached through SIN_GetParameterArea alone.
void SIN_CreatePools() {
  STATUS status =
      sin_CreatePool(&sStaticPool, "staticMem", SIN_STATIC_MEM_START, SIN_STATIC_MEM_SIZE);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "error creating static memory pool : %d", status);
  status = sin_CreatePool(&sScratchPool, "scratchMem", SIN_SCRATCH_MEM_START, SIN_SCRATCH_MEM_SIZE);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "error creating scratch memory pool : %d", status);
  status = sin_CreatePool(&sPngPool, "pngMem", SIN_PNG_MEM_START, SIN_PNG_MEM_SIZE);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "error creating png memory pool : %d", status);
}

void* SIN_AllocStaticMemory(std::uint32_t size) {
  // Never waits: static memory has no free routine here, so waiting for room would be pointless.
  void* pMemory = sin_Allocate(&sStaticPool, size, KRN_NO_SUSPEND);
  IDB_ASSERT_MSG(pMemory != nullptr, "error allocating static memory");
  return pMemory;
}

// The table row gives the number of elements, which is also handed back to the caller. Row 14
// holds 12, so elements of 40 bytes take 480 bytes, all zeroed.
void* SIN_AllocStaticTable(std::uint32_t parameterIdent, std::uint16_t elementSize,
                           std::uint32_t* pNrOfElements) {
  IDB_ASSERT(pNrOfElements != NULL);
  *pNrOfElements = static_cast<std::uint32_t>(SIN_GetParameter(parameterIdent));
  IDB_ASSERT(*pNrOfElements != 0);
  return SIN_AllocStaticMemory(*pNrOfElements * elementSize);
}

void* SIN_AllocScratchMemory(std::uint16_t size, std::uint8_t mayWait) {
  // A caller's wish to wait counts only once the kernel runs; before that a full pool fails at
  // once.
  const UNSIGNED suspend = (mayWait != 0 && sin_KernelIsRunning()) ? KRN_SUSPEND : KRN_NO_SUSPEND;
  void* pMemory = sin_Allocate(&sScratchPool, size, suspend);
  IDB_ASSERT_MSG(pMemory != nullptr, "error allocating scratch memory");
  return pMemory;
}

STATUS SIN_FreeScratchMemory(void* pMemory) {
  const STATUS status = KRN_DeallocateMemory(pMemory);
  // The kernel's status shows up only in this assertion; the result is OK regardless.
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "error deallocating scratch memory, result : %d", status);
  return OK;
}

void* SIN_AllocPngMemory(std::uint32_t size) {
  // Unlike scratch memory, there is no choice for the caller: once the kernel runs, a full pool
  // makes the task wait.
  const UNSIGNED suspend = sin_KernelIsRunning() ? KRN_SUSPEND : KRN_NO_SUSPEND;
  void* pMemory = sin_Allocate(&sPngPool, size, suspend);
  IDB_ASSERT_MSG(pMemory != nullptr, "error allocating png memory");
  return pMemory;
}

STATUS SIN_FreePngMemory(void* pMemory) {
  const STATUS status = KRN_DeallocateMemory(pMemory);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "error deallocating png memory, result : %d", status);
  return OK;
}
