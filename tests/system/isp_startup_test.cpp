// isp_startup_test.cpp - the infrastructure layer after the firmware's
// start: its binary semaphores, buzzer, com ports and stores work, and the
// calibrate and shutdown phases leave them as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "data_root.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "drv_misc.h"
#include "idb.h"
#include "isp.h"
#include "itt.h"
#include "krn_testing.h"
#include "mss.h"
#include "stm.h"
#include "sys.h"
#include "ui_stores_testing.h"

namespace {

// Boots the whole firmware anew for each test, on a virtual kernel and a temporary data root.
// Firmware time advances only when a test runs the kernel.
class IspStart : public testing::Test {
 protected:
  // Static, because the kernel is given it as a plain function without an object.
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
  }
  void SetUp() override {
    // Each store file is a zeroed header followed by its content, so the data a query returns
    // begins right after STM_HEADER_SIZE bytes.
    std::string store(STM_HEADER_SIZE, '\0');
    std::ofstream(mRoot.Path() / "FLASH" / "MAIN.UIC", std::ios::binary) << store << "main";
    std::ofstream(mRoot.Path() / "FLASH" / "M.FNT", std::ios::binary) << store << "fonts";
    // After the UI stores, which the start binds its fonts from.
    std::ofstream(mRoot.Path() / "FLASH" / "files.dir", std::ios::binary)
        << kvx_testing::UiStoresFileList() << "MAIN.UIC\r\nM.FNT\r\n";
    // The files must be in place by now, as the firmware takes its "FLASH" content from the data
    // root. The drivers and ITT are set up before the kernel starts the firmware.
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  void TearDown() override {
    // The kernel goes first, so that no firmware task is still running when DRV_ChamClose is
    // called.
    mKernel.reset();
    DRV_ChamClose();
  }
  TemporaryDataRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

using PortState = std::tuple<IOS_HANDLE, std::uint32_t, CONTROL_TYPE, std::uint8_t, std::uint8_t,
                             std::uint8_t, CONTROL_TYPE, CONTROL_TYPE, std::uint8_t, std::uint8_t>;

// Copies the fields by value, so a snapshot does not follow later changes of the live ports. The
// loop includes MSS_NR_OF_COM_PORTS itself. Keep the order in step with PortState: swapped
// neighbours of the same type would still compile.
std::vector<PortState> Ports() {
  std::vector<PortState> ports;
  for (MSS_COM_PORT_HANDLE h = CPL_PORT; h <= MSS_NR_OF_COM_PORTS; ++h) {
    const MSS_COM_PORT& p = MSS_GetComPort(h);
    ports.emplace_back(p.iosHandle, p.baudrate, p.endCharControl, p.endChar, p.open, p.hasAccess,
                       p.receiveXonXoff, p.transmitXonXoff, p.ownerTask.taskType,
                       p.ownerTask.taskIndex);
  }
  return ports;
}

bool BuzzerOn() { return (DRV_MiscRegisters().IO_OUTPUT_CMD & DRV_IO_OUT_BUZZER_MSK) != 0; }

TEST_F(IspStart, SemaphoresBuzzerAndStoresWorkAfterTheStart) {
  const MSS_BSEMAPHORE_HANDLE h = MSS_CreateBSemaphore();
  ASSERT_NE(h, INVALID_HANDLE);
  EXPECT_EQ(MSS_ControlBSemaphore(h, MSS_WAIT_AND_LOCK, MSS_NO_SUSPEND), KRN_SUCCESS);
  // The semaphore was taken by the call above, so a wait that may not suspend returns
  // KRN_NOT_PRESENT at once.
  EXPECT_EQ(MSS_ControlBSemaphore(h, MSS_WAIT, MSS_NO_SUSPEND), KRN_NOT_PRESENT);

  MSS_Beep(100);
  // Checked before the kernel runs again: the beep switches the output on within the call, while
  // switching it off needs kernel time.
  EXPECT_TRUE(BuzzerOn());
  EXPECT_TRUE(mKernel->RunUntil([] { return !BuzzerOn(); }, 1000));

  // The zero ends the device list.
  const IOS_HANDLE devices[] = {IOS_H_FLASH, 0};
  IOS_HANDLE hDevice = 0;
  char name[IOS_FILE_NAME_SIZE] = {};
  ASSERT_EQ(STM_QueryFirstStore(devices, "*.FNT", &hDevice, name), STM_STORE_FOUND);
  EXPECT_STREQ(name, "M.FNT");
  STM_STORE_PROPERTIES properties{};
  ASSERT_EQ(STM_QueryStoreProperties(IOS_H_FLASH, "MAIN.UIC", INVALID_HANDLE, &properties), 0);
  // The content has no terminating zero, so the length is given explicitly.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(properties.pData), 4), "main");
}

// Puts the subs into a state that a reset would disturb, namely a taken semaphore and a
// half-finished store search, then runs the phases and checks that both carry on.
TEST_F(IspStart, CalibrateAndShutdownChangeNoStateOfTheSubs) {
  const MSS_BSEMAPHORE_HANDLE h = MSS_CreateBSemaphore();
  ASSERT_EQ(MSS_ControlBSemaphore(h, MSS_WAIT_AND_LOCK, MSS_NO_SUSPEND), KRN_SUCCESS);
  const IOS_HANDLE devices[] = {IOS_H_FLASH, 0};
  IOS_HANDLE hDevice = 0;
  char name[IOS_FILE_NAME_SIZE] = {};
  ASSERT_EQ(STM_QueryFirstStore(devices, "M", &hDevice, name), STM_STORE_FOUND);
  const std::vector<PortState> before = Ports();

  ISP_Calibrate(INIT);
  ISP_Calibrate(CLOSE);
  ISP_Shutdown();

  EXPECT_EQ(Ports(), before);
  // The semaphore is still taken and its handle still in use.
  EXPECT_EQ(MSS_ControlBSemaphore(h, MSS_WAIT, MSS_NO_SUSPEND), KRN_NOT_PRESENT);
  // Handles are given out in sequence, so h + 1 shows that h was neither freed nor the numbering
  // restarted.
  EXPECT_EQ(MSS_CreateBSemaphore(), h + 1);
  // The search goes on where it stopped.
  ASSERT_EQ(STM_QueryNextStore(&hDevice, name), STM_STORE_FOUND);
  EXPECT_STREQ(name, "M.FNT");
  // The buzzer timer still exists.
  MSS_Beep(0);
  EXPECT_TRUE(mKernel->RunUntil([] { return !BuzzerOn(); }, 1000));
}

}  // namespace
