// krn_pool.cpp - dynamic memory pools over the caller's area.
//
// First fit from the low end of the area. A block costs its size (at least
// the pool's minimum, rounded up to KRN_POOL_ALIGNMENT) plus
// KRN_POOL_BLOCK_OVERHEAD bytes in front of it; the bookkeeping itself is
// kept outside the area, so firmware that overruns a block cannot break the
// pool and a pointer that is not a live block is refused. Freed blocks merge
// with free neighbours. A request that fits is served at once; when memory
// is freed, waiters are served in the pool's order as long as the first of
// them fits.
#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>

#include "krn_local.h"

namespace {

struct krn_Pool {
  KRN_MEMORY_POOL* block = nullptr;
  std::uintptr_t base = 0;  // aligned start of the usable area
  UNSIGNED usable = 0;
  UNSIGNED minAllocation = 0;
  std::map<UNSIGNED, UNSIGNED> free;  // offset -> size
  std::map<UNSIGNED, UNSIGNED> used;  // offset -> size (overhead included)
  krn_WaitQueue waiters;
};

std::unordered_map<KRN_MEMORY_POOL*, std::unique_ptr<krn_Pool>> sPools;
// Pools by the address of their area, to find the pool of a freed block.
std::map<std::uintptr_t, krn_Pool*> sPoolsByAddress;

krn_Pool* krn_FindPool(KRN_MEMORY_POOL* block) {
  if (block == nullptr) return nullptr;
  auto found = sPools.find(block);
  return found == sPools.end() ? nullptr : found->second.get();
}

// Bytes a block of `size` takes, or 0 when it can never fit.
UNSIGNED krn_BlockBytes(const krn_Pool& pool, UNSIGNED size) {
  const std::uint64_t payload = std::max(size, pool.minAllocation);
  const std::uint64_t bytes =
      (payload + KRN_POOL_ALIGNMENT - 1) / KRN_POOL_ALIGNMENT * KRN_POOL_ALIGNMENT +
      KRN_POOL_BLOCK_OVERHEAD;
  return bytes > pool.usable ? 0 : static_cast<UNSIGNED>(bytes);
}

void* krn_TryAllocate(krn_Pool& pool, UNSIGNED bytes) {
  for (auto range = pool.free.begin(); range != pool.free.end(); ++range) {
    if (range->second < bytes) continue;
    const UNSIGNED offset = range->first;
    const UNSIGNED rest = range->second - bytes;
    pool.free.erase(range);
    if (rest > 0) pool.free.emplace(offset + bytes, rest);
    pool.used.emplace(offset, bytes);
    pool.block->available -= bytes;
    return reinterpret_cast<void*>(pool.base + offset + KRN_POOL_BLOCK_OVERHEAD);
  }
  return nullptr;
}

void krn_Free(krn_Pool& pool, std::map<UNSIGNED, UNSIGNED>::iterator block) {
  UNSIGNED offset = block->first;
  UNSIGNED size = block->second;
  pool.used.erase(block);
  pool.block->available += size;
  auto next = pool.free.lower_bound(offset);
  if (next != pool.free.end() && offset + size == next->first) {
    size += next->second;
    next = pool.free.erase(next);
  }
  if (next != pool.free.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      offset = previous->first;
      size += previous->second;
      pool.free.erase(previous);
    }
  }
  pool.free.emplace(offset, size);
}

// Whether [start, end) lies inside the payload of one live block of `pool`.
bool krn_InsideLiveBlock(const krn_Pool& pool, std::uintptr_t start, std::uintptr_t end) {
  if (start < pool.base || end > pool.base + pool.usable) return false;
  auto block = pool.used.upper_bound(static_cast<UNSIGNED>(start - pool.base));
  if (block == pool.used.begin()) return false;
  --block;
  const std::uintptr_t payload = pool.base + block->first + KRN_POOL_BLOCK_OVERHEAD;
  return start >= payload && end <= pool.base + block->first + block->second;
}

// Serves waiters in order while the first of them fits.
void krn_ServeWaiters(void* owner) {
  auto& pool = *static_cast<krn_Pool*>(owner);
  while (!pool.waiters.tasks.empty()) {
    krn_Task* waiter = pool.waiters.tasks.front();
    void* memory = krn_TryAllocate(pool, krn_BlockBytes(pool, waiter->poolRequest));
    if (memory == nullptr) break;
    waiter->poolBlock = memory;
    krn_Wake(waiter, KRN_SUCCESS);
  }
}

}  // namespace

