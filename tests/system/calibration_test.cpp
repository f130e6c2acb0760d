// calibration_test.cpp - the calibration data across two starts of the
// whole firmware: the first start finds an empty flash and saves one
// complete image; settings changed then are read back by the next start.
#include <gtest/gtest.h>

#include <memory>

#include "dob.h"
#include "drv_cham.h"
#include "ics.h"
#include "idb.h"
#include "ios_settings.h"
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

}  // namespace
