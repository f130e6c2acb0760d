// hal_startup_test.cpp - the hardware layer in a whole firmware: the board
// drivers' start-up order, the layer phases' calls of their subs, and what
// the window thread then finds: the "FLASH" files, the first frame, the key
// ring through "KBDPIPE" to the key processing and the ON/OFF key's remote call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cti.h"
#include "data_root.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "drv_power.h"
#include "hal.h"
#include "hal_call_log.h"
#include "idb.h"
#include "ios_fs.h"
#include "ios_kbd.h"
#include "isc.h"
#include "itm.h"
#include "itt.h"
#include "kbm.h"
#include "krn_testing.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_rpc.h"
#include "sim_window.h"
#include "sys.h"
#include "ui_stores_testing.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::vector<UNSIGNED> sOnOffTicks;
void OnOffClient() { sOnOffTicks.push_back(KRN_RetrieveClock()); }

std::vector<std::array<std::uint16_t, 3>> sKeyEvents;
std::uint16_t RecordKey(std::uint8_t kind, std::uint8_t single, std::uint16_t data) {
  sKeyEvents.push_back({kind, single, data});
  return 0;
}

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  CTI_RegisterClient(OnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
}

// The front end's start: simulator mode, the drivers, application mode,
// then the kernel.
class HardwareLayer : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(root_.Path() / "FLASH" / "UI.UIC", std::ios::binary) << "user interface";
    std::ofstream(root_.Path() / "FLASH" / "files.dir", std::ios::binary)
        << kvx_testing::UiStoresFileList() << "ui.uic\r\n";
    ISC_SetSimulatorMode();
    sKeyEvents.clear();
    sOnOffTicks.clear();
    HalCallLog().clear();
    DRV_Init();
    driverCalls_ = HalCallLog();
    ITT_Init();
    HalCallLog().clear();
    kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook);
    SIM_SetWindowPump([this](std::uint32_t ms) { kernel_->RunFor(ms); });
  }
  void TearDown() override {
    SIM_SetWindowPump(nullptr);
    kernel_.reset();
  }
  TemporaryDataRoot root_;
  std::vector<std::string> driverCalls_;
  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
};

TEST_F(HardwareLayer, TheDriversStartUpInTheirOrder) {
  EXPECT_THAT(driverCalls_,
              ElementsAre("DRV_MiscInit", "DRV_KeyInit", "DRV_PowerInit", "DRV_ChamInit",
                          "DRV_StmInit", "DRV_DdcInit", "DRV_DconInit", "DRV_SimInit"));
  EXPECT_EQ(DRV_GetWakeUpSource(), 2);  // the simulator wakes up by the ON/OFF key
}

TEST_F(HardwareLayer, InitThenCalibrateThenStartupCallTheSubsInOrder) {
  EXPECT_THAT(
      HalCallLog(),
      ElementsAreArray<std::string>(
          {"CTI_Init", "DIS_Init", "ICS_Init", "IOS_Init", "MIS_Init", "SAC_Init", "PSP_Init",
           // The calibration data object is created inside SYS STARTUP.
           "DRV_Calibrate(8)", "DRV_MiscCalibrate(8)", "ICS_Calibrate(8)", "IOS_Calibrate(8)",
           "MIS_Calibrate(8)", "SAC_Calibrate(8)", "PSP_Calibrate(8)", "DRV_Start",
           "DRV_MiscStartup", "DRV_PowerStartup", "DRV_MiscStartupPulse", "DRV_ChamStartup",
           "DRV_SimStartup", "CTI_Startup", "DIS_Startup", "IOS_Startup", "MIS_Startup",
           "SAC_Startup", "PSP_Startup", "SIM_Startup"}));
}

TEST_F(HardwareLayer, BackgroundShutdownAndCloseCallTheSubsInOrder) {
  HalCallLog().clear();
  kernel_->RunFor(1100);  // the first background cycle
  EXPECT_THAT(HalCallLog(),
              ElementsAre("DRV_Background", "DRV_MiscService", "CTI_Background", "IOS_Background",
                          "MIS_Background", "SAC_Background", "PSP_Background"));
  HalCallLog().clear();
  HAL_Calibrate(CLOSE);
  EXPECT_THAT(HalCallLog(), ElementsAre("DRV_Calibrate(9)", "DRV_MiscCalibrate(9)",
                                        "ICS_Calibrate(9)", "IOS_Calibrate(9)", "MIS_Calibrate(9)",
                                        "SAC_Calibrate(9)", "PSP_Calibrate(9)"));
  HalCallLog().clear();
  DRV_PowerStandby();
  HAL_Shutdown();
  EXPECT_THAT(HalCallLog(),
              ElementsAre("SAC_Shutdown", "MIS_Shutdown", "IOS_Shutdown", "DRV_Stop",
                          "DRV_ChamClose", "DRV_MiscShutdown", "DRV_DdcStop", "DRV_DconShutdown",
                          "DRV_KeyStop", "DRV_StmShutdown", "PSP_Shutdown"));
  EXPECT_EQ(DRV_TestAndClearStandbyFlag(), 0);  // cleared by the drivers' stop
}

