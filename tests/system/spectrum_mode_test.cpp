// spectrum_mode_test.cpp - the spectrum measurement after PRESET in a whole
// firmware: instrument control's procedures create the blocks, the trace
// and its viewers, couple the settings and hand them to the sweep.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "apl.h"
#include "carrier_row.h"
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
#include "measurement_readback.h"
#include "sim_lcd.h"
#include "standby_testing.h"
#include "sys.h"
#include "three_carriers_testing.h"


namespace {

using app_test::SimType;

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
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> frame{};
  IMC_SETUP beforeChannelPower{};
  IMC_SETUP afterChannelPower{};
  std::int32_t channelPowerType = -1;
  double channelPowerSpanHz = 0.0;
  bool channelPowerObject = false;
  std::int32_t simTypeInZeroSpan = -1;
  std::uint8_t memoryInZeroSpan = 0;
  std::uint8_t memoryAfterSpan = 1;
  std::int32_t simTypeAfterSpan = -1;
  std::uint8_t storeStatus = 1;
  std::uint8_t memoryAfterActivate = 0;
  std::array<LIB_LEVEL, 301> memoryValues{};
  LIB_LEVEL memoryUnitOffset = 0;
  double memoryRbwHz = 0.0;
};
Seen sSeen;

// Runs `change` as an application task does: under "ISM_Sema".
template <typename F>
void Locked(F change) {
  ISM_ObtainSemaphore();
  change();
  ISM_ReleaseSemaphore();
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
  // The frame the window's timer took last, after the markers' passes.
  sSeen.frame = *reinterpret_cast<const std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>*>(
      SIM_GetLcdImage());
  // Channel power and back: the spectrum's settings come back.
  Locked([] {
    IMC_GetMeasureSetup(&sSeen.beforeChannelPower);
    IMC_msSetMeasurementType(MEASUREMENT_CHP);
  });
  ITM_SleepMilliseconds(2000);
  Locked([] {
    sSeen.channelPowerType = IMC_fcGetMeasurementType();
    sSeen.channelPowerSpanHz = IMC_msGetSpan();
    sSeen.channelPowerObject = IMC_GetChannelPowerDob() != nullptr;
    IMC_msSetMeasurementType(MEASUREMENT_SPA);
  });
  ITM_SleepMilliseconds(2000);
  Locked([] { IMC_GetMeasureSetup(&sSeen.afterChannelPower); });
  Locked([] { IMC_msSetSpan(0.0); });
  ITM_SleepMilliseconds(1000);
  sSeen.simTypeInZeroSpan = SimType();
  // A memory stored in zero span belongs to the time axis.
  Locked([] {
    IMC_StoreMemoryTrace();
    sSeen.memoryInZeroSpan = IMC_IsMemoryTraceAvailable();
  });
  Locked([] { IMC_msSetSpan(kSpanHz); });
  ITM_SleepMilliseconds(1000);
  sSeen.simTypeAfterSpan = SimType();
  Locked([] { sSeen.memoryAfterSpan = IMC_IsMemoryTraceAvailable(); });
  // A stored spectrum made the live one again fills the frequency memory
  // with its trace; the live trace first gets a whole sweep of the span.
  ITM_SleepMilliseconds(2000);
  Locked([] {
    // The type change to channel power cleared the hand-chosen RBW, so
    // leaving zero span coupled it again: the levels follow that RBW.
    sSeen.memoryRbwHz = IMC_msGetRbw();
    sSeen.storeStatus = IMC_StoreDataset(
        IMC_CreateDataset(IMC_GetTraceDob(), IMC_GetMarkerDob(), MEASUREMENT_SPA,
                          IMC_DATASET_SAVE));
    IMC_ActivateDataset(IMC_GetFirstDataset());
  });
  ITM_SleepMilliseconds(1000);
  Locked([] {
    sSeen.memoryAfterActivate = IMC_IsMemoryTraceAvailable();
    const DOB_HANDLE hMemory = IMC_GetMemoryTraceDob();
    IDH_ConsumerLockDataObject(hMemory);
    for (std::int16_t i = 0; i < 301; ++i) {
      sSeen.memoryValues[i] = DOB_TrcQueryMaxValue(hMemory, i);
    }
    sSeen.memoryUnitOffset = DOB_TrcQueryUnitOffset(hMemory);
    IDH_ConsumerUnlockDataObject(hMemory);
  });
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
    mKernel->AddOutsideCallback(200, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// The highest diagram row (0 at the bottom of the trace area, y 35) that
// holds a trace pixel in the columns of points from..to (the controller
// gives the points and lines of trace channels 0 and 1 the colour entries
// 48 to 51); -1 for none.
int TraceTop(const std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>& frame, int from, int to) {
  for (int row = 180; row >= 0; --row) {
    const int y = 35 + row;
    for (int point = from; point <= to; ++point) {
      const std::uint8_t colour = frame[static_cast<std::size_t>(239 - y) * 320 + 19 + point];
      if (colour >= 48 && colour <= 51) return row;
    }
  }
  return -1;
}

TEST_F(SpectrumMode, AfterPresetTheTraceShowsTheThreeCarriersAtTheirLevels) {
  ASSERT_TRUE(mKernel->RunUntil([] { return sSeen.done; }, 30000));
  EXPECT_DOUBLE_EQ(sSeen.startHz, kCentreHz - kSpanHz / 2);
  EXPECT_DOUBLE_EQ(sSeen.stopHz, kCentreHz + kSpanHz / 2);
  EXPECT_DOUBLE_EQ(sSeen.rbwHz, kRbwHz);
  EXPECT_EQ(sSeen.rbwNotCoupled, 1);
  const auto expected = [](int point) {
    return kvx_testing::ThreeCarrierLevelDbm(sSeen.startHz, sSeen.stopHz, point, kRbwHz);
  };
  system_test::ExpectThreeCarriers(sSeen.maxValues, sSeen.unitOffset, expected);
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
  // In the LCD frame each carrier's top sits at its row against the
  // reference line: -20 dBm is the top row 180, 10 dB per division gives
  // 1.8 rows per dB.
  const auto lcdRow = [](double dbm) { return 180.0 - (-20.0 - dbm) * 1.8; };
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(TraceTop(sSeen.frame, points[k] - 3, points[k] + 3), lcdRow(expected(points[k])),
                1.0)
        << k;
  }
  // Channel power ran with its standard's span and its object, and the
  // spectrum got its frequencies, bandwidths and sweep time back.
  EXPECT_EQ(sSeen.channelPowerType, MEASUREMENT_CHP);
  EXPECT_NEAR(sSeen.channelPowerSpanHz, 4.608e6, 10.0);
  EXPECT_TRUE(sSeen.channelPowerObject);
  const IMC_SETUP& before = sSeen.beforeChannelPower;
  const IMC_SETUP& after = sSeen.afterChannelPower;
  EXPECT_EQ(after.MeasurementType, MEASUREMENT_SPA);
  EXPECT_DOUBLE_EQ(after.StartFreq, before.StartFreq);
  EXPECT_DOUBLE_EQ(after.StopFreq, before.StopFreq);
  EXPECT_EQ(after.RbwIndex, before.RbwIndex);
  EXPECT_EQ(after.AutoRbwIsActive, before.AutoRbwIsActive);
  EXPECT_EQ(after.VbwIndex, before.VbwIndex);
  EXPECT_EQ(after.AutoVbwIsActive, before.AutoVbwIsActive);
  EXPECT_DOUBLE_EQ(after.SweepTime, before.SweepTime);
  EXPECT_EQ(after.Detector, before.Detector);
  // Zero span selects the carriers' zero-span scenario, a span the
  // carriers again.
  EXPECT_EQ(sSeen.simTypeInZeroSpan, 9);
  EXPECT_EQ(sSeen.simTypeAfterSpan, 0);
  // The memory stored in zero span leaves the frequency axis's memory empty.
  EXPECT_EQ(sSeen.memoryInZeroSpan, 1);
  EXPECT_EQ(sSeen.memoryAfterSpan, 0);
  // The activated dataset's trace is in the memory: the main carrier at
  // the centre, at its level.
  EXPECT_EQ(sSeen.storeStatus, 0);
  EXPECT_EQ(sSeen.memoryAfterActivate, 1);
  const int memoryPeak = IBB_FindPeak(sSeen.memoryValues.data(), 301,
                                      static_cast<LIB_LEVEL>(6 * FACTOR_DB));
  EXPECT_NEAR(memoryPeak, 150, 3);
  ASSERT_TRUE(memoryPeak >= 0 && memoryPeak < 301) << memoryPeak;
  EXPECT_NEAR((sSeen.memoryValues[memoryPeak] + sSeen.memoryUnitOffset) / FACTOR_DB,
              kvx_testing::ThreeCarrierLevelDbm(sSeen.startHz, sSeen.stopHz, memoryPeak,
                                                sSeen.memoryRbwHz),
              0.5)
      << sSeen.memoryRbwHz;
}

}  // namespace
