// spectrum_mode_test.cpp - the spectrum measurement after PRESET in a whole
// firmware: instrument control's procedures create the blocks, the trace
// and its viewers, couple the settings and hand them to the sweep.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "apl.h"
#include "data_root.h"
#include "dob.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "drv_sim.h"
#include "ibb_smrk.h"
#include "idb.h"
#include "idh.h"
#include "imc.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "mbb_smrk.h"
#include "sim_lcd.h"
#include "standby_testing.h"
#include "sys.h"
#include "three_carriers_testing.h"


namespace {

constexpr double kCentreHz = 1500000000.0;
constexpr double kSpanHz = 1500000.0;
constexpr double kRbwHz = 10000.0;

struct Seen {
  bool done = false;
  std::array<LIB_LEVEL, 301> maxValues{};
  LIB_LEVEL unitOffset = 0;
  double startHz = 0.0;
  double stopHz = 0.0;
  double rbwHz = 0.0;
  std::uint8_t rbwNotCoupled = 0;
  std::array<double, 3> markerHz{};
  std::array<double, 3> markerDbm{};
  std::int32_t simTypeInZeroSpan = -1;
  std::int32_t simTypeAfterSpan = -1;
};
Seen sSeen;

// Runs `change` as an application task does: under "ISM_Sema".
template <typename F>
void Locked(F change) {
  ISM_ObtainSemaphore();
  change();
  ISM_ReleaseSemaphore();
}

std::int32_t SimType() {
  std::int32_t type = -1;
  DRV_SIM_SIGNAL signal{};
  DRV_SimGetSignal(&type, &signal);
  return type;
}

void PresetAndMeasure() {
  kvx_testing::WaitUntilStarted();
  if (APL_GetState() == APL_STATE_STANDBY) {
    APL_PostEvent(APL_EV_POWER_ON);
    while (APL_GetState() != APL_STATE_ON) ITM_SleepMilliseconds(20);
  }
  Locked([] { IMC_Preset(); });
  ITM_SleepMilliseconds(500);
  Locked([] {
    IMC_msSetCenterFreq(kCentreHz);
    IMC_msSetSpan(kSpanHz);
    IMC_msSetAutoRbwIsActive(0);
    IMC_SetRbwManualByUser(1);
    IMC_msSetRbw(kRbwHz);
  });
  ITM_SleepMilliseconds(2000);
  Locked([] {
    const DOB_HANDLE hTrace = IMC_GetTraceDob();
    IDH_ConsumerLockDataObject(hTrace);
    for (std::int16_t i = 0; i < 301; ++i) sSeen.maxValues[i] = DOB_TrcQueryMaxValue(hTrace, i);
    sSeen.unitOffset = DOB_TrcQueryUnitOffset(hTrace);
    IDH_ConsumerUnlockDataObject(hTrace);
    sSeen.startHz = IMC_fcGetStartFreq();
    sSeen.stopHz = IMC_fcGetStopFreq();
    sSeen.rbwHz = IMC_msGetRbw();
    sSeen.rbwNotCoupled = IMC_fcGetRbwNotCoupled();
    IMC_msSetMarker1IsActive(1);
    IMC_msSetMarker1ToPeak();
  });
  for (std::size_t k = 0; k < 3; ++k) {
    if (k > 0) Locked([] { IMC_msSetMarker1ToNextPeak(); });
    ITM_SleepMilliseconds(1000);
    Locked([k] {
      sSeen.markerHz[k] = IMC_msGetMarker1Position();
      sSeen.markerDbm[k] = MBB_smrkGetMarkerLevel();
    });
  }
  Locked([] { IMC_msSetSpan(0.0); });
  ITM_SleepMilliseconds(1000);
  sSeen.simTypeInZeroSpan = SimType();
  Locked([] { IMC_msSetSpan(kSpanHz); });
  ITM_SleepMilliseconds(1000);
  sSeen.simTypeAfterSpan = SimType();
  sSeen.done = true;
}

void MeasurementTask(std::uint32_t, std::uint32_t) { PresetAndMeasure(); }

class SpectrumMode : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
    ITM_CreateNormalTask(4096, 4, MeasurementTask, "MEASTEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  void SetUp() override {
    sSeen = Seen{};
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    mKernel->AddOutsideCallback(200, [this] { SIM_UpdateLcdFrame(mFrame.data()); });
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

double Dbm(LIB_LEVEL level) { return (level + sSeen.unitOffset) / FACTOR_DB; }

TEST_F(SpectrumMode, AfterPresetTheTraceShowsTheThreeCarriersAtTheirLevels) {
  ASSERT_TRUE(mKernel->RunUntil([] { return sSeen.done; }, 30000));
  EXPECT_DOUBLE_EQ(sSeen.startHz, kCentreHz - kSpanHz / 2);
  EXPECT_DOUBLE_EQ(sSeen.stopHz, kCentreHz + kSpanHz / 2);
  EXPECT_DOUBLE_EQ(sSeen.rbwHz, kRbwHz);
  EXPECT_EQ(sSeen.rbwNotCoupled, 1);
  const auto expected = [](int point) {
    return kvx_testing::ThreeCarrierLevelDbm(sSeen.startHz, sSeen.stopHz, point, kRbwHz);
  };
  const std::array<LIB_LEVEL, 301>& row = sSeen.maxValues;
  const LIB_LEVEL excursion = static_cast<LIB_LEVEL>(6 * FACTOR_DB);
  const int main = IBB_FindPeak(row.data(), 301, excursion);
  EXPECT_NEAR(main, 150, 3);
  EXPECT_NEAR(Dbm(row[main]), expected(main), 0.5);
  const int side1 = IBB_FindPeak(row.data(), main, excursion);
  const int side2 = IBB_FindPeak(row.data(), side1, excursion);
  EXPECT_NEAR(std::min(side1, side2), 75, 3);
  EXPECT_NEAR(std::max(side1, side2), 225, 3);
  EXPECT_NEAR(Dbm(row[side1]), expected(side1), 0.5);
  EXPECT_NEAR(Dbm(row[side2]), expected(side2), 0.5);
  // Marker 1 on the peak, then on the next lower peak twice: each carrier
  // reads its own level.
  std::array<int, 3> points{};
  for (std::size_t k = 0; k < 3; ++k) {
    points[k] = static_cast<int>((sSeen.markerHz[k] - sSeen.startHz) / 5000.0 + 0.5);
    EXPECT_NEAR(sSeen.markerDbm[k], expected(points[k]), 0.5) << k;
  }
  EXPECT_NEAR(points[0], 150, 3);
  EXPECT_NEAR(std::min(points[1], points[2]), 75, 3);
  EXPECT_NEAR(std::max(points[1], points[2]), 225, 3);
  // Zero span selects the carriers' zero-span scenario, a span the
  // carriers again.
  EXPECT_EQ(sSeen.simTypeInZeroSpan, 9);
  EXPECT_EQ(sSeen.simTypeAfterSpan, 0);
}

}  // namespace
