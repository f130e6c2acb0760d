// HISRs: counted activations, priority order, the interrupt level.
#include "krn_test_support.h"

namespace {

using namespace krn_test;

class KernelHisr : public KernelTest {};

KRN_HISR sHisrs[3];
KRN_TASK sTask;
char sHisrStack[3][256];

void Hisr0() { Note("h0"); }
void Hisr1() { Note("h1"); }
bool sReactivated = false;
void Hisr2() {
  Note("h2");
  // An activation from inside a HISR waits until this one has finished.
  if (!sReactivated) {
    sReactivated = true;
    KRN_ActivateHisr(&sHisrs[0]);
    Note("h2-end");
  }
}

void ActivatingTask(UNSIGNED, void*) {
  Note("task");
  KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS);
  KRN_ActivateHisr(&sHisrs[2]);
  KRN_ActivateHisr(&sHisrs[1]);
  KRN_ActivateHisr(&sHisrs[1]);
  KRN_ActivateHisr(&sHisrs[0]);
  Note("held");
  KRN_ControlInterrupts(KRN_ENABLE_INTERRUPTS);
  Note("task-end");
}

void HisrHook(void*) {
  sReactivated = false;
  KRN_HISR_ENTRY entries[3] = {Hisr0, Hisr1, Hisr2};
  for (OPTION p = 0; p < 3; ++p) {
    KRN_CreateHisr(&sHisrs[p], "hisr", entries[p], p, sHisrStack[p], sizeof sHisrStack[p]);
  }
  KRN_ActivateHisr(&sHisrs[1]);  // during initialisation: runs right after it
  CreateTask(&sTask, "act", ActivatingTask, 0);
}

TEST_F(KernelHisr, ActivationsAreCountedAndRunByPriorityOnceTheLevelDrops) {
  krn_testing::VirtualKernel kernel(HisrHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  EXPECT_EQ(Joined(), "h1 task held h0 h1 h1 h2 h2-end h0 task-end");
}

TEST_F(KernelHisr, CreationChecksPriorityAndBlocks) {
  krn_testing::VirtualKernel kernel(nullptr);
  KRN_HISR hisr{};
  EXPECT_EQ(KRN_CreateHisr(&hisr, "bad", Hisr0, 3, sHisrStack[0], 256), KRN_INVALID_PRIORITY);
  EXPECT_EQ(KRN_ActivateHisr(&hisr), KRN_INVALID_POINTER);
  EXPECT_EQ(KRN_CreateHisr(&hisr, "good", Hisr0, 2, sHisrStack[0], 256), KRN_SUCCESS);
  EXPECT_STREQ(hisr.name, "good");
  EXPECT_EQ(hisr.stackSize, 256u);
  // Activated by an outside thread (the test): runs once the test lets go.
  EXPECT_EQ(KRN_ActivateHisr(&hisr), KRN_SUCCESS);
  EXPECT_EQ(Joined(), "");
  kernel.RunUntilIdle();
  EXPECT_EQ(Joined(), "h0");
}

}  // namespace