TEST_F(HardwareLayer, TheWindowFindsFilesAFrameKeysAndTheRemoteCall) {
  // "FLASH" was loaded from the data root.
  const IOS_HANDLE hFile = IOS_Open(IOS_H_FLASH, "UI.UIC", IOS_READ_ONLY);
  ASSERT_NE(hFile, IOS_H_INVALID);
  EXPECT_EQ(IOS_GetFileSize(IOS_GetFileEntry(hFile)), 14u);
  IOS_Close(hFile);

  // The LCD is on and the first frame is composed at the window's first tick.
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image{};
  EXPECT_TRUE(SIM_UpdateLcdFrame(image.data()));
  EXPECT_FALSE(SIM_UpdateLcdFrame(image.data()));

  // The power-control interrupt is enabled and its handler installed.
  EXPECT_EQ(DRV_PowerRegisters().outputCommand & DRV_OUT_POWER_INT_ENABLE,
            DRV_OUT_POWER_INT_ENABLE);
  EXPECT_NE(CTI_GetClient(CTI_SRC_POWER_CONTROL, CTI_LISR), nullptr);

  // A click travels through the key ring, "KEY_TASK" and "KBDPIPE" to the
  // key processing, which calls the installed key function.
  kernel_->RunFor(1000);
  KBM_SetupKeyFunction(RecordKey);
  EXPECT_TRUE(SIM_PutKeyPress(KEY_PRESET));
  EXPECT_TRUE(SIM_PutKeyRelease(KEY_PRESET));
  kernel_->RunFor(100);
  EXPECT_THAT(sKeyEvents, ElementsAre(std::array<std::uint16_t, 3>{KBM_KEY_PRESSED, 1, KEY_PRESET},
                                      std::array<std::uint16_t, 3>{KBM_KEY_RELEASED, 1, KEY_PRESET}));

  // The ON/OFF key's remote call raises the power-key interrupt.
  EXPECT_TRUE(SIM_RemoteCall(CTI_RaiseOnOffInterrupt));
  EXPECT_EQ(sOnOffTicks.size(), 1u);
}

// After a failed assertion has halted the firmware, the window's waits
// still end: Exit can always end the process.
void FailingTask(std::uint32_t, std::uint32_t) {
  ITM_SleepMilliseconds(1000);
  IDB_FATAL("firmware stopped here");
}

void HaltingHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  ITM_CreateNormalTask(512, 3, FailingTask, "FAILING", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}

TEST(HaltedFirmware, TheWindowsWaitsEndAndClosingEndsThemAtOnce) {
  TemporaryDataRoot root;
  DRV_Init();
  ITT_Init();
  {
    krn_testing::VirtualKernel kernel(HaltingHook);
    std::uint64_t pumpedMs = 0;
    SIM_SetWindowPump([&](std::uint32_t ms) {
      pumpedMs += ms;
      kernel.RunFor(ms);
    });
    kernel.RunFor(3000);
    std::array<char, IDB_MESSAGE_SIZE> message{};
    IDB_GetNextMessage(message.data());
    ASSERT_THAT(message.data(), testing::HasSubstr("firmware stopped here"));

    EXPECT_FALSE(SIM_RemoteCall(CTI_RaiseOnOffInterrupt));
    EXPECT_EQ(pumpedMs, SIM_REMOTE_CALL_MAX_WAIT_MS);
    pumpedMs = 0;
    int placed = 0;
    for (int i = 0; i < 100; ++i) placed += SIM_PutKeyPress(KEY_F1) ? 1 : 0;
    EXPECT_EQ(placed, 99);
    EXPECT_EQ(pumpedMs, SIM_KEY_RING_MAX_WAIT_MS);

    pumpedMs = 0;
    SIM_CloseWindowWaits();
    EXPECT_FALSE(SIM_PutKeyRelease(KEY_F1));
    EXPECT_FALSE(SIM_RemoteCall(CTI_RaiseOnOffInterrupt));
    EXPECT_EQ(pumpedMs, 0u);
    SIM_SetWindowPump(nullptr);
  }
  DRV_ChamClose();
}

}  // namespace
