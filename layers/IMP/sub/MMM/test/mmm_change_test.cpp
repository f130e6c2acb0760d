// mmm_change_test.cpp - change items to change classes: the table's
// columns by trace method, the single-sweep reset, the continued single
// sweep, and the pending class growing until an accept.
#include <gtest/gtest.h>

#include "mbb.h"
#include "mmm.h"
#include "mmm_local.h"
#include "mmm_testing.h"

namespace {

// A sense-trace block with this method and acquisition mode, nothing
// pending.
void SenseTrace(std::int32_t method, std::int32_t acqMode) {
  MBB_Init();
  MMM_Init();
  MBB_Create(BB_STRA);
  MBB_straSetMethod(method);
  MBB_straSetAcqMode(acqMode);
  mmm_SetPendingClass(MMM_CLASS_NONE);
}

struct ClassCase {
  MMM_CHANGE_ITEM item;
  std::int32_t method;
  std::int32_t acqMode;
  MMM_CHANGE_CLASS expected;
};

constexpr std::int32_t CW = MBB_METHOD_CLEARWRITE;
constexpr std::int32_t AV = MBB_METHOD_AVERAGE;
constexpr std::int32_t MH = MBB_METHOD_MAXHOLD;
constexpr std::int32_t SINGLE = MBB_ACQ_SINGLE;
constexpr std::int32_t CONT = MBB_ACQ_CONTINUOUS;

TEST(MmmChangeClass, ItemMethodAndAcquisitionModeGiveTheClassOfTheNextAccept) {
  constexpr ClassCase kCases[] = {
      // Reference level: a hold while clear-writing, a restart while
      // averaging or holding the maximum (the columns are not in the order
      // of the method values).
      {MMM_ITEM_COND_REF_LEVEL, CW, CONT, MMM_CLASS_HOLD},
      {MMM_ITEM_COND_REF_LEVEL, MH, CONT, MMM_CLASS_RESTART},
      {MMM_ITEM_COND_REF_LEVEL, AV, CONT, MMM_CLASS_RESTART},
      {MMM_ITEM_COND_REF_LEVEL, CW, SINGLE, MMM_CLASS_HOLD},
      {MMM_ITEM_COND_REF_LEVEL, AV, SINGLE, MMM_CLASS_RESET},
      // Range within the logarithmic ranges, and into LINEAR.
      {MMM_ITEM_COND_RANGE, AV, CONT, MMM_CLASS_HOLD},
      {MMM_ITEM_COND_RANGE_LINEAR, CW, CONT, MMM_CLASS_RESTART},
      {MMM_ITEM_COND_RANGE_LINEAR, CW, SINGLE, MMM_CLASS_RESET},
      // Input settings only publish while clear-writing.
      {MMM_ITEM_PROB_UNIT, CW, CONT, MMM_CLASS_PUBLISH},
      {MMM_ITEM_PROB_UNIT, MH, CONT, MMM_CLASS_RESTART},
      {MMM_ITEM_PROB_INPUT, AV, SINGLE, MMM_CLASS_RESET},
      // Marker moves publish; with audio or counter they restart.
      {MMM_ITEM_SMRK_MARKER_FREQ, MH, CONT, MMM_CLASS_PUBLISH},
      {MMM_ITEM_SMRK_AUDIO_DEMOD, CW, CONT, MMM_CLASS_RESTART},
      {MMM_ITEM_SMRK_COUNTER_ON, CW, SINGLE, MMM_CLASS_RESET},
      {MMM_ITEM_STRA_SWEEP_END_CALLBACK, CW, SINGLE, MMM_CLASS_PUBLISH},
      // Power-sensor frequency is a hold, the data objects a rebuild.
      {MMM_ITEM_PWRS_FREQUENCY, AV, CONT, MMM_CLASS_HOLD},
      {MMM_ITEM_TRACE_DOB, CW, CONT, MMM_CLASS_REBUILD},
      {MMM_ITEM_BLOCK_DESTROYED, AV, SINGLE, MMM_CLASS_REBUILD},
      {MMM_ITEM_TRIG_LEVEL_HOLD, CW, CONT, MMM_CLASS_RESTART},
  };
  for (const ClassCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " method " << c.method << " acq "
                                    << c.acqMode);
    SenseTrace(c.method, c.acqMode);
    MMM_NotifyChange(c.item);
    EXPECT_EQ(mmm_AcceptClass(), c.expected);
  }
}

