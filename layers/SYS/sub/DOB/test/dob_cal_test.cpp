// dob_cal_test.cpp - the calibration data object: opening against the
// calibration flash, sections, the section transfer functions and saving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dob_task_testing.h"
#include "ics.h"
#include "ios_settings.h"
#include "sin_calflash.h"

namespace {

using testing::ElementsAre;

// Tests the calibration object through whole starts of the system: loading the flash file, opening
// the object, adding and finding sections, handing them out or reading them in, saving and
// closing. Most checks run inside StartAndOpen, once the RAM object exists, and several starts in
// one test show what survived in the flash file. The section callbacks log to gCalls, which tests
// clear first because it is shared. The expected offsets build on the four sections, 168 bytes in
// all, that a start leaves in the object.
class DobCal : public dob_test::Boot {
 protected:
  // A start of the calibration part: the flash file is loaded, then the
  // calibration data object is opened.
  void StartAndOpen(std::function<void()> after = nullptr) {
    Start([after] {
      SIN_LoadCalFlashFile();
      DOB_OpenCalDataObject();
      if (after) {
        after();
      }
    });
  }
};

DOB_CALIBRATION_DATA_OBJECT* Cal(DOB_HANDLE h) {
  return reinterpret_cast<DOB_CALIBRATION_DATA_OBJECT*>(h);
}

// Returns 0 when there is no image, which differs from both a first save (1) and an erased counter
// (0xFFFFFFFF).
std::uint32_t Counter(std::uint8_t mode) {
  const std::uint8_t* pImage = SIN_GetCalFlashImage(mode);
  return pImage == nullptr ? 0 : *SIN_GetCalFlashCounterField(pImage);
}

// Needs three starts: the first fills and saves the object, the second finds it in flash and
// changes a setting, the third proves that the change was stored.
TEST_F(DobCal, AnEmptyFlashEndsWithOneSavedCompleteImageAndTheNextStartReadsIt) {
  StartAndOpen([] {
    EXPECT_EQ(DOB_hRomCalDataObject, nullptr);
    ASSERT_NE(DOB_hRamCalDataObject, nullptr);
    EXPECT_EQ(Cal(DOB_hRamCalDataObject)->nrOfSections, 4u);
    // Section lengths with their 8-byte headers; together they make the 168 used below and in the
    // allocation tests.
    EXPECT_EQ(CalculateCalSectionsSize(DOB_hRamCalDataObject), 36 + 88 + 12 + 32);
    // One save after the round: copy A with counter 1, B still erased.
    const std::uint8_t* pImage = SIN_GetCalFlashImage(SIN_CAL_FLASH_READ);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(Counter(SIN_CAL_FLASH_READ), 1u);
    EXPECT_EQ(*SIN_GetCalFlashCounterField(SIN_GetCalFlashOtherImage(pImage)), 0xFFFFFFFFu);
    EXPECT_EQ(std::memcmp(pImage, DOB_hRamCalDataObject, CAL_OBJECT_HEADER_SIZE + 168), 0);
  });
  StartAndOpen([] {
    ASSERT_NE(DOB_hRomCalDataObject, nullptr);
    std::uint16_t version = 0;
    const auto* pConfig = reinterpret_cast<const ICS_CONFIGURATION*>(
        DOB_ObtainCalSection(DOB_hRomCalDataObject, ICS_CAL_SECTION_ID, &version));
    ASSERT_NE(pConfig, nullptr);
    EXPECT_EQ(version, 1);
    EXPECT_STREQ(pConfig->modelType, "KVX3");
    // Every section was found: nothing was saved at this start.
    EXPECT_EQ(Counter(SIN_CAL_FLASH_READ), 1u);
    // Changing the setting saves at once, which shows as the counter going from 1 to 2.
    IOS_SetBaudrate(9600);
    EXPECT_EQ(Counter(SIN_CAL_FLASH_READ), 2u);
  });
  StartAndOpen([] { EXPECT_EQ(IOS_GetBaudrate(), 9600u); });
}

TEST_F(DobCal, SectionsAreRoundedToWordsAndAppendedWithoutGaps) {
  StartAndOpen([] {
    auto* pSections = Cal(DOB_hRamCalDataObject)->sections;
    // 79 bytes are rounded up to 80, and with the header the section takes 88. Its header starts
    // at 168, behind the existing sections, so its data starts at 176.
    std::uint8_t* pFirst = DOB_AllocateCalSection(0x1234, 3, 79);
    ASSERT_EQ(pFirst, pSections + 168 + 8);
    const auto* pHeader = reinterpret_cast<const DOB_CAL_SECTION_HEADER*>(pFirst - 8);
    EXPECT_EQ(pHeader->length, 88u);
    EXPECT_EQ(pHeader->sectionId, 0x1234);
    EXPECT_EQ(pHeader->version, 3);
    // The next data lies 88 further on: 80 bytes of data and the new section's header.
    EXPECT_EQ(DOB_AllocateCalSection(0x4321, 1, 4), pFirst + 88);
    EXPECT_EQ(Cal(DOB_hRamCalDataObject)->nrOfSections, 6u);
    std::uint16_t version = 0;
    EXPECT_EQ(DOB_ObtainCalSection(DOB_hRamCalDataObject, 0x1234, &version), pFirst);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(DOB_ObtainCalSection(DOB_hRamCalDataObject, 0x9999, &version), nullptr);
    EXPECT_EQ(DOB_ObtainCalSection(nullptr, 0x1234, &version), nullptr);
    // EXPECT_EXIT runs the call in a child process, so the failed assertion does not end the test.
    EXPECT_EXIT(DOB_ObtainCalSection(DOB_hRamCalDataObject, 0x1234, nullptr),
                testing::ExitedWithCode(1), "pVersionNr != NULL");
  });
}

TEST_F(DobCal, ASectionThatWouldNotFitIsRefusedBeforeAnythingIsWritten) {
  StartAndOpen([] {
    DOB_CALIBRATION_DATA_OBJECT* pCal = Cal(DOB_hRamCalDataObject);
    // Each of these takes 1008 bytes with its header: 168 + 1008 = 1176, then 2184.
    ASSERT_NE(DOB_AllocateCalSection(0x2000, 1, 1000), nullptr);  // ends at 24 + 1176
    ASSERT_NE(DOB_AllocateCalSection(0x2001, 1, 1000), nullptr);  // ends at 24 + 2184
    // Paints the free space so that even a partly written header of the refused section would
    // show.
    std::memset(pCal->sections + 2184, 0x77, sizeof(pCal->sections) - 2184);
    EXPECT_EQ(DOB_AllocateCalSection(0x2002, 1, 252), nullptr);  // would end at 2468
    EXPECT_EQ(pCal->nrOfSections, 6u);
    for (std::size_t i = 2184; i < sizeof(pCal->sections); ++i) {
      ASSERT_EQ(pCal->sections[i], 0x77) << i;
    }
    // 248 is the largest size that still fits, since 249 to 252 all round up to the refused 252.
    // Succeeding here also shows that the refusal left the end of the sections where it was.
    EXPECT_NE(DOB_AllocateCalSection(0x2003, 1, 248), nullptr);  // ends at 2464
  });
}

std::vector<std::string> gCalls;

// The data handed out starts with the 2-byte version and the length includes it. Unlike the
// calibration records there is no length word, so a section of length 12 gives 6.
void RecordSection(std::uint16_t sectionId, std::uint16_t length, std::uint8_t* pData,
                   std::uint8_t position) {
  std::uint16_t version = 0;
  std::memcpy(&version, pData, 2);
  gCalls.push_back(std::to_string(sectionId) + "/" + std::to_string(length) + "/v" +
                   std::to_string(version) + "/" + std::to_string(position));
}

TEST_F(DobCal, WriteSectionsHandsOutEverySectionWithItsPosition) {
  StartAndOpen([] {
    // 0x6400 (25600) already exists from the start. Allocating appends a second section with the
    // same id, and the walk hands out both: version 1 at position 0 and version 2 at position 2.
    DOB_AllocateCalSection(0x6400, 2, 24);
    gCalls.clear();
    // The sections in the order of the calibrate round (the system setup's,
    // then the HAL's in phase order: board record, configuration, settings),
    // then the new one.
    DOB_WriteCalSections(DOB_hRamCalDataObject, RecordSection);
    EXPECT_THAT(gCalls, ElementsAre("25600/26/v1/0", "4352/30/v1/1", "5888/82/v1/1",
                                    "5376/6/v1/1", "25600/26/v2/2"));

    // A record of one section gets position 2.
    const DOB_HANDLE single = DOB_CreateDataObject(DOB_CALIBRATION, 0);
    Cal(single)->nrOfSections = 1;
    const DOB_CAL_SECTION_HEADER header{12, 0x1100, 5};
    std::memcpy(Cal(single)->sections, &header, sizeof header);
    gCalls.clear();
    DOB_WriteCalSections(single, RecordSection);
    EXPECT_THAT(gCalls, ElementsAre("4352/6/v5/2"));
  });
}

std::uint8_t gReadResult = 0;
std::uint16_t gReadVersion = 0;

// Fills the span with the chosen version and a fixed byte. The length must be at least 2, or the
// count for the fill would go negative.
std::uint8_t ReadSection(std::uint8_t* pData, std::uint16_t* pLength) {
  gCalls.push_back("read " + std::to_string(*pLength));
  std::memcpy(pData, &gReadVersion, 2);
  std::memset(pData + 2, 0x42, *pLength - 2);
  return gReadResult;
}

TEST_F(DobCal, ReadSectionFillsOnlyASpanThatFitsTheSection) {
  StartAndOpen([] {
    const DOB_HANDLE ram = DOB_hRamCalDataObject;
    gCalls.clear();
    gReadResult = 0;
    gReadVersion = 0;
    // An unknown id and a length over the span are both turned down before the callback runs, as
    // the empty log shows.
    EXPECT_EQ(DOB_ReadCalSection(ram, 0x9999, 6, ReadSection), 1);
    EXPECT_EQ(DOB_ReadCalSection(ram, IOS_CAL_SECTION_ID, 7, ReadSection), 1);  // span is 6
    EXPECT_TRUE(gCalls.empty());

    gReadVersion = 1;
    EXPECT_EQ(DOB_ReadCalSection(ram, IOS_CAL_SECTION_ID, 6, ReadSection), 0);
    // The four data bytes of 0x42 are the baud rate itself, so the setting is seen to come from
    // the section just filled.
    EXPECT_EQ(IOS_GetBaudrate(), 0x42424242u);
    gReadVersion = 2;
    EXPECT_EQ(DOB_ReadCalSection(ram, IOS_CAL_SECTION_ID, 6, ReadSection), 1);  // newer version
    gReadResult = 5;
    // The version is still the newer one, yet the result is 5: a code from the callback is passed
    // on ahead of the version check's 1.
    EXPECT_EQ(DOB_ReadCalSection(ram, IOS_CAL_SECTION_ID, 6, ReadSection), 5);
    EXPECT_THAT(gCalls, ElementsAre("read 6", "read 6", "read 6"));
  });
}

TEST_F(DobCal, AWalkStopsAtASectionThatDoesNotFitTheRecord) {
  StartAndOpen([] {
    const DOB_HANDLE image = DOB_CreateDataObject(DOB_CALIBRATION, 0);
    // A count far above what fits, so that the length check has to end the walk and not the count.
    Cal(image)->nrOfSections = 1000;
    // 0 would never move the walk on, 10 is not a whole number of 4-byte words, 2448 runs past the
    // end of the record, and 0xFFFFFFF8 would wrap a 32-bit sum: 24 + 0xFFFFFFF8 gives 16.
    for (std::uint32_t badLength : {0u, 10u, 2448u, 0xFFFFFFF8u}) {
      const DOB_CAL_SECTION_HEADER header{badLength, 0x1700, 1};
      std::memcpy(Cal(image)->sections, &header, sizeof header);
      std::uint16_t version = 0;
      EXPECT_EQ(DOB_ObtainCalSection(image, 0x1700, &version), nullptr) << badLength;
      gCalls.clear();
      DOB_WriteCalSections(image, RecordSection);
      EXPECT_TRUE(gCalls.empty()) << badLength;
    }
  });
}

TEST_F(DobCal, AFailedSaveIsReported) {
  // A folder where the file's temporary goes: no save can write it.
  std::filesystem::create_directories(mRoot.Path() / "c" / "tmp" / "flash.bin.tmp");
  StartAndOpen([] {
    // The start-up save failed too; the RAM object is there all the same.
    ASSERT_NE(DOB_hRamCalDataObject, nullptr);
    EXPECT_EQ(DOB_SaveRamCalDataObject(), 1);
  });
  // With the folder gone the same save succeeds, which ties the earlier failure to the blocked
  // file.
  std::filesystem::remove(mRoot.Path() / "c" / "tmp" / "flash.bin.tmp");
  StartAndOpen([] { EXPECT_EQ(DOB_SaveRamCalDataObject(), 0); });
}

TEST_F(DobCal, ClosingTellsEveryLayerAndFreesTheRecord) {
  StartAndOpen([] {
    // Keeps the handle, because closing sets the global one to null and the checks below still
    // need the old value.
    const DOB_HANDLE ram = DOB_hRamCalDataObject;
    DOB_CloseCalDataObject(ram);
    EXPECT_EQ(DOB_hRamCalDataObject, nullptr);
    EXPECT_EQ(DOB_QueryDataObjectType(ram), 0u);
    EXPECT_EQ(DOB_SaveRamCalDataObject(), 1);
    // The configuration layer must have let go of its section pointer too, so asking for the model
    // type hits its assertion instead of reading freed memory.
    EXPECT_EXIT(ICS_GetModelType(), testing::ExitedWithCode(1), "pCalData != NULL");
  });
}

}  // namespace
