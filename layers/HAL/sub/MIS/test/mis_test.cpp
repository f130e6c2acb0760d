// mis_test.cpp - the calibration flash block: alternating copies with
// their counters and CRCs, the size limit and a save that fails.
#include "mis.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib_crc.h"
#include "sin_calflash.h"
#include "test_data_root.h"

namespace {

using krn_testing::TemporaryRoot;

class Mis : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SIN_LoadCalFlashFile();  // no file: both copies erased
  }
  TemporaryRoot mRoot;
};

TEST_F(Mis, WritesAlternateBetweenTheCopiesWithRisingCounters) {
  EXPECT_EQ(MIS_GetCalibrationData(), nullptr);
  std::array<std::uint8_t, 100> block{};
  const std::uint8_t* pPrevious = nullptr;
  for (std::uint32_t n = 1; n <= 3; ++n) {
    block[0] = static_cast<std::uint8_t>(n);
    ASSERT_EQ(MIS_WriteCalibrationData(block.data(), block.size()), 0);
    const auto* pImage = static_cast<const std::uint8_t*>(MIS_GetCalibrationData());
    ASSERT_NE(pImage, nullptr);
    EXPECT_NE(pImage, pPrevious) << n;
    EXPECT_EQ(pImage[0], n);
    EXPECT_EQ(pImage[block.size()], 0xFF);  // erased behind the block
    EXPECT_EQ(*SIN_GetCalFlashCounterField(pImage), n);
    EXPECT_EQ(*SIN_GetCalFlashCrcField(pImage), LIB_Crc16(pImage, SIN_CAL_FLASH_IMAGE_SIZE));
    pPrevious = pImage;
  }
  // The file holds what memory holds.
  const void* pNewest = MIS_GetCalibrationData();
  SIN_LoadCalFlashFile();
  EXPECT_EQ(MIS_GetCalibrationData(), pNewest);
  EXPECT_EQ(*SIN_GetCalFlashCounterField(static_cast<const std::uint8_t*>(pNewest)), 3u);
}

TEST_F(Mis, ABlockLongerThanTheImageLessFourBytesIsRefused) {
  static std::array<std::uint8_t, 16373> block{};
  ASSERT_EQ(MIS_WriteCalibrationData(block.data(), 16372), 0);
  EXPECT_EXIT(MIS_WriteCalibrationData(block.data(), 16373), testing::ExitedWithCode(1),
              "calabration data to large");
}

TEST_F(Mis, AFlashFileThatCannotBeWrittenGivesOne) {
  std::filesystem::create_directories(mRoot.Path() / "c" / "tmp" / "flash.bin");
  std::array<std::uint8_t, 8> block{};
  EXPECT_EQ(MIS_WriteCalibrationData(block.data(), block.size()), 1);
}

TEST(MisBoard, BatteryBytes) {
  EXPECT_EQ(MIS_IsBatteryPresent(), 1);
  EXPECT_EQ(MIS_IsBatteryFull(), 0);
}

}  // namespace
