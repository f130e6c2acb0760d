// calibration_test.cpp - the calibration data across two starts of the
// whole firmware: the first start finds an empty flash and saves one
// complete image; settings changed then are read back by the next start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data_root.h"
#include "dob.h"
#include "drv_cham.h"
#include "ics.h"
#include "idb.h"
#include "ios_settings.h"
#include "ios_uart.h"
#include "itt.h"
#include "krn_testing.h"
#include "sin_calflash.h"
#include "sys.h"

namespace {

class Calibration : public testing::Test {
 protected:
  static void Hook(void* pMemory) {
    SYS_ApplicationInitialize(pMemory);
    IDB_SetExitOnAssertion(1);
  }
  void TearDown() override { Stop(); }
  void Boot() {
    Stop();
    DRV_ChamInit();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    mKernel->RunFor(1000);
  }
  void Stop() {
    if (mKernel) {
      mKernel.reset();
      DRV_ChamClose();
    }
  }
  // The first start of a new program: an empty flash.
  TemporaryDataRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

std::uint32_t Counter(const std::uint8_t* pImage) {
  return pImage == nullptr ? 0 : *SIN_GetCalFlashCounterField(pImage);
}

TEST_F(Calibration, SettingsSavedInOneRunAreReadByTheNext) {
  Boot();
  ASSERT_EQ(DOB_hRomCalDataObject, nullptr);
  const std::uint8_t* pImage = SIN_GetCalFlashImage(SIN_CAL_FLASH_READ);
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(Counter(pImage), 1u);
  EXPECT_EQ(SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE), SIN_GetCalFlashOtherImage(pImage));
  EXPECT_EQ(IOS_GetBaudrate(), 19200u);
  EXPECT_STREQ(ICS_GetModelType(), "KVX3");
  IOS_SetBaudrate(9600);
  ICS_SetSerialNumber("0000000042");

  Boot();
  ASSERT_NE(DOB_hRomCalDataObject, nullptr);
  EXPECT_EQ(IOS_GetBaudrate(), 9600u);
  EXPECT_STREQ(ICS_GetSerialNumber(), "0000000042");
  EXPECT_STREQ(ICS_GetModelType(), "KVX3");
  // Every owner found its section: this start saved nothing.
  EXPECT_EQ(Counter(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), 3u);
}

// The baud rate in a section of a calibration data object.
std::uint32_t StoredBaudrate(DOB_HANDLE hObject) {
  std::uint16_t version = 0;
  const std::uint8_t* pSection = DOB_ObtainCalSection(hObject, IOS_CAL_SECTION_ID, &version);
  EXPECT_NE(pSection, nullptr);
  std::uint32_t rate = 0;
  if (pSection != nullptr) std::memcpy(&rate, pSection, sizeof rate);
  return rate;
}

// A record that passes its CRC but holds a rate the serial ports do not take
// comes from another firmware version: the start replaces it by the default
// and saves the flash with it.
TEST_F(Calibration, AStoredBaudRateThePortsDoNotTakeBecomesTheDefault) {
  for (const std::uint32_t stored : {56000u, 0u}) {
    SCOPED_TRACE(stored);
    Boot();
    std::uint16_t version = 0;
    std::uint8_t* pSection =
        DOB_ObtainCalSection(DOB_hRamCalDataObject, IOS_CAL_SECTION_ID, &version);
    ASSERT_NE(pSection, nullptr);
    std::memcpy(pSection, &stored, sizeof stored);
    ASSERT_EQ(DOB_SaveRamCalDataObject(), OK);
    const std::uint32_t written = Counter(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ));

    Boot();
    ASSERT_NE(DOB_hRomCalDataObject, nullptr);
    EXPECT_EQ(StoredBaudrate(DOB_hRomCalDataObject), stored);  // what this start read
    EXPECT_EQ(IOS_GetBaudrate(), IOS_DEFAULT_BAUDRATE);
    EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_0), IOS_DEFAULT_BAUDRATE);
    EXPECT_EQ(Counter(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), written + 1);

    Boot();
    EXPECT_EQ(StoredBaudrate(DOB_hRomCalDataObject), IOS_DEFAULT_BAUDRATE);
  }
}

TEST_F(Calibration, TheRateSetterRefusesARateThePortsDoNotTake) {
  Boot();
  const std::uint32_t saved = Counter(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ));
  for (const std::uint32_t rate : {56000u, 0u, 7200u, 14400u, 19201u}) {
    EXPECT_EQ(IOS_SetBaudrate(rate), IOS_BAUDRATE_REFUSED) << rate;
  }
  EXPECT_EQ(IOS_GetBaudrate(), IOS_DEFAULT_BAUDRATE);
  EXPECT_EQ(Counter(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), saved);  // nothing saved
  EXPECT_EQ(IOS_SetBaudrate(115200), OK);
  EXPECT_EQ(IOS_GetBaudrate(), 115200u);
}

}  // namespace
