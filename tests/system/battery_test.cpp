// battery_test.cpp - the battery manager in a whole-firmware start on the
// virtual clock: the background task runs the charge integration and sends
// its events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bam.h"
#include "data_root.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "itt.h"
#include "krn_testing.h"
#include "sys.h"

namespace {

using testing::ElementsAre;

struct Update {
  UNSIGNED tick;
  std::uint32_t capacity;
};
std::vector<std::uint8_t> sBatteryEvents;
std::vector<Update> sUpdates;

void RecordBattery(std::uint8_t event) {
  sBatteryEvents.push_back(event);
  if (event == BAM_EVENT_CAPACITY_UPDATED) sUpdates.push_back({KRN_RetrieveClock(), BAM_QueryCapacity()});
}

class BatteryManager : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
  }
  void SetUp() override {
    sBatteryEvents.clear();
    sUpdates.clear();
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(BatteryManager, AFirstStartReportsAQuarterAndTheBackgroundIntegratesEveryTenSeconds) {
  EXPECT_EQ(BAM_QueryCapacityPercent(), 25);
  BAM_SetupCallback(RecordBattery);
  mKernel->RunFor(45000);
  // The first background pass reports external power; after it only the
  // integration steps.
  ASSERT_GE(sBatteryEvents.size(), 3u);
  EXPECT_EQ(sBatteryEvents[0], BAM_EVENT_EXTERNAL_POWER_PRESENT);
  ASSERT_GE(sUpdates.size(), 3u);
  for (std::size_t i = 1; i < sUpdates.size(); ++i) {
    // The instrument starts in standby, where no measurement reduces the
    // charging: 10 s of the fast charge (1000 mA) a step, one pass of the
    // background task (500 ms) apart at most from the 10 s.
    EXPECT_EQ(sUpdates[i].capacity - sUpdates[i - 1].capacity, 10000u) << i;
    EXPECT_NEAR(static_cast<double>(sUpdates[i].tick - sUpdates[i - 1].tick), 500.0, 25.0) << i;
  }
  EXPECT_EQ(BAM_QueryChargeState(), BAM_FAST);
}

}  // namespace
