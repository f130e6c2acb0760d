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

// Copy A valid with `counter` and the byte `first` at its start, copy B
// erased.
std::uint8_t* ValidCopyA(std::uint32_t counter, std::uint8_t first) {
  std::uint8_t* pImage = SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE);
  std::fill_n(pImage, SIN_CAL_FLASH_IMAGE_SIZE, std::uint8_t{0});
  pImage[0] = first;
  *SIN_GetCalFlashCounterField(pImage) = counter;
  *SIN_GetCalFlashCrcField(pImage) = LIB_Crc16(pImage, SIN_CAL_FLASH_IMAGE_SIZE);
  return pImage;
}

struct CounterCase {
  std::uint32_t valid;     // the valid copy's counter before the write
  std::uint32_t written;   // the new copy's counter
  std::uint32_t older;     // the older copy's counter afterwards
  std::uint32_t next;      // the counter of the write after that
};

// Counters at the top of their range: the write after 0xFFFFFFFE must not
// carry 0xFFFFFFFF, which reads as erased.
constexpr CounterCase kCounterCases[] = {
    {1, 2, 1, 3},
    {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFDu, 2},
    {0xFFFFFFFEu, 2, 1, 3},
};

TEST_F(Mis, TheCounterStepsPastTheErasedValueAndTheNewCopyIsRead) {
  for (const CounterCase& c : kCounterCases) {
    SCOPED_TRACE(c.valid);
    SIN_LoadCalFlashFile();
    std::filesystem::remove(mRoot.Path() / "c" / "tmp" / "flash.bin");
    SIN_LoadCalFlashFile();
    const std::uint8_t* pOlder = ValidCopyA(c.valid, 1);
    ASSERT_EQ(MIS_GetCalibrationData(), pOlder);
    std::array<std::uint8_t, 4> block{2};
    ASSERT_EQ(MIS_WriteCalibrationData(block.data(), block.size()), 0);
    const auto* pNew = static_cast<const std::uint8_t*>(MIS_GetCalibrationData());
    ASSERT_NE(pNew, pOlder);
    EXPECT_EQ(pNew[0], 2);
    EXPECT_EQ(*SIN_GetCalFlashCounterField(pNew), c.written);
    EXPECT_EQ(*SIN_GetCalFlashCounterField(pOlder), c.older);
    // A new start reads the new copy, and the next write follows it.
    SIN_LoadCalFlashFile();
    ASSERT_EQ(MIS_GetCalibrationData(), pNew);
    block[0] = 3;
    ASSERT_EQ(MIS_WriteCalibrationData(block.data(), block.size()), 0);
    SIN_LoadCalFlashFile();
    const auto* pNext = static_cast<const std::uint8_t*>(MIS_GetCalibrationData());
    ASSERT_EQ(pNext, pOlder);
    EXPECT_EQ(pNext[0], 3);
    EXPECT_EQ(*SIN_GetCalFlashCounterField(pNext), c.next);
  }
}

TEST(MisBoard, BatteryBytes) {
  EXPECT_EQ(MIS_IsBatteryPresent(), 1);
  EXPECT_EQ(MIS_IsBatteryFull(), 0);
}

}  // namespace
