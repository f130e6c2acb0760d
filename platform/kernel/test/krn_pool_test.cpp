// Memory pools: exact capacities with the per-block overhead, the firmware's
// "Stack" pool, coalescing, refusals and waiting allocations.
#include <algorithm>

#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelPools : public KernelTest {};

KRN_MEMORY_POOL sPool;
alignas(8) unsigned char sArea[25600];

constexpr UNSIGNED BlockBytes(UNSIGNED size) {
  return (size + KRN_POOL_ALIGNMENT - 1) / KRN_POOL_ALIGNMENT * KRN_POOL_ALIGNMENT +
         KRN_POOL_BLOCK_OVERHEAD;
}

bool InsideArea(const void* block, UNSIGNED size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  return bytes >= sPool.pStart &&
         bytes + size <= static_cast<const unsigned char*>(sPool.pStart) + sPool.poolSize;
}

struct CapacityCase {
  UNSIGNED poolSize;
  UNSIGNED blockSize;
};
constexpr CapacityCase kCapacityCases[] = {{1024, 100}, {1024, 104}, {4096, 1}, {600, 584}, {640, 8}};

TEST_F(KernelPools, PoolHoldsExactlyWhatFitsWithTheBlockOverhead) {
  krn_testing::VirtualKernel kernel(nullptr);
  KRN_MEMORY_POOL pools[std::size(kCapacityCases)] = {};
  unsigned char* area = sArea;  // each case gets its own stretch of the area
  for (std::size_t i = 0; i < std::size(kCapacityCases); ++i) {
    const CapacityCase& c = kCapacityCases[i];
    SCOPED_TRACE(testing::Message() << "pool " << c.poolSize << " block " << c.blockSize);
    KRN_MEMORY_POOL& pool = pools[i];
    ASSERT_EQ(KRN_CreateMemoryPool(&pool, "cap", area, c.poolSize, 1, KRN_FIFO), KRN_SUCCESS);
    area += c.poolSize;
    const UNSIGNED expected = c.poolSize / BlockBytes(c.blockSize);
    std::vector<void*> blocks;
    void* block = nullptr;
    while (KRN_AllocateMemory(&pool, &block, c.blockSize, KRN_NO_SUSPEND) == KRN_SUCCESS) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % KRN_POOL_ALIGNMENT, 0u);
      blocks.push_back(block);
    }
    EXPECT_EQ(blocks.size(), expected);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(pool.available, c.poolSize - expected * BlockBytes(c.blockSize));
    for (void* b : blocks) EXPECT_EQ(KRN_DeallocateMemory(b), KRN_SUCCESS);
    EXPECT_EQ(pool.available, c.poolSize);
  }
}

TEST_F(KernelPools, StackPoolHoldsTheFirmwareStacks) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateMemoryPool(&sPool, "Stack", sArea, 25600, 1, KRN_PRIORITY), KRN_SUCCESS);
  // BackGrnd, five 2048-byte tasks, two 4096-byte ones, VIM_CTG, two 512-byte
  // ones and State, as the system-parameter table sizes them.
  const UNSIGNED stacks[] = {1024, 2048, 2048, 2048, 2048, 2048, 4096, 4096, 1536, 512, 512, 1024};
  std::vector<std::pair<unsigned char*, UNSIGNED>> blocks;
  for (UNSIGNED size : stacks) {
    void* block = nullptr;
    ASSERT_EQ(KRN_AllocateMemory(&sPool, &block, size, KRN_NO_SUSPEND), KRN_SUCCESS) << size;
    EXPECT_TRUE(InsideArea(block, size));
    blocks.emplace_back(static_cast<unsigned char*>(block), size);
  }
  // No two blocks overlap.
  std::sort(blocks.begin(), blocks.end());
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first);
  }
  EXPECT_EQ(sPool.available, 25600u - 23040u - 12 * KRN_POOL_BLOCK_OVERHEAD);
}

TEST_F(KernelPools, FreedBlocksCoalesceAndFirstFitTakesTheLowestRoom) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateMemoryPool(&sPool, "coal", sArea, 4 * BlockBytes(96), 1, KRN_FIFO), KRN_SUCCESS);
  void* b[4] = {};
  for (auto& block : b) ASSERT_EQ(KRN_AllocateMemory(&sPool, &block, 96, KRN_NO_SUSPEND), KRN_SUCCESS);
  void* big = nullptr;
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &big, 96, KRN_NO_SUSPEND), KRN_NO_MEMORY);
  KRN_DeallocateMemory(b[1]);
  KRN_DeallocateMemory(b[2]);
  // Two neighbours merge into one block of 2 x 112 bytes.
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &big, 2 * BlockBytes(96) - KRN_POOL_BLOCK_OVERHEAD,
                               KRN_NO_SUSPEND),
            KRN_SUCCESS);
  EXPECT_EQ(big, b[1]);
  KRN_DeallocateMemory(big);
  KRN_DeallocateMemory(b[0]);
  void* small = nullptr;
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &small, 8, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(small, b[0]);  // lowest free room first
}

