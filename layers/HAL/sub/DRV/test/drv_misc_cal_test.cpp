// drv_misc_cal_test.cpp - the board's calibration record as a section of the
// calibration data object, across starts.
#include <gtest/gtest.h>

#include <functional>

#include "dob.h"
#include "dob_testing.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "hal_subs.h"

namespace {

// The calibration part of a start: the board services' and flash file's
// INIT and the opening of the calibration data object; then the body.
class MiscCalRecord : public dob_testing::CoreBoot {
 protected:
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      DRV_MiscInit();
      MIS_Init();
      DOB_Startup();
      if (body) body();
    });
  }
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
