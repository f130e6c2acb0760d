// sweep_duration_test.cpp - a sweep lasts its sweep time in a whole
// firmware: the switched-on instrument's spectrum mode with a manual sweep
// time, the ends of its complete sweeps timed on the kernel clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "apl.h"
#include "data_root.h"
#include "dob.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "idh.h"
#include "imc.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "sim_lcd.h"
#include "standby_testing.h"
#include "sys.h"

namespace {

constexpr std::size_t kEnds = 4;
constexpr UNSIGNED kMsPerTick = 1000 / KRN_TICKS_PER_SECOND;

// The ticks at which complete sweeps of the live trace were dispatched
// since the sweep time was set.
struct Seen {
  bool started = false;
  std::size_t ends = 0;
  std::array<UNSIGNED, kEnds> endTicks{};
};
Seen sSeen;
DOB_HANDLE sTrace = nullptr;
double sSweepTime = 0.0;

void Consume(IDH_OBJECT_MASK, IDH_NOTIFICATION notification, std::uint32_t) {
  if (notification != IDH_CONSUME) return;
  IDH_ConsumerLockDataObject(sTrace);
  const bool complete = DOB_TrcQuerySweepPosition(sTrace) == DOB_NR_OF_TRACE_POINTS;
  IDH_ConsumerUnlockDataObject(sTrace);
  if (complete && sSeen.started && (sSeen.ends < kEnds)) {
    sSeen.endTicks[sSeen.ends++] = KRN_RetrieveClock();
  }
}

// Switched on (spectrum 0 to 3 GHz, three pieces of the sweep), the sweep
// time set by hand as the SWEEP menu sets it.
void SetSweepTimeAndWatch() {
  kvx_testing::WaitUntilStarted();
  if (APL_GetState() == APL_STATE_STANDBY) {
    APL_PostEvent(APL_EV_POWER_ON);
    while (APL_GetState() != APL_STATE_ON) ITM_SleepMilliseconds(20);
  }
  ITM_SleepMilliseconds(500);
  ISM_ObtainSemaphore();
  sTrace = IMC_GetTraceDob();
  const IDH_LINK_HANDLE hLink =
      IDH_CreateAndConnectConsumerLink(sTrace, IDH_LM_SEQ, IDH_LO_OR, Consume, 0);
  IDH_ControlConsumerLink(hLink, ENABLE);
  IMC_msSetAutoSweepTimeIsActive(0);
  IMC_msSetSweepTime(sSweepTime);
  sSeen.started = true;
  ISM_ReleaseSemaphore();
}

void MeasurementTask(std::uint32_t, std::uint32_t) { SetSweepTimeAndWatch(); }

struct DurationCase {
  const char* id;
  double sweepTime;  // s
};

// From one sweep end to the next on the virtual clock, 20 ms a tick.
constexpr DurationCase kDurationCases[] = {
    {"Swt0s1", 0.1}, {"Swt1s", 1.0},   {"Swt5s", 5.0},   {"Swt10s", 10.0},
    {"Swt30s", 30.0}, {"Swt50s", 50.0}, {"Swt60s", 60.0}, {"Swt100s", 100.0},
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.sweepTime << " s"; }

class SweepDuration : public testing::TestWithParam<DurationCase> {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
    ITM_CreateNormalTask(4096, 4, MeasurementTask, "MEASTEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  void SetUp() override {
    sSeen = Seen{};
    sTrace = nullptr;
    sSweepTime = GetParam().sweepTime;
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    // The frame every tick, as the programs take it when asked: the trace's
    // update passes wait for their frames, and with them its bursts.
    mKernel->AddOutsideCallback(kMsPerTick, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// The first two ends after the setting may close sweeps begun before the
// new sweep time took effect; the two after close whole sweeps of it. Each
// lasts the sweep time, though the hardware paces its three pieces in whole
// ticks, plus at most three ticks for the start of the next sweep.
TEST_P(SweepDuration, ASweepLastsItsSweepTime) {
  const double sweepTime = GetParam().sweepTime;
  const auto maxMs = static_cast<std::uint32_t>(30000 + 1000 * (kEnds + 1) * sweepTime);
  ASSERT_TRUE(mKernel->RunUntil([] { return sSeen.ends == kEnds; }, maxMs));
  for (std::size_t i = 2; i < kEnds; ++i) {
    const double seconds = (sSeen.endTicks[i] - sSeen.endTicks[i - 1]) * kMsPerTick / 1000.0;
    EXPECT_GE(seconds, sweepTime - 0.001) << "sweep " << i;
    EXPECT_LE(seconds, sweepTime + 0.061) << "sweep " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(SweepTimes, SweepDuration, testing::ValuesIn(kDurationCases),
                         [](const testing::TestParamInfo<DurationCase>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace
