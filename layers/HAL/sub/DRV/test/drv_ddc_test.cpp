// drv_ddc_test.cpp - the down-converter driver and the filter tables.
#include <gtest/gtest.h>

#include "drv_ddc.h"

namespace {

// Fixture for the down-converter tests: the driver is initialised before each one and left
// disabled. Regs() gives writable access, because the tests play the chip's part by setting status
// bits or planting marker values.
class DdcTest : public testing::Test {
 protected:
  void SetUp() override { DRV_DdcInit(); }
  static DRV_DDC_REGISTERS& Regs() { return DRV_DdcRegisters(); }
};

// The total is the product of both decimations: 631 * 99 is 62469 for the pair 0/0. Video filter
// 11 and VBW_OFF both count as 1, leaving the 24 of RBW 6. No fixture is needed, as the tables are
// read without initialising the driver.
TEST(FilterTables, TotalDecimationOfRbwAndVideoFilter) {
  struct Case {
    std::int32_t rbw;
    std::int32_t vbw;
    std::uint32_t totalDsf;
  };
  for (const Case& c : {Case{0, 0, 631 * 99}, Case{6, 11, 24}, Case{6, VBW_OFF, 24},
                        Case{4, 4, 19 * 33}, Case{5, 2, 24 * 260}, Case{3, 6, 33 * 2}}) {
    SCOPED_TRACE(testing::Message() << c.rbw << "/" << c.vbw);
    EXPECT_EQ(DRV_FiltGetTotalDsf(c.rbw, c.vbw), c.totalDsf);
  }
  // The telling rows of the video-filter table.
  EXPECT_EQ(DRV_FiltGetVbwEntry(0, 0)->ctrl1, 0x10000C67u);
  EXPECT_EQ(DRV_FiltGetVbwEntry(0, 0)->ctrl2, 0x16CEDBu);
  EXPECT_EQ(DRV_FiltGetVbwEntry(4, 4)->ctrl1, 0x08000426u);
  EXPECT_EQ(DRV_FiltGetVbwEntry(4, 4)->ctrl2, 0x169B3Bu);
  EXPECT_EQ(DRV_FiltGetVbwEntry(11, 3)->ctrl1, 0x20u);
  EXPECT_EQ(DRV_FiltGetVbwEntry(10, 6)->ctrl2, 0u);
  EXPECT_EQ(DRV_FiltGetVbwEntry(8, 1)->settleTime, 0u);
  EXPECT_EQ(DRV_FiltGetVbwEntry(8, 2)->settleTime, 249u);
  EXPECT_EQ(*DRV_FiltGetCountGate(6), 88567u);
  // VBW_OFF has no table entry. The total decimation accepts it, but a caller of this function
  // must handle it beforehand.
  EXPECT_EXIT(DRV_FiltGetVbwEntry(VBW_OFF, 0), testing::ExitedWithCode(1), "vbw < VBW_MAX");
}

// Follows the divisor into the register pair and back. The word is split into 24 low bits and 8
// high bits: 2^32 / 4 is 2^30, so the low part is 0 and the high part 64.
TEST_F(DdcTest, TheNcoWordIsTwoToTheThirtyTwoOverTheDivisor) {
  const DDC_HANDLE hSetup = DRV_DdcAllocFSetup();
  EXPECT_DOUBLE_EQ(DRV_DdcGetNco(hSetup), 4.0);  // the default word 2^30
  DRV_DdcSetNco(hSetup, 4.0);
  DRV_DdcCheckFSetup(hSetup);
  DRV_DdcEnable(1);
  DRV_DdcApplyFSetup(hSetup);
  EXPECT_EQ(Regs().DDC_NCO_L, 0u);
  EXPECT_EQ(Regs().DDC_NCO_H, 64u);
  EXPECT_DOUBLE_EQ(DRV_DdcGetNco(hSetup), 4.0);
  EXPECT_EQ(DRV_DdcGetActiveFSetup(), hSetup);
  // A setup already checked and applied may be changed; it is checked again before the next apply.
  // 2^32 / 3 is 1431655765.33, stored without the fraction.
  DRV_DdcSetNco(hSetup, 3.0);
  DRV_DdcCheckFSetup(hSetup);
  DRV_DdcApplyFSetup(hSetup);
  EXPECT_EQ(Regs().DDC_NCO_L | (Regs().DDC_NCO_H << 24), 1431655765u);
  // 2^32 / 1.0 does not fit 32 bits: the word is 0 and the check refuses it.
  DRV_DdcSetNco(hSetup, 1.0);
  EXPECT_EXIT(DRV_DdcCheckFSetup(hSetup), testing::ExitedWithCode(1),
              "\\(sDdcFSetup\\[hSetup\\].ncoFreq0L > 0x000000\\)");
  // 0.5 already fails the setter's range, while 1.0 passes it and is stopped later by the check.
  EXPECT_EXIT(DRV_DdcSetNco(hSetup, 0.5), testing::ExitedWithCode(1),
              "\\(value >= 1.0\\) && \\(value <= NCO_TABLE_LENGTH\\)");
}

// Loading is skipped if the wanted filter is already in the chip. The test shows this with a
// marker: it survives an apply of the same filter and is overwritten when the filter changes.
TEST_F(DdcTest, AFilterIsLoadedOnlyWhenTheChipHoldsAnother) {
  DRV_DdcEnable(1);
  EXPECT_EQ(Regs().DDC_MODE, 0x8006u);
  EXPECT_EQ(Regs().DDC_AUX1, 1u);
  const DDC_HANDLE hSetup = DRV_DdcAllocGSetup();
  DRV_DdcSetRbw(hSetup, 2);
  DRV_DdcCheckGSetup(hSetup);
  DRV_DdcApplyGSetup(hSetup);
  EXPECT_EQ(Regs().DDC_DEC1, 62u);
  EXPECT_EQ(Regs().DDC_FILTER_2, 35u);
  EXPECT_EQ(Regs().DDC_TAPS, 0x56Cu);
  // After loading, the chip must be released from hold and left on the first bank, or it would not
  // run with the new filter.
  EXPECT_EQ(Regs().DDC_CONTROL & (DDC_CONTROL_HOLD_MSK | DDC_CONTROL_BANK2_MSK), 0u);
  EXPECT_NE(Regs().DDC_COEF[54], 0);  // 55 coefficients, centre tap last
  // A second apply of the same filter leaves the registers alone.
  Regs().DDC_FILTER_2 = 0xDEAD;
  DRV_DdcApplyGSetup(hSetup);
  EXPECT_EQ(Regs().DDC_FILTER_2, 0xDEADu);
  DRV_DdcSetRbw(hSetup, 3);
  DRV_DdcCheckGSetup(hSetup);
  DRV_DdcApplyGSetup(hSetup);
  EXPECT_EQ(Regs().DDC_FILTER_2, 30u);
  // Gain and decimation come from the filter chosen in the setup; 33 is also the factor of RBW 3
  // in the total decimation test.
  EXPECT_FLOAT_EQ(DRV_DdcGetRbwGain(hSetup), 4.039019f);
  EXPECT_EQ(DRV_DdcGetDecimation(hSetup), 33u);
}

// Setups can be allocated, checked and queried while the driver is disabled; applying one or
// asking for the overload needs it enabled. A new setup starts with RBW 6, hence the decimation of
// 24.
TEST_F(DdcTest, SetupBookkeepingWorksDisabledTheChipOnlyEnabled) {
  const DDC_HANDLE hSetup = DRV_DdcAllocGSetup();
  EXPECT_EQ(DRV_DdcGetRbw(hSetup), 6);
  DRV_DdcCheckGSetup(hSetup);
  EXPECT_EQ(DRV_DdcGetDecimation(hSetup), 24u);
  EXPECT_EXIT(DRV_DdcApplyGSetup(hSetup), testing::ExitedWithCode(1), "sDdcEnabled");
  EXPECT_EXIT(DRV_DdcIsOverload(), testing::ExitedWithCode(1), "sDdcEnabled");
  DRV_DdcAllocGSetup();
  // Two G setups exist, and both are taken at this point.
  EXPECT_EXIT(DRV_DdcAllocGSetup(), testing::ExitedWithCode(1), "handle != DDC_INVALID_HANDLE");
  DRV_DdcFreeGSetup(hSetup);
  // The first free took effect in this process, so the child process finds the entry empty and
  // refuses a second one.
  EXPECT_EXIT(DRV_DdcFreeGSetup(hSetup), testing::ExitedWithCode(1), "sDdcGSetup\\[hSetup\\].filled");
  EXPECT_EXIT(DRV_DdcSetRbw(hSetup, RBW_MAX), testing::ExitedWithCode(1), "rbw < RBW_MAX");
}

// Sets the overload bit by hand, as the chip would, and then switches the PFM filter on and off.
// Under the mask 0xE the mode goes from 6 to 4 and back to 6.
TEST_F(DdcTest, OverloadAndPfmFilter) {
  DRV_DdcEnable(1);
  Regs().DDC_STATUS |= DDC_STATUS_OVERLOAD_MSK;
  EXPECT_EQ(DRV_DdcIsOverload(), 1);
  DRV_DdcClearOverload();
  EXPECT_EQ(DRV_DdcIsOverload(), 0);
  DRV_DdcSetPfm(1);
  EXPECT_EQ(Regs().DDC_MODE & 0xEu, 4u);
  EXPECT_EQ(Regs().DDC_PFM_TAPS, 0xD20u);
  EXPECT_NE(Regs().DDC_PFM_COEF[16], 0);  // 17 coefficients
  DRV_DdcSetPfm(0);
  EXPECT_EQ(Regs().DDC_MODE & 0xEu, 6u);
  // Disabling holds the chip.
  DRV_DdcEnable(0);
  EXPECT_EQ(Regs().DDC_CONTROL & DDC_CONTROL_HOLD_MSK, DDC_CONTROL_HOLD_MSK);
}

}  // namespace
