// measurement_chain_test.cpp - the measurement chain in a whole firmware:
// the simulated hardware's points ("SIMTASK") through the sweep engine
// ("SACTASK") and the processing chain into a dispatched trace object.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "apl.h"
#include "carrier_row.h"
#include "data_root.h"
#include "dob.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "ibb_smrk.h"
#include "idb.h"
#include "idh.h"
#include "imc.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "mbb.h"
#include "mbb_smrk.h"
#include "mmm.h"
#include "sim_lcd.h"
#include "sys.h"
#include "standby_testing.h"
#include "three_carriers_testing.h"

namespace {

// What the consumer saw of the last complete sweep.
struct Seen {
  int completeSweeps = 0;
  std::array<LIB_LEVEL, 301> maxValues{};
  LIB_LEVEL unitOffset = 0;
  double markerDbm = 0.0;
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
    sSeen.unitOffset = DOB_TrcQueryUnitOffset(sTrace);
    ++sSeen.completeSweeps;
  }
  IDH_ConsumerUnlockDataObject(sTrace);
}

constexpr double kStartHz = 1499250000.0;
constexpr double kStopHz = 1500750000.0;
constexpr double kRbwHz = 10000.0;

// A block that the instrument control's spectrum mode has not created yet.
void CreateOnce(BB_TYPE block) {
  if (!MBB_IsCreated(block)) MBB_Create(block);
}

// Sets up a spectrum measurement of the three-carrier signal the way
// instrument control does: blocks, settings, the trace and marker objects
// with marker 1 on the main carrier, accept. The blocks exist already when
// the switched-on instrument runs its spectrum mode.
void StartThreeCarrierSweep() {
  kvx_testing::WaitUntilStarted();
  CreateOnce(BB_PROB);
  CreateOnce(BB_COND);
  CreateOnce(BB_STRA);
  CreateOnce(BB_SMRK);
  MBB_condSetRbw(MBB_RBW_10K);
  MBB_condSetRefLevel(-20.0);
  MBB_straSetAcqMode(MBB_ACQ_CONTINUOUS);
  MBB_straSetDetector(sDetector);
  MBB_straSetStartFreq(kStartHz);
  MBB_straSetStopFreq(kStopHz);
  MBB_straSetSweepTime(0.5f);
  MBB_smrkSetMarkerEnable(1);
  MBB_smrkSetMarkerFreq(kvx_testing::SweepPointHz(kStartHz, kStopHz, 150));
  MMM_SetMarkerDob(DOB_CreateDataObject(DOB_MARKER, 0));
  sTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const IDH_LINK_HANDLE hLink =
      IDH_CreateAndConnectConsumerLink(sTrace, IDH_LM_SEQ, IDH_LO_OR, Consume, 0);
  IDH_ControlConsumerLink(hLink, ENABLE);
  MMM_SetTraceDob(sTrace);
  MMM_Accept();
}

void WaitForSweeps(int count) {
  while (sSeen.completeSweeps < count) ITM_SleepMilliseconds(100);
}

// Two sweeps, then the marker's level.
void MeasureCarriers() {
  StartThreeCarrierSweep();
  WaitForSweeps(2);
  sSeen.markerDbm = MBB_smrkGetMarkerLevel();
}

bool sResumed = false;

// The continuous sweep of the switched-on instrument, paused as a list
// view pauses it, then a span change accepted (which starts the sweep list
// again) and the resume of the closing list view.
void PauseChangeAndResume() {
  kvx_testing::WaitUntilStarted();
  if (APL_GetState() == APL_STATE_STANDBY) {
    APL_PostEvent(APL_EV_POWER_ON);
    while (APL_GetState() != APL_STATE_ON) ITM_SleepMilliseconds(20);
  }
  StartThreeCarrierSweep();
  WaitForSweeps(2);
  ISM_ObtainSemaphore();
  IMC_PauseContinuousSweep();
  ISM_ReleaseSemaphore();
  EXPECT_FALSE(MMM_IsSweepListStarted());
  ISM_ObtainSemaphore();
  MBB_straSetStartFreq(kStartHz - 250000.0);
  MBB_straSetStopFreq(kStopHz + 250000.0);
  MMM_Accept();
  ISM_ReleaseSemaphore();
  EXPECT_TRUE(MMM_IsSweepListStarted());
  ISM_ObtainSemaphore();
  IMC_ResumeContinuousSweep();
  ISM_ReleaseSemaphore();
  const int resumedAt = sSeen.completeSweeps;
  WaitForSweeps(resumedAt + 2);
  sResumed = true;
}

void (*sBody)() = MeasureCarriers;
void MeasurementTask(std::uint32_t, std::uint32_t) { sBody(); }

// The whole firmware with a measurement task of the test's own; the test
// plays the window's frame timer, which the update passes wait for.
class ChainBoot {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
    ITM_CreateNormalTask(4096, 4, MeasurementTask, "MEASTEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  void Boot(void (*pBody)()) {
    sSeen = Seen{};
    sResumed = false;
    sBody = pBody;
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  }
  ~ChainBoot() {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

class MeasurementChain : public ChainBoot, public testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override {
    sDetector = GetParam();
    Boot(MeasureCarriers);
  }
};

// A trace level in dBm, by the trace's own unit offset (which is added).
double Dbm(LIB_LEVEL level) { return (level + sSeen.unitOffset) / FACTOR_DB; }
double ExpectedDbm(int point) {
  return kvx_testing::ThreeCarrierLevelDbm(kStartHz, kStopHz, point, kRbwHz);
}

TEST_P(MeasurementChain, TheThreeCarriersArriveAtTheirTracePointsAndLevels) {
  ASSERT_TRUE(mKernel->RunUntil([] { return sSeen.markerDbm != 0.0; }, 20000));
  EXPECT_EQ(sSeen.unitOffset, -LIB_LEVEL_0DBM);
  // The preset's carriers lie at 1499.625, 1500.000 and 1500.375 MHz: with
  // 5 kHz per point from 1499.25 MHz, points 75, 150 and 225. Their tops
  // are a few points wide, with the simulation's random spread on them.
  const std::array<LIB_LEVEL, 301>& row = sSeen.maxValues;
  system_test::ExpectThreeCarriers(row, sSeen.unitOffset, ExpectedDbm);
  // Marker 1 on the main carrier reads the same level in dBm.
  EXPECT_NEAR(sSeen.markerDbm, ExpectedDbm(150), 0.5);
  // Between the carriers and beside them: the noise floor.
  EXPECT_LT(Dbm(row[112]), -80.0);
  EXPECT_LT(Dbm(row[10]), -90.0);
}

// Every detector brings the carriers to the same points and levels.
INSTANTIATE_TEST_SUITE_P(Detectors, MeasurementChain,
                         testing::Values(MBB_DETECTOR_PEAKMAX, MBB_DETECTOR_PEAKMINMAX,
                                         MBB_DETECTOR_SAMPLE, MBB_DETECTOR_RMSCOUNT));

class SweepPause : public ChainBoot, public testing::Test {};

// A span change accepted while a list view pauses the sweep starts the
// sweep list again: the resume then leaves it running.
TEST_F(SweepPause, AnAcceptDuringThePauseRestartsTheListAndTheResumeKeepsItRunning) {
  Boot(PauseChangeAndResume);
  ASSERT_TRUE(mKernel->RunUntil([] { return sResumed; }, 30000));
  EXPECT_EQ(APL_GetState(), APL_STATE_ON);
}

}  // namespace
