// sin_test.cpp - the parameter table and the three pools.
#include "sin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "idb.h"
#include "itm.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "sys_subs.h"

namespace {

// What runs in the start hook after the pools and tables exist.

bool AllZero(const void* pMemory, std::size_t size) {
  // A size of 0 gives true, as no byte is looked at.
  const auto* p = static_cast<const unsigned char*>(pMemory);
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(SinParameters, TableRowsAsConfigured) {
  struct Row {
    std::uint32_t index;
    std::int32_t value;
  };
  const Row rows[] = {{1, 133120}, {2, 41984}, {4, 16384}, {6, 204800}, {14, 12}, {17, 2},
                      {18, 33792}, {19, 1024}, {21, 10},   {22, 9},     {23, 1},  {24, 500},
                      {36, 7},     {41, 4},    {57, 1},    {68, 12},    {80, 9}};
  for (const Row& row : rows) {
    EXPECT_EQ(SIN_GetParameter(row.index), row.value) << "row " << row.index;
  }
  // Row 80 above can still be read and 81 is refused, so the table ends at 80. The call runs in a
  // child process, whose exit code and error text are compared.
  EXPECT_EXIT(SIN_GetParameter(81), testing::ExitedWithCode(1),
              "parameterIdent < SIN_MAX_PARAMETER_INDEX");
}

// Each start must equal the previous start plus the previous size, in the order fs, scratch, png,
// static, so a gap or an overlap fails one of the comparisons.
TEST(SinParameters, AreaRowsResolveToBackToBackAreas) {
  auto* fs = static_cast<unsigned char*>(SIN_GetParameterArea(SIN_FS_AREA_START));
  auto* scratch = static_cast<unsigned char*>(SIN_GetParameterArea(SIN_SCRATCH_MEM_START));
  auto* png = static_cast<unsigned char*>(SIN_GetParameterArea(SIN_PNG_MEM_START));
  auto* stat = static_cast<unsigned char*>(SIN_GetParameterArea(SIN_STATIC_MEM_START));
  EXPECT_EQ(scratch, fs + SIN_GetParameter(SIN_FS_AREA_SIZE));
  EXPECT_EQ(png, scratch + SIN_GetParameter(SIN_SCRATCH_MEM_SIZE));
  EXPECT_EQ(stat, png + SIN_GetParameter(SIN_PNG_MEM_SIZE));
  // A size row holds a plain number and names no area, so asking for its address is refused.
  EXPECT_EXIT(SIN_GetParameterArea(SIN_FS_AREA_SIZE), testing::ExitedWithCode(1),
              "sin_IsAreaRow\\(parameterIdent\\)");
}

TEST(SinPools, EveryBlockIsZeroFilledAlsoWhenItWasUsedBefore) {
  kvx_testing::FirmwareBoot boot({kvx_testing::BootPart::kServices}, [] {
    void* pStatic = SIN_AllocStaticMemory(300);
    EXPECT_TRUE(AllZero(pStatic, 300));

    void* pScratch = SIN_AllocScratchMemory(1000, 0);
    // The fill makes the block dirty before it is freed. Without it, and without the pointer
    // comparison below, the zero check could pass on memory that was never written.
    std::memset(pScratch, 0xAB, 1000);
    SIN_FreeScratchMemory(pScratch);
    void* pAgain = SIN_AllocScratchMemory(1000, 0);
    EXPECT_EQ(pAgain, pScratch);  // the same block, handed out again
    EXPECT_TRUE(AllZero(pAgain, 1000));

    void* pPng = SIN_AllocPngMemory(5000);
    std::memset(pPng, 0xCD, 5000);
    SIN_FreePngMemory(pPng);
    void* pPngAgain = SIN_AllocPngMemory(5000);
    EXPECT_EQ(pPngAgain, pPng);
    EXPECT_TRUE(AllZero(pPngAgain, 5000));

    std::uint32_t count = 0;
    // The number of elements comes from the parameter row and returns through count: 10 elements
    // of 24 bytes make the 240 bytes checked.
    void* pTable = SIN_AllocStaticTable(SIN_NR_OF_CONSUMER_TASKS, 24, &count);
    EXPECT_EQ(count, 10u);
    EXPECT_TRUE(AllZero(pTable, 240));
  });
}

void AllocateInTask(std::uint32_t, std::uint32_t) { SIN_AllocStaticMemory(40000); }

class SinPoolDeathTest : public testing::Test {
 protected:
  // In this style the child process starts the test binary afresh and runs up to the death test,
  // instead of continuing from a fork that copies just the calling thread.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // The hook may do no more than create a task, so the kernel has to run on after the boot for
  // that task to reach its allocation.
  static void Boot(std::function<void()> startUp) {
    kvx_testing::FirmwareBoot boot({kvx_testing::BootPart::kServices}, std::move(startUp));
    boot.Kernel().RunFor(100);
  }
};

TEST_F(SinPoolDeathTest, AllocationsThatDoNotFitAreFatalAtOnce) {
  EXPECT_EXIT(Boot([] { SIN_AllocStaticMemory(40000); }), testing::ExitedWithCode(1),
              "error allocating static memory");
  EXPECT_EXIT(Boot([] { SIN_AllocScratchMemory(20000, 1); }), testing::ExitedWithCode(1),
              "error allocating scratch memory");
  EXPECT_EXIT(Boot([] { SIN_AllocPngMemory(300000); }), testing::ExitedWithCode(1),
              "error allocating png memory");
}

// Static memory is never returned: a task must not wait for it for ever.
TEST_F(SinPoolDeathTest, AStaticAllocationThatDoesNotFitInATaskIsFatalToo) {
  EXPECT_EXIT(Boot([] {
                // The hook itself allocates nothing here. The fatal request comes from
                // AllocateInTask, with the same 40000 bytes that fail in the hook above.
                ITM_CreateNormalTask(512, 5, AllocateInTask, "ALLOC", 0, nullptr, nullptr, 0,
                                     KRN_ENABLE_PREEMPT);
              }),
              testing::ExitedWithCode(1), "error allocating static memory");
}

TEST_F(SinPoolDeathTest, FreeingWhatIsNoBlockIsFatal) {
  EXPECT_EXIT(Boot([] {
                // No pool handed out this address. The expected text ends in a minus sign, so the
                // reported result has to be negative.
                static int notABlock;
                SIN_FreeScratchMemory(&notABlock);
              }),
              testing::ExitedWithCode(1), "error deallocating scratch memory, result : -");
}

TEST_F(SinPoolDeathTest, AStaticTableOfZeroElementsIsRefused) {
  EXPECT_EXIT(Boot([] {
                std::uint32_t count = 0;
                SIN_AllocStaticTable(20, 4, &count);  // row 20 holds 0
              }),
              testing::ExitedWithCode(1), "\\*pNrOfElements != 0");
}

TEST(SinBackground, OnlyTheTwoModesAreAccepted) {
  EXPECT_EXIT(SIN_SetBackgroundTaskMode(2), testing::ExitedWithCode(1),
              "\\(taskType == SIN_BURST_BACKGROUND_TASK\\) \\|\\| "
              "\\(taskType == SIN_NO_BURST_BACKGROUND_TASK\\)");
}

TEST(SinBackground, OnlyEnableLetsThePhasesRun) {
  for (CONTROL_TYPE control : {ENABLE, DISABLE, START, RESET}) {
    // Switching on first makes each control value prove its own effect. Otherwise the off state
    // left by DISABLE would let START and RESET pass without doing anything.
    SIN_ControlBackground(ENABLE);
    SIN_ControlBackground(control);
    EXPECT_EQ(SIN_IsBackgroundEnabled(), control == ENABLE) << control;
  }
}

}  // namespace
