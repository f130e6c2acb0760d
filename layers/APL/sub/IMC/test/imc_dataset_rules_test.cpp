// imc_dataset_rules_test.cpp - datasets that hold what their type no
// longer allows, over the whole firmware: a "dset.bin" an earlier program
// wrote with one dataset in display range 4 (which its PS took and a SAVE
// stored) loads with its whole pool, and the dataset is shown and measured
// as its type allows when it is recalled or made live.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imc_dataset.h"
#include "imc_dataset_file_local.h"
#include "imc_local.h"
#include "imc_manager.h"
#include "imc_type_rules.h"
#include "ios_kbd.h"
#include "uim_testing.h"

namespace {

constexpr std::uint32_t kSweepMs = 1200;
constexpr std::int32_t kRangeNeverOffered = 4;

// Three datasets of the spectrum saved as the panel saves them; the
// second then holds display range 4, and the pool is written as the file.
std::string FileWithARangeFourDataset(std::string* pName) {
  std::string file;
  uim_testing::UiHarness ui;
  ui.Call([&] {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(IMC_StoreDataset(IMC_CreateMeasurementDataset(IMC_DATASET_SAVE)), 0);
    }
    IMC_DATASET_HANDLE middle = IMC_GetNextDataset(IMC_GetFirstDataset());
    middle->setup.Range = kRangeNeverOffered;
    *pName = IMC_GetDatasetName(middle);
    std::vector<std::uint8_t> bytes(IMC_DATASET_FILE_SIZE);
    imc_EncodeDatasetFile(imc_Datasets(), IMC_RAM_MARKER_VALID, IMC_DATASET_FILE_BASE,
                          bytes.data());
    file.assign(bytes.begin(), bytes.end());
  });
  return file;
}

TEST(ImcDatasetRules, ARangeFourDatasetLoadsWithItsPoolAndIsBroughtToItsTypeWhenUsed) {
  std::string name;
  const std::string file = FileWithARangeFourDataset(&name);
  ASSERT_EQ(file.size(), IMC_DATASET_FILE_SIZE);
  uim_testing::HarnessOptions options;
  options.flashFiles = {{"dset.bin", file}};
  uim_testing::UiHarness ui(options);
  IMC_DATASET_HANDLE hDataset = nullptr;
  ui.Call([&] {
    EXPECT_EQ(IMC_GetDatasetCnt(), 3u);
    hDataset = IMC_FindDataset(name.c_str());
    ASSERT_NE(hDataset, nullptr);
    EXPECT_EQ(hDataset->setup.Range, kRangeNeverOffered);
    // Recalled: shown in its type's range.
    IMC_SelectRecallDataset(hDataset);
  });
  ui.Advance(kSweepMs);
  ui.Call([&] {
    EXPECT_EQ(imc_GetRange(IMC_SETUP_RECALL), 0);
    IMC_ActivateDataset(hDataset);
  });
  ui.Advance(kSweepMs);
  // Made live: the amplitude screen steps its reference level.
  for (const std::uint8_t key : {KEY_AMPT, KEY_UP, KEY_DOWN, KEY_RIGHT}) ui.Press(key);
  ui.Advance(kSweepMs);
  ui.Call([&] {
    IMC_SETUP live{};
    IMC_GetMeasureSetup(&live);
    EXPECT_EQ(live.Range, 0);
    EXPECT_TRUE(IMC_IsSetupOfItsType(&live));
    EXPECT_EQ(IMC_GetDatasetCnt(), 3u);
  });
}

}  // namespace

namespace {

// A dataset of channel power made live over the spectrum in zero span (a
// PC's PD, or the panel's recall): the type is the dataset's at once, its
// setup comes with the next pass. A key between them (the centre box's
// knob) sets a centre channel power can take: the live setup has its
// channel's window already.
TEST(ImcDatasetRules, AChannelPowerDatasetMadeLiveOverZeroSpanHasItsWindowAtOnce) {
  uim_testing::UiHarness ui;
  IMC_DATASET_HANDLE hDataset = nullptr;
  ui.Call([] { IMC_msSetMeasurementType(MEASUREMENT_CHP); });
  ui.Advance(kSweepMs);
  ui.Call([&] {
    ASSERT_EQ(IMC_StoreDataset(IMC_CreateMeasurementDataset(IMC_DATASET_SAVE)), 0);
    hDataset = IMC_GetFirstDataset();
    IMC_msSetMeasurementType(MEASUREMENT_SPA);
  });
  ui.Advance(kSweepMs);
  ui.Press(KEY_SPAN);
  ui.Press(KEY_F3);  // ZERO SPAN
  ui.Advance(kSweepMs);
  bool zeroSpanBefore = false;
  bool zeroSpanAfter = true;
  ui.Call([&] {
    zeroSpanBefore = IMC_msIsZeroSpan() != 0;
    IMC_ActivateDataset(hDataset);
    zeroSpanAfter = IMC_msIsZeroSpan() != 0;
    IMC_msSetCenterFreq(IMC_msGetCenterFreq() + 1000000.0);
  });
  EXPECT_TRUE(zeroSpanBefore);
  EXPECT_FALSE(zeroSpanAfter);
  ui.Advance(kSweepMs);
  ASSERT_TRUE(ui.Settle());
  IMC_SETUP live{};
  ui.Call([&] { IMC_GetMeasureSetup(&live); });
  EXPECT_EQ(live.MeasurementType, MEASUREMENT_CHP);
  EXPECT_TRUE(IMC_IsSetupOfItsType(&live));
}

}  // namespace
