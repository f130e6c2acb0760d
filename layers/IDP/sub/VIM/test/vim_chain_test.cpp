// A whole firmware from the simulated signal to the LCD frame: the
// three-carrier preset measured by the program model, its trace object
// dispatched by result handling, drawn by the trace viewer and the trace
// indicator viewer, and composed by the simulated LCD as the window's
// timer does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "drv_cham.h"
#include "drv_main.h"
#include "isc.h"
#include "itt.h"
#include "mbb.h"
#include "mmm.h"
#include "sys.h"
#include "test_data_root.h"
#include "standby_testing.h"
#include "three_carriers_testing.h"
#include "ui_stores_testing.h"
#include "vim_viewer_testing.h"
#include "wim.h"

namespace {

constexpr VIM_TRA_SETTINGS kMeasured{60, 60, 3, 1};
constexpr std::uint32_t kCompletePosition = 301;

vim_test::ViewerFonts* sFonts = nullptr;
DOB_HANDLE sTrace = nullptr;
std::atomic<bool> sShown{false};

std::uint16_t SweepPosition() {
  IDH_ConsumerLockDataObject(sTrace);
  const std::uint16_t position = DOB_TrcQuerySweepPosition(sTrace);
  IDH_ConsumerUnlockDataObject(sTrace);
  return position;
}

// Plays instrument control in a spectrum measurement (the firmware waits in
// standby, so its own measurement and viewers stay off): the fonts and
// layers of the user interface, the viewers on a new trace object, and one sweep
// of the three-carrier signal from 1499.25 to 1500.75 MHz with the
// reference level -20 dBm and 10 dB per division.
void MeasurementTask(std::uint32_t, std::uint32_t) {
  kvx_testing::WaitUntilStarted();
  sFonts->Register();
  // In place of the user interface's display layers.
  WIM_ResetLayers();
  vim_test::CreateLayer(vim_test::kLayer1, 1);
  vim_test::CreateLayer(vim_test::kLayer4, 4);
  sTrace = DOB_CreateDataObject(DOB_TRACE, 0);
  const std::uint16_t hViewer = VIM_traCreate(&kMeasured);
  VIM_indiCreate();
  VIM_traConnect(hViewer, sTrace);
  VIM_indiConnect(sTrace);

  MBB_Create(BB_COND);
  MBB_Create(BB_STRA);
  MBB_condSetRbw(MBB_RBW_10K);
  MBB_condSetRefLevel(-20.0);
  MBB_straSetAcqMode(MBB_ACQ_SINGLE);
  MBB_straSetDetector(MBB_DETECTOR_PEAKMAX);
  MBB_straSetStartFreq(1499250000.0);
  MBB_straSetStopFreq(1500750000.0);
  MBB_straSetSweepTime(0.5f);
  MMM_SetTraceDob(sTrace);
  MMM_Accept();

  while (SweepPosition() != kCompletePosition) ITM_SleepMilliseconds(100);
  // The viewers have drawn the last dispatch; one more update pass brings
  // the frame.
  ITM_SleepMilliseconds(500);
  WIM_UpdateWindows();
  sShown = true;
}

class VimChain : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
    ITM_CreateNormalTask(8192, 4, MeasurementTask, "MEASTEST", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  void SetUp() override {
    kvx_testing::CopyUiStores(mRoot.Path() / "FLASH");
    sFonts = &fonts_;
    sShown = false;
    // Simulator mode: the firmware starts in standby and leaves the program
    // model and the viewers to this test.
    ISC_SetSimulatorMode();
    DRV_Init();
    ITT_Init();
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }

  // The highest diagram row at which column 19 + point holds a trace pixel
  // (colour entries 48 and above belong to the trace channels), -1 for none.
  int TraceTop(int point) const {
    for (int row = 180; row >= 0; --row) {
      const int y = 35 + row;
      if (image_[static_cast<std::size_t>(239 - y) * 320 + 19 + point] >= 48) return row;
    }
    return -1;
  }
  // The highest trace row over points from..to.
  int TraceTop(int from, int to) const {
    int top = -1;
    for (int point = from; point <= to; ++point) top = std::max(top, TraceTop(point));
    return top;
  }

  // The middle of the points whose trace reaches within 2 rows of the
  // highest trace pixel over points from..to: the centre of a carrier's top.
  int PeakPoint(int from, int to) const {
    const int top = TraceTop(from, to);
    int first = -1;
    int last = -1;
    for (int point = from; point <= to; ++point) {
      if (TraceTop(point) < top - 2) continue;
      if (first < 0) first = point;
      last = point;
    }
    return (first + last) / 2;
  }

  krn_testing::TemporaryRoot mRoot;
  vim_test::ViewerFonts fonts_;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(VimChain, TheThreeCarriersReachTheLcdFrameAtTheirColumnsAndRows) {
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  mKernel->AddOutsideCallback(200, [this] { SIM_UpdateLcdFrame(image_.data()); });
  ASSERT_TRUE(mKernel->RunUntil([] { return sShown.load(); }, 30000));
  // The reference line, -20 dBm, is the top row 180, and 10 dB per division
  // gives 1.8 rows per dB. The carriers lie at points 75, 150 and 225 (5 kHz
  // per point) at the levels their signal model gives there.
  const auto row = [](double dbm) { return 180.0 - (-20.0 - dbm) * 1.8; };
  const auto carrierRow = [&row](int point) {
    return row(kvx_testing::ThreeCarrierLevelDbm(1499250000.0, 1500750000.0, point, 10000.0));
  };
  const int main = PeakPoint(125, 175);
  const int low = PeakPoint(50, 100);
  const int high = PeakPoint(200, 250);
  EXPECT_NEAR(main, 150, 3);
  EXPECT_NEAR(low, 75, 3);
  EXPECT_NEAR(high, 225, 3);
  EXPECT_NEAR(TraceTop(main), carrierRow(main), 1.0);
  EXPECT_NEAR(TraceTop(low), carrierRow(low), 1.0);
  EXPECT_NEAR(TraceTop(high), carrierRow(high), 1.0);
  // Between and beside the carriers the noise floor, below -80 and -90 dBm.
  EXPECT_LT(TraceTop(112), row(-80.0));
  EXPECT_LT(TraceTop(10), row(-90.0));
  EXPECT_GE(TraceTop(10), 0);
  // The graticule around them: the bottom grid line, dashed from column 19.
  EXPECT_NE(image_[static_cast<std::size_t>(239 - 35) * 320 + 22], 0);
}

}  // namespace
