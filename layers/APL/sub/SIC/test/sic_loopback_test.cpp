// sic_loopback_test.cpp - the power-sensor loop-back (EX 5207) with the
// sweep list stopped by the program model: the test leaves it stopped; and
// a segmentation forced (FS) while the list is stopped or paused: the
// sweep is built again before the list runs.
#include <gtest/gtest.h>

#include <string>

#include "apl.h"
#include "imc_frequency.h"
#include "isc_factory.h"
#include "mmm.h"
#include "sac_sweep.h"
#include "sic_line_testing.h"

namespace {

class SicLoopBack : public sic_test::RemoteLine {};

TEST_F(SicLoopBack, AStoppedSweepListStaysStoppedAcrossTheTest) {
  const std::string word = ISC_GetFactorySetting(ISC_FACTORY_SETTING::SERVICE_WORD);
  ASSERT_EQ(Exchange("EM\r" + word + "\r", 2), "0\r0\r");
  ASSERT_TRUE(mUi->Kernel().RunUntil([] { return APL_GetState() == APL_STATE_SERVICE; }, 10000));
  mUi->Call([] { MMM_StopSweep(); });
  mUi->Advance(100);
  // The forced segmentation builds the stopped sweep again.
  EXPECT_EQ(Exchange("FS\r0\r", 2), "0\r0\r");
  EXPECT_EQ(Exchange("EX\r5207\r", 2).substr(0, 2), "0\r");
  EXPECT_FALSE(MMM_IsSweepListStarted());
  // The model builds the sweep and starts the list again; the instrument
  // sweeps on.
  mUi->Call([] {
    SAC_CheckSweep(MMM_GetSweep());
    MMM_StartSweep();
  });
  mUi->Advance(1500);
  EXPECT_TRUE(MMM_IsSweepListStarted());
  EXPECT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r");
}

// A screen pauses the continuous sweep; FS comes meanwhile; the sweep
// resumes without a build of the model's: every choice of FS, the values
// that mean the automatic choice among them, leaves a sweep the engine
// runs.
class SicPausedSegmentation : public sic_test::RemoteLine, public testing::WithParamInterface<const char*> {};

TEST_P(SicPausedSegmentation, TheResumedSweepRuns) {
  mUi->Advance(1500);
  mUi->Call([] { IMC_PauseContinuousSweep(); });
  mUi->Advance(100);
  ASSERT_FALSE(MMM_IsSweepListStarted());
  EXPECT_EQ(Exchange(std::string("FS\r") + GetParam() + "\r", 2), "0\r0\r");
  mUi->Call([] { IMC_ResumeContinuousSweep(); });
  mUi->Advance(1500);
  EXPECT_TRUE(MMM_IsSweepListStarted());
  EXPECT_EQ(Exchange("ST\r", 2).substr(0, 2), "0\r");
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, SicPausedSegmentation, testing::Values("0", "1", "2", "3", "-1"));

}  // namespace