void krn_ClearPools() {
  sPoolsByAddress.clear();
  sPools.clear();
}

STATUS KRN_CreateMemoryPool(KRN_MEMORY_POOL* pPool, const char* name, void* pStart,
                            UNSIGNED poolSize, UNSIGNED minAllocation, OPTION suspendType) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pPool == nullptr || pStart == nullptr) return KRN_INVALID_POINTER;
  if (suspendType != KRN_FIFO && suspendType != KRN_PRIORITY) return KRN_INVALID_OPERATION;
  if (krn_FindPool(pPool) != nullptr) return KRN_INVALID_OPERATION;
  const auto start = reinterpret_cast<std::uintptr_t>(pStart);
  const std::uintptr_t base = (start + KRN_POOL_ALIGNMENT - 1) / KRN_POOL_ALIGNMENT * KRN_POOL_ALIGNMENT;
  const std::uintptr_t end = (start + poolSize) / KRN_POOL_ALIGNMENT * KRN_POOL_ALIGNMENT;
  if (end <= base || end - base < KRN_POOL_BLOCK_OVERHEAD + KRN_POOL_ALIGNMENT) return KRN_INVALID_SIZE;
  // Areas of two pools must not overlap, except that an area may lie inside
  // one live block of another pool (a pool carved from a larger one).
  for (const auto& [poolBase, other] : sPoolsByAddress) {
    const bool overlaps = poolBase < end && base < poolBase + other->usable;
    if (overlaps && !krn_InsideLiveBlock(*other, base, end)) return KRN_INVALID_OPERATION;
  }

  krn_CopyName(pPool->name, name);
  auto pool = std::make_unique<krn_Pool>();
  pool->block = pPool;
  pool->base = base;
  pool->usable = static_cast<UNSIGNED>(end - base);
  pool->minAllocation = minAllocation;
  pool->free.emplace(0, pool->usable);
  pool->waiters.order = suspendType;
  pool->waiters.retry = &krn_ServeWaiters;
  pool->waiters.owner = pool.get();
  pPool->pStart = pStart;
  pPool->poolSize = poolSize;
  pPool->available = pool->usable;
  pPool->pKernel = pool.get();
  sPoolsByAddress.emplace(base, pool.get());
  sPools.emplace(pPool, std::move(pool));
  return KRN_SUCCESS;
}

STATUS KRN_AllocateMemory(KRN_MEMORY_POOL* pPool, void** ppMemory, UNSIGNED size, UNSIGNED suspend) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Pool* pool = krn_FindPool(pPool);
  if (pool == nullptr || ppMemory == nullptr) return KRN_INVALID_POINTER;
  *ppMemory = nullptr;
  const UNSIGNED bytes = krn_BlockBytes(*pool, size);
  if (size == 0 || bytes == 0) return KRN_INVALID_SIZE;
  if (suspend != KRN_NO_SUSPEND && !call.MayWait()) return KRN_INVALID_SUSPEND;
  // A request that fits is served even while larger ones wait.
  if (void* memory = krn_TryAllocate(*pool, bytes)) {
    *ppMemory = memory;
    call.Done();
    return KRN_SUCCESS;
  }
  if (suspend == KRN_NO_SUSPEND) return KRN_NO_MEMORY;
  krn_Task* task = call.Task();
  task->poolRequest = size;
  task->poolBlock = nullptr;
  const STATUS status = krn_Block(call.lock, task, &pool->waiters, krn_WaitKind::POOL, suspend);
  if (status == KRN_SUCCESS) *ppMemory = task->poolBlock;
  call.Done();
  return status;
}

STATUS KRN_DeallocateMemory(void* pMemory) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  const auto address = reinterpret_cast<std::uintptr_t>(pMemory);
  if (pMemory == nullptr) return KRN_INVALID_POINTER;
  // The innermost pool whose live block starts here: a pool carved from a
  // block of another has the higher base, so it is looked at first.
  for (auto owner = sPoolsByAddress.upper_bound(address); owner != sPoolsByAddress.begin();) {
    krn_Pool& pool = *(--owner)->second;
    if (address < pool.base + KRN_POOL_BLOCK_OVERHEAD || address >= pool.base + pool.usable) continue;
    auto block = pool.used.find(static_cast<UNSIGNED>(address - pool.base - KRN_POOL_BLOCK_OVERHEAD));
    if (block == pool.used.end()) continue;
    krn_Free(pool, block);
    krn_ServeWaiters(&pool);
    call.Done();
    return KRN_SUCCESS;
  }
  return KRN_INVALID_POINTER;
}
