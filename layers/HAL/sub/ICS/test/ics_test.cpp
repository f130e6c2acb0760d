// ics_test.cpp - the instrument configuration record in the calibration
// data object.
#include "ics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "dob.h"
#include "dob_testing.h"
#include "hal_subs.h"
#include "mis.h"
#include "sin.h"
#include "sin_calflash.h"
#include "sys_subs.h"

namespace {

// The calibration part of a start: the configuration's and flash file's
// INIT and the opening of the calibration data object; then the body.
class Ics : public dob_testing::CoreBoot {
 protected:
  // Runs the body inside the core's start, once the calibration data is open, because the getters
  // assert without a record. A second Start in one test acts as a restart: ICS_Init clears the
  // pointer, so the body sees what was loaded again.
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      ICS_Init();
      MIS_Init();
      DOB_Startup();
      if (body) body();
    });
  }
};

// Tests take the difference of two readings of this counter to count the saves between them.
std::uint32_t NewestCounter() {
  return *SIN_GetCalFlashCounterField(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ));
}

TEST_F(Ics, AStartWithoutARecordGivesTheDefaultsAndWritesThemBack) {
  Start([] {
    EXPECT_STREQ(ICS_GetModelType(), "KVX3");
    EXPECT_STREQ(ICS_GetSerialNumber(), "1234567890");
    EXPECT_STREQ(ICS_GetVersion(), "3.0");
    EXPECT_EQ(ICS_GetWarmUpShort(), 0);
    EXPECT_EQ(ICS_GetWarmUpLong(), 0);
    std::uint16_t version = 0;
    // Looks the record up through the handle from MIS, so the write-back is checked apart from the
    // getters' RAM record.
    const auto* pStored = reinterpret_cast<const ICS_CONFIGURATION*>(DOB_ObtainCalSection(
        static_cast<DOB_HANDLE>(MIS_GetCalibrationData()), ICS_CAL_SECTION_ID, &version));
    ASSERT_NE(pStored, nullptr);
    EXPECT_STREQ(pStored->serialNumber, "1234567890");
  });
}

TEST_F(Ics, TextsAreCutToTheirFieldsAndEveryChangeIsSavedForTheNextStart) {
  Start([] {
    const std::uint32_t before = NewestCounter();
    ICS_SetModelType("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");  // 40 characters
    EXPECT_STREQ(ICS_GetModelType(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // 13 characters for a field of 10: the last three, "042", are dropped.
    ICS_SetSerialNumber("SN-0000000042");
    EXPECT_STREQ(ICS_GetSerialNumber(), "SN-0000000");
    ICS_SetVersion("4.1");
    ICS_SetWarmUpLong(1);
    // Four setters ran and each saves once, so the counter grows by 4.
    EXPECT_EQ(NewestCounter(), before + 4);
  });
  Start([] {
    EXPECT_STREQ(ICS_GetModelType(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_STREQ(ICS_GetSerialNumber(), "SN-0000000");
    EXPECT_STREQ(ICS_GetVersion(), "4.1");
    // Only the long flag was set, so a 0 here shows that the two flags are stored separately.
    EXPECT_EQ(ICS_GetWarmUpShort(), 0);
    EXPECT_EQ(ICS_GetWarmUpLong(), 1);
    // The assertion on the argument ends the process with code 1 before the record is touched.
    EXPECT_EXIT(ICS_SetModelType(nullptr), testing::ExitedWithCode(1), "modelType != NULL");
  });
}

TEST_F(Ics, AStoredRecordWithoutTerminatorsIsReadWithTerminatedTexts) {
  Start([] {
    // A damaged record with a valid CRC: no text ends within its field.
    DOB_HANDLE ram = DOB_hRamCalDataObject;
    std::uint16_t version = 0;
    auto* pRecord = DOB_ObtainCalSection(ram, ICS_CAL_SECTION_ID, &version);
    // Overwrites the terminators and both flags too, so only the terminators that calibrate INIT
    // writes can bound the texts at the next start.
    std::memset(pRecord, 'x', sizeof(ICS_CONFIGURATION));
    DOB_SaveRamCalDataObject();
  });
  Start([] {
    // A full-length result shows that just the last byte of the field was replaced and the rest
    // kept.
    EXPECT_EQ(std::strlen(ICS_GetModelType()), ICS_MODEL_TYPE_LENGTH);
    EXPECT_EQ(std::strlen(ICS_GetSerialNumber()), ICS_SERIAL_NUMBER_LENGTH);
    EXPECT_EQ(std::strlen(ICS_GetVersion()), ICS_VERSION_LENGTH);
  });
}

}  // namespace