TEST(MmmChangeClass, TheTableHoldsTheClassesOfAllItemsInItsThreeColumns) {
  // Rows that differ between the columns: 2 to 6 only.
  for (std::int32_t item = 0; item < MMM_NR_OF_CHANGE_ITEMS; ++item) {
    const mmm_CHANGE_ROW& row = mmm_CHANGE_TABLE[static_cast<std::size_t>(item)];
    SCOPED_TRACE(item);
    EXPECT_GE(row.clearWrite, 1);
    EXPECT_LE(row.clearWrite, 5);
    EXPECT_EQ(row.maxHold, row.average);
    if (item < 2 || item > 6) {
      EXPECT_EQ(row.clearWrite, row.maxHold);
    }
  }
  EXPECT_EQ(mmm_CHANGE_TABLE[6].clearWrite, 2);
  EXPECT_EQ(mmm_CHANGE_TABLE[6].maxHold, 3);
  EXPECT_EQ(mmm_CHANGE_TABLE[2].clearWrite, 1);
}

TEST(MmmChangeClass, WithoutASenseTraceBlockEveryItemUsesTheClearWriteColumn) {
  SenseTrace(MH, CONT);
  MBB_Destroy(BB_STRA);
  mmm_SetPendingClass(MMM_CLASS_NONE);
  MMM_NotifyChange(MMM_ITEM_COND_REF_LEVEL);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_HOLD);
}

TEST(MmmChangeClass, TheHighestClassSinceTheLastAcceptCounts) {
  mmm_test::SacRecorder sac;  // the accept reaches no sweep task
  SenseTrace(CW, CONT);
  MMM_NotifyChange(MMM_ITEM_COND_REF_LEVEL);
  MMM_NotifyChange(MMM_ITEM_COND_RBW);
  MMM_NotifyChange(MMM_ITEM_SMRK_MARKER_FREQ);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_RESTART);
  MMM_Accept();
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_NONE);
  MMM_NotifyChange(MMM_ITEM_SMRK_MARKER_FREQ);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_PUBLISH);
}

TEST(MmmChangeClass, AMethodOutsideTheTableLeavesThePendingClass) {
  SenseTrace(CW, CONT);
  MBB_straSetMethod(7);
  mmm_SetPendingClass(MMM_CLASS_PUBLISH);
  MMM_NotifyChange(MMM_ITEM_COND_RBW);
  EXPECT_EQ(mmm_GetPendingClass(), MMM_CLASS_PUBLISH);
}

TEST(MmmChangeClass, SingleAgainWhileAveragingContinuesUntilAnotherRestartChange) {
  SenseTrace(AV, SINGLE);
  // Requested again while averaging: the next single sweep continues.
  MBB_straSetAcqMode(MBB_ACQ_SINGLE);
  EXPECT_EQ(MBB_straGetAcqMode(), MBB_ACQ_SINGLE_CONTINUE);
  EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_RESTART);  // no reset
  // A further restart-class change makes it a plain single sweep again.
  MMM_NotifyChange(MMM_ITEM_STRA_SWEEP_TIME);
  EXPECT_EQ(MBB_straGetAcqMode(), MBB_ACQ_SINGLE);
  EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_RESET);

  // While clear-writing, SINGLE stays SINGLE.
  SenseTrace(CW, SINGLE);
  MBB_straSetAcqMode(MBB_ACQ_SINGLE);
  EXPECT_EQ(MBB_straGetAcqMode(), MBB_ACQ_SINGLE);
}

TEST(MmmChangeClassDeath, AnItemOutsideTheTableIsAnAssertion) {
  EXPECT_EXIT(MMM_NotifyChange(static_cast<MMM_CHANGE_ITEM>(65)), testing::ExitedWithCode(1),
              "item < MMM_NR_OF_CHANGE_ITEMS");
}

}  // namespace
