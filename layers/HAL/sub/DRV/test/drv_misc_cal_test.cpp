// drv_misc_cal_test.cpp - the board's calibration record as a section of the
// calibration data object, across starts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dob.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "hal_subs.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "krn_testing.h"
#include "mis.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace {

std::function<void()> gBody;

// The calibration part of a start: the flash file, the subs' INIT, the
// opening of the calibration data object; then the test's body.
void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  DRV_MiscInit();
  MIS_Init();
  DOB_Startup();
  if (gBody) gBody();
}

class MiscCalRecord : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { mKernel.reset(); }
  void Start(std::function<void()> body) {
    mKernel.reset();
    gBody = std::move(body);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

DRV_MISC_CAL_DATA StoredRecord() {
  std::uint16_t version = 0;
  const std::uint8_t* pSection =
      DOB_ObtainCalSection(DOB_hRamCalDataObject, DRV_MISC_CAL_SECTION_ID, &version);
  EXPECT_NE(pSection, nullptr);
  EXPECT_EQ(version, DRV_MISC_CAL_VERSION);
  return (pSection != nullptr) ? drv_MiscCalDecode(pSection) : DRV_MISC_CAL_DATA{};
}

TEST_F(MiscCalRecord, AFirstStartStoresTheDefaultsAndChangesSurviveTheNextStart) {
  Start([] {
    EXPECT_EQ(StoredRecord().contrast50, 74);
    EXPECT_EQ(DRV_GetContrastCal(1), 74);
    DRV_SetRefMilliVolt(3300);
    DRV_SetContrastCal50(80);
    DRV_SetSlowAdcCal2(500, 1500);
    const DRV_MISC_CAL_DATA stored = StoredRecord();
    EXPECT_EQ(stored.refMilliVolt, 3300);
    EXPECT_EQ(stored.contrast50, 80);
    EXPECT_EQ(stored.adcReading2, 500);
    EXPECT_EQ(stored.adcValue2, 1500);
  });
  Start([] {
    EXPECT_EQ(DRV_GetContrastCal(1), 80);
    EXPECT_EQ(DRV_GetContrastCal(4), 74);  // the factory value stays available
    EXPECT_EQ(DRV_GetContrastCal(5), 38);
    EXPECT_EQ(StoredRecord().refMilliVolt, 3300);
    EXPECT_EQ(StoredRecord().adcValue2, 1500);
  });
}

TEST_F(MiscCalRecord, ValuesOutsideTheirRangeAreProgrammingErrors) {
  Start([] {
    EXPECT_EXIT(DRV_SetRefMilliVolt(2999), testing::ExitedWithCode(1),
                "\\(refMilliVolt >= \\(UINT16\\)3000\\) && \\(refMilliVolt <= \\(UINT16\\)3600\\)");
    EXPECT_EXIT(DRV_SetSlowAdcCal1(1024, 0), testing::ExitedWithCode(1), "x <= 1023");
  });
}

}  // namespace
