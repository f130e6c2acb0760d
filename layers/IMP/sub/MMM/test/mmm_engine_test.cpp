// mmm_engine_test.cpp - the program model on the real sweep engine, the
// measurement drivers and "SIMTASK", on the virtual clock: accepts of every
// kind leave the sweep list in the state they promise, and the sense
// trace's sweep-end callback arrives through result handling.
#include <gtest/gtest.h>

#include "ibb_params.h"
#include "mbb.h"
#include "mmm.h"
#include "mmm_local.h"
#include "sac_testing.h"

namespace {

std::uint32_t sSweepEnds = 0;
void CountSweepEnd() { ++sSweepEnds; }

// The model's phases and a spectrum measurement of 100 to 200 MHz with a
// sweep time of 0.1 s, not yet accepted.
void SetUpSpectrum(std::int32_t acqMode) {
  sSweepEnds = 0;
  IBB_InitParams();
  MBB_Init();
  MMM_Init();
  MMM_Startup();
  for (BB_TYPE t : {BB_PROB, BB_COND, BB_TRIG, BB_STRA}) MBB_Create(t);
  MBB_condSetRbw(MBB_RBW_100K);
  MBB_straSetStartFreq(1e8);
  MBB_straSetStopFreq(2e8);
  MBB_straSetSweepTime(0.1f);
  MBB_straSetAcqMode(acqMode);
  MBB_straSetSweepEndCallback(CountSweepEnd);
}

// Start and continue return once the sweep task has received them; it
// runs the list a moment later.
bool Running() {
  return sac_test::WaitFor([] { return sac_GetExecState() == EXEC_STATE_RUNNING; }, 5);
}

bool WaitForSweepEnds(std::uint32_t n) {
  return sac_test::WaitFor([n] { return sSweepEnds >= n; }, 500);
}

TEST(MmmEngine, ASingleSweepRunsOnceAndEndsWithTheSenseTracesCallback) {
  ASSERT_TRUE(sac_test::RunInFirmware([] {
    SetUpSpectrum(MBB_ACQ_SINGLE);
    EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_RESET);
    MMM_Accept();
    EXPECT_TRUE(MMM_IsSweepListStarted());
    ASSERT_TRUE(WaitForSweepEnds(1));
    KRN_Sleep(50);
    EXPECT_EQ(sSweepEnds, 1u);
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_EQ(sac_SweepObject(MMM_GetSweep()).state, SWP_STATE_READY);
    // The engine's sweep carries the blocks' settings.
    const SAC_SWEEP_OBJECT& sweep = sac_SweepObject(MMM_GetSweep());
    EXPECT_EQ(sweep.conditioners.rbw, MBB_RBW_100K);
    EXPECT_EQ(sweep.traceSampler.startFreq, 1e8);
    EXPECT_EQ(sweep.traceSampler.dataBurstSize, 301);
    EXPECT_EQ(sweep.conditioners.ifGain, 2);  // -20 dBm
  }));
}

TEST(MmmEngine, HoldRestartAndRebuildKeepAContinuousSweepRunning) {
  ASSERT_TRUE(sac_test::RunInFirmware([] {
    SetUpSpectrum(MBB_ACQ_CONTINUOUS);
    MMM_Accept();
    ASSERT_TRUE(WaitForSweepEnds(2));
    EXPECT_TRUE(Running());

    // Class 2: held, the attenuation changed in the held sweep, continued.
    MBB_condSetRefLevel(0.0);
    EXPECT_EQ(mmm_AcceptClass(), MMM_CLASS_HOLD);
    MMM_Accept();
    EXPECT_TRUE(Running());
    EXPECT_EQ(sac_SweepObject(MMM_GetSweep()).conditioners.rfAttenuation, 1);
    const std::uint32_t afterHold = sSweepEnds;
    ASSERT_TRUE(WaitForSweepEnds(afterHold + 2));

    // Class 3: stopped, rebuilt with the new span, started again.
    MBB_straSetStopFreq(3e8);
    MMM_Accept();
    EXPECT_TRUE(Running());
    EXPECT_EQ(sac_SweepObject(MMM_GetSweep()).traceSampler.stopFreq, 3e8);
    const std::uint32_t afterRestart = sSweepEnds;
    ASSERT_TRUE(WaitForSweepEnds(afterRestart + 2));

    // Class 5: a new sweep object, running again.
    MBB_Destroy(BB_TRIG);
    MMM_Accept();
    EXPECT_TRUE(Running());
    const std::uint32_t afterRebuild = sSweepEnds;
    ASSERT_TRUE(WaitForSweepEnds(afterRebuild + 2));

    MMM_StopSweep();
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_FALSE(MMM_IsSweepListStarted());
  }));
}

}  // namespace
