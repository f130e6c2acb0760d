// measurement_chain_test.cpp - the measurement chain in a whole firmware:
// the simulated hardware's points ("SIMTASK") through the sweep engine
// ("SACTASK") and the processing chain into a dispatched trace object.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "data_root.h"
#include "dob.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "ibb_smrk.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "mbb.h"
#include "mmm.h"
#include "sys.h"

namespace {

// What the consumer saw of the last complete sweep.
struct Seen {
  int completeSweeps = 0;
  std::array<LIB_LEVEL, 301> maxValues{};
};
Seen sSeen;
DOB_HANDLE sTrace = nullptr;
std::int32_t sDetector = MBB_DETECTOR_PEAKMAX;

// A viewer's stand-in: an invoked link that copies a complete sweep.
void Consume(IDH_OBJECT_MASK, IDH_NOTIFICATION notification, std::uint32_t) {
  if (notification != IDH_CONSUME) return;
  IDH_ConsumerLockDataObject(sTrace);
  if (DOB_TrcQuerySweepPosition(sTrace) == 301) {
    for (std::int16_t i = 0; i < 301; ++i) sSeen.maxValues[i] = DOB_TrcQueryMaxValue(sTrace, i);
    ++sSeen.completeSweeps;
  }
  IDH_ConsumerUnlockDataObject(sTrace);
}

// Sets up a spectrum measurement of the three-carrier signal the way
// instrument control does: blocks, settings, the trace object, accept.
void MeasurementTask(std::uint32_t, std::uint32_t) {
  MBB_Create(BB_COND);
  MBB_Create(BB_STRA);
  MBB_condSetRbw(MBB_RBW_10K);
  MBB_condSetRefLevel(-20.0);
  MBB_straSetAcqMode(MBB_ACQ_CONTINUOUS);
  MBB_straSetDetector(sDetector);
  MBB_straSetStartFreq(1499250000.0);
  MBB_straSetStopFreq(1500750000.0);
  MBB_straSetSweepTime(0.5f);
  sTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const IDH_LINK_HANDLE hLink =
      IDH_CreateAndConnectConsumerLink(sTrace, IDH_LM_SEQ, IDH_LO_OR, Consume, 0);
  IDH_ControlConsumerLink(hLink, ENABLE);
  MMM_SetTraceDob(sTrace);
  MMM_Accept();
}

class MeasurementChain : public testing::TestWithParam<std::int32_t> {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
    ITM_CreateNormalTask(4096, 4, MeasurementTask, "MEASTEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  void SetUp() override {
    sSeen = Seen{};
    sDetector = GetParam();
    DRV_Init();
    ITT_Init();
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Level of L dBm in the trace: the simulated hardware's raw scale, which
// the level correction restores.
double Dbm(LIB_LEVEL level) { return level / FACTOR_DB - 137.0; }

TEST_P(MeasurementChain, TheThreeCarriersArriveAtTheirTracePoints) {
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  ASSERT_TRUE(mKernel->RunUntil([] { return sSeen.completeSweeps >= 2; }, 20000));
  // The preset's carriers lie at 1499.625, 1500.000 and 1500.375 MHz: with
  // 5 kHz per point from 1499.25 MHz, points 75, 150 and 225. Their tops
  // are a few points wide, with the simulation's random spread on them.
  const std::array<LIB_LEVEL, 301>& row = sSeen.maxValues;
  const LIB_LEVEL excursion = static_cast<LIB_LEVEL>(6 * FACTOR_DB);
  const int main = IBB_FindPeak(row.data(), 301, excursion);
  EXPECT_NEAR(main, 150, 3);
  EXPECT_NEAR(Dbm(row[main]), -55.0, 2.0);
  const int side1 = IBB_FindPeak(row.data(), main, excursion);
  const int side2 = IBB_FindPeak(row.data(), side1, excursion);
  EXPECT_NEAR(std::min(side1, side2), 75, 3);
  EXPECT_NEAR(std::max(side1, side2), 225, 3);
  EXPECT_NEAR(Dbm(row[side1]), -70.0, 2.0);
  EXPECT_NEAR(Dbm(row[side2]), -70.0, 2.0);
  // Between the carriers and beside them: the noise floor.
  EXPECT_LT(Dbm(row[112]), -80.0);
  EXPECT_LT(Dbm(row[10]), -90.0);
}

// Every detector brings the carriers to the same points and levels.
INSTANTIATE_TEST_SUITE_P(Detectors, MeasurementChain,
                         testing::Values(MBB_DETECTOR_PEAKMAX, MBB_DETECTOR_PEAKMINMAX,
                                         MBB_DETECTOR_SAMPLE, MBB_DETECTOR_RMSCOUNT));

}  // namespace