TEST_F(KernelPools, RefusesWhatCanNeverBeRight) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateMemoryPool(&sPool, "refuse", sArea, 1024, 1, KRN_FIFO), KRN_SUCCESS);
  void* block = nullptr;
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &block, 0, KRN_NO_SUSPEND), KRN_INVALID_SIZE);
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &block, 1024, KRN_NO_SUSPEND), KRN_INVALID_SIZE);
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &block, 64, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(KRN_DeallocateMemory(static_cast<char*>(block) + 8), KRN_INVALID_POINTER);
  EXPECT_EQ(KRN_DeallocateMemory(block), KRN_SUCCESS);
  EXPECT_EQ(KRN_DeallocateMemory(block), KRN_INVALID_POINTER);  // twice
  int local = 0;
  EXPECT_EQ(KRN_DeallocateMemory(&local), KRN_INVALID_POINTER);
  KRN_MEMORY_POOL overlapping{};
  EXPECT_EQ(KRN_CreateMemoryPool(&overlapping, "over", sArea + 512, 1024, 1, KRN_FIFO),
            KRN_INVALID_OPERATION);
}

// A pool may be carved from a live block of another ("Stack" is a block of
// "staticMem"); blocks of both pools are freed to the right one, and any
// other overlap is still refused.
TEST_F(KernelPools, APoolMayLieInsideALiveBlockOfAnother) {
  krn_testing::VirtualKernel kernel(nullptr);
  ASSERT_EQ(KRN_CreateMemoryPool(&sPool, "outer", sArea, 8192, 1, KRN_FIFO), KRN_SUCCESS);
  void* first = nullptr;
  void* carved = nullptr;
  void* last = nullptr;
  ASSERT_EQ(KRN_AllocateMemory(&sPool, &first, 64, KRN_NO_SUSPEND), KRN_SUCCESS);
  ASSERT_EQ(KRN_AllocateMemory(&sPool, &carved, 2048, KRN_NO_SUSPEND), KRN_SUCCESS);
  ASSERT_EQ(KRN_AllocateMemory(&sPool, &last, 64, KRN_NO_SUSPEND), KRN_SUCCESS);

  KRN_MEMORY_POOL inner{};
  ASSERT_EQ(KRN_CreateMemoryPool(&inner, "inner", carved, 2048, 1, KRN_FIFO), KRN_SUCCESS);
  KRN_MEMORY_POOL sibling{};
  EXPECT_EQ(KRN_CreateMemoryPool(&sibling, "sibling", static_cast<char*>(carved) + 1024, 512, 1,
                                 KRN_FIFO),
            KRN_INVALID_OPERATION);  // overlaps "inner"
  KRN_MEMORY_POOL across{};
  EXPECT_EQ(KRN_CreateMemoryPool(&across, "across", static_cast<char*>(carved) + 1024, 2048, 1,
                                 KRN_FIFO),
            KRN_INVALID_OPERATION);  // reaches past the block

  void* innerBlock = nullptr;
  ASSERT_EQ(KRN_AllocateMemory(&inner, &innerBlock, 100, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_GE(innerBlock, carved);
  const UNSIGNED innerAvailable = inner.available;
  const UNSIGNED outerAvailable = sPool.available;
  EXPECT_EQ(KRN_DeallocateMemory(innerBlock), KRN_SUCCESS);
  EXPECT_EQ(inner.available, innerAvailable + BlockBytes(100));
  EXPECT_EQ(sPool.available, outerAvailable);
  EXPECT_EQ(KRN_DeallocateMemory(last), KRN_SUCCESS);  // past the inner area: the outer pool
  EXPECT_EQ(sPool.available, outerAvailable + BlockBytes(64));
  EXPECT_EQ(KRN_DeallocateMemory(innerBlock), KRN_INVALID_POINTER);
}

// --- Waiting for memory.

KRN_TASK sTasks[3];
void Allocator(UNSIGNED size, void*) {
  void* block = nullptr;
  const STATUS status = KRN_AllocateMemory(&sPool, &block, size, KRN_SUSPEND);
  Note("got" + std::to_string(size) + ":" + std::to_string(status));
}
void WaitHook(void*) {
  // Room for three 64-byte blocks and one of 8 bytes.
  KRN_CreateMemoryPool(&sPool, "wait", sArea, 3 * BlockBytes(64) + BlockBytes(8), 1, KRN_PRIORITY);
}

TEST_F(KernelPools, WaitersResumeByThePoolsOrderWhenMemoryIsFreed) {
  krn_testing::VirtualKernel kernel(WaitHook);
  void* all = nullptr;
  ASSERT_EQ(KRN_AllocateMemory(&sPool, &all, sPool.poolSize - KRN_POOL_BLOCK_OVERHEAD,
                               KRN_NO_SUSPEND),
            KRN_SUCCESS);
  CreateTask(&sTasks[0], "a", Allocator, 20, 64);
  CreateTask(&sTasks[1], "b", Allocator, 10, 2 * BlockBytes(64) - KRN_POOL_BLOCK_OVERHEAD);
  CreateTask(&sTasks[2], "c", Allocator, 15, 64);
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "");
  KRN_DeallocateMemory(all);
  kernel.RunUntilIdle();
  // By priority: b (10) takes two 64-byte blocks' room, c (15) one; a (20)
  // does not fit in what is left and waits on, while a small request that
  // fits is served.
  EXPECT_EQ(Joined(), "got144:0 got64:0");
  EXPECT_EQ(KRN_AllocateMemory(&sPool, &all, 8, KRN_NO_SUSPEND), KRN_SUCCESS);
  EXPECT_EQ(sPool.available, 0u);
}

}  // namespace
