// mbb_blocks_test.cpp - block handling: one block per type, slot 0 on
// creation, release without handlers.
#include <gtest/gtest.h>

#include "mbb.h"
#include "mmm_testing.h"

namespace {

TEST(MbbBlocks, ACreatedBlockStartsFromItsDefaultsAgainAfterARelease) {
  MBB_Init();
  MMM_Init();
  EXPECT_FALSE(MBB_IsCreated(BB_COND));
  MBB_Create(BB_COND);
  EXPECT_TRUE(MBB_IsCreated(BB_COND));
  // Both settings differ from the defaults checked at the end, -20.0 and MBB_RBW_1M, so a create
  // that failed to reset the record would show.
  MBB_condSetRefLevel(5.0);
  MBB_condSetRbw(MBB_RBW_3K);
  // Clears what the create and the setters left pending, so the rebuild class expected below can
  // only come from the release.
  mmm_SetPendingClass(MMM_CLASS_NONE);
  MBB_Destroy(BB_COND);
  EXPECT_FALSE(MBB_IsCreated(BB_COND));
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_REBUILD);
  // A released block's handlers no longer run.
  {
    mmm_test::SacRecorder sac;
    MBB_RunHandler(BB_COND, MBB_SLOT_BUILD);
    EXPECT_TRUE(sac.Calls().empty());
  }
  // The record keeps its values until the next create.
  EXPECT_EQ(MBB_condGetRefLevelSetting(), 5.0);
  MBB_Create(BB_COND);
  EXPECT_EQ(MBB_condGetRefLevelSetting(), -20.0);
  EXPECT_EQ(MBB_condGetRbw(), MBB_RBW_1M);
}

TEST(MbbBlocks, TheSenseTraceDefaultsPutTheStartAboveTheStop) {
  MBB_Init();
  MBB_Create(BB_STRA);
  EXPECT_EQ(MBB_straGetStartFreq(), 3000000000.0);
  EXPECT_EQ(MBB_straGetStopFreq(), 0.0);
  EXPECT_EQ(MBB_straGetSweepTime(), 100.0f);
  EXPECT_EQ(MBB_straGetDetector(), MBB_DETECTOR_PEAKMINMAX);
  EXPECT_EQ(MBB_straGetAcqMode(), MBB_ACQ_SINGLE);
}

TEST(MbbBlocksDeath, ASecondCreateAndATypeOutsideTheTableAreAssertions) {
  // The statement runs in a child process, so its blocks never reach this one. The first create
  // must succeed for the second to hit the assertion.
  EXPECT_EXIT(
      {
        MBB_Init();
        MBB_Create(BB_TRIG);
        MBB_Create(BB_TRIG);
      },
      testing::ExitedWithCode(1), "No mbb avialable on create");
  EXPECT_EXIT(MBB_Create(static_cast<BB_TYPE>(BB_MAX_TYPE)), testing::ExitedWithCode(1),
              "t < BB_MAX_TYPE");
  // Holds only while BB_MAX_TYPE is at most 12; with more types, 12 would pass the range check.
  EXPECT_EXIT(MBB_Destroy(static_cast<BB_TYPE>(12)), testing::ExitedWithCode(1),
              "t < BB_MAX_TYPE");
}

}  // namespace
