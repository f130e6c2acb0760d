// ios_bsem_test.cpp - the binary semaphores and the settings record of IOS.
#include "ios_bsem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dob.h"
#include "hal_subs.h"
#include "idb.h"
#include "idh.h"
#include "ios_settings.h"
#include "itm.h"
#include "krn_testing.h"
#include "test_data_root.h"
#include "mis.h"
#include "sin.h"
#include "sin_calflash.h"
#include "sys_subs.h"

namespace {

using krn_testing::TemporaryRoot;

// Run at the end of Hook, after every Init and Startup call, so a test's statements find the
// subsystems started. It is replaced only through Start.
std::function<void()> gBody;
std::vector<std::string> gLog;

// Runs all Init calls before the first Startup call, then the test's body. Asserts are set to exit
// the process, which is what lets the death tests wait for exit code 1.
void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  IOS_Init();
  MIS_Init();
  ITM_Startup();
  DOB_Startup();
  IOS_Startup();
  if (gBody) {
    gBody();
  }
}

// The temporary root lives as long as the test while the kernel is made anew by each Start, so a
// second Start acts as a restart that finds what the first one stored.
class Ios : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gLog.clear();
  }
  void TearDown() override { mKernel.reset(); }
  void Start(std::function<void()> body) {
    // The old kernel must be gone before its body is replaced and before the next one is built;
    // assigning alone would build the new one while the old still existed.
    mKernel.reset();
    gBody = std::move(body);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// The counter tells how often the image was written; 0 stands for no image.
std::uint32_t NewestCounter() {
  const std::uint8_t* pImage = SIN_GetCalFlashImage(SIN_CAL_FLASH_READ);
  return pImage == nullptr ? 0 : *SIN_GetCalFlashCounterField(pImage);
}

TEST_F(Ios, ThirtyTwoSemaphoresAndTheLowestFreeHandleFirst) {
  Start([] {
    for (std::uint8_t h = 1; h <= 32; ++h) {
      ASSERT_EQ(IOS_CreateBSemaphore(), h);
    }
    EXPECT_EQ(IOS_CreateBSemaphore(), 0);
    // Every bit is set but bit 4, the one for handle 5 (bit = handle - 1): the other 31 are still
    // in use.
    EXPECT_EQ(IOS_DestroyBSemaphore(5), 0xFFFFFFEFu);
    EXPECT_EQ(IOS_CreateBSemaphore(), 5);
    EXPECT_EXIT(IOS_DestroyBSemaphore(33), testing::ExitedWithCode(1),
                "\\(hBSemaphore != INVALID_HANDLE\\) && \\(hBSemaphore <= 32\\)");
    IOS_DestroyBSemaphore(7);
    EXPECT_EXIT(IOS_ControlBSemaphore(7, IOS_SIGNAL, KRN_NO_SUSPEND), testing::ExitedWithCode(1),
                "binarySemaphoreAdmin");
    // Handle 5 is in use again, so the assertion reached is the one on the control value 3.
    EXPECT_EXIT(IOS_ControlBSemaphore(5, 3, KRN_NO_SUSPEND), testing::ExitedWithCode(1),
                "control == IOS_SIGNAL");
  });
}

std::uint8_t gSemaphore = 0;

void Waiter(std::uint32_t take, std::uint32_t) {
  const STATUS status =
      IOS_ControlBSemaphore(gSemaphore, take != 0 ? IOS_WAIT_AND_TAKE : IOS_WAIT, KRN_SUSPEND);
  gLog.push_back((take != 0 ? "took " : "saw ") + std::to_string(status) + "@" +
                 std::to_string(KRN_RetrieveClock()));
}

// The sleep lets both waiters suspend first, so the signal comes at tick 5.
void Signaller(std::uint32_t, std::uint32_t) {
  KRN_Sleep(5);
  IOS_ControlBSemaphore(gSemaphore, IOS_SIGNAL, KRN_NO_SUSPEND);
}

TEST_F(Ios, AWaitEndsAtTheSignalAndOnlyTakingClearsTheSemaphore) {
  Start([] {
    gSemaphore = IOS_CreateBSemaphore();
    ITM_CreateNormalTask(512, 7, Waiter, "WATCH", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
    ITM_CreateNormalTask(512, 6, Waiter, "TAKE", 1, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
    ITM_CreateNormalTask(512, 5, Signaller, "SIGNAL", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  mKernel->RunUntilIdle();
  // One signal ends both waits: the watcher leaves the semaphore set, so the taker still gets it
  // in the same tick.
  EXPECT_THAT(gLog, testing::ElementsAre("saw 0@5", "took 0@5"));
  // Taken: a wait without suspension finds it clear.
  EXPECT_EQ(IOS_ControlBSemaphore(gSemaphore, IOS_WAIT, KRN_NO_SUSPEND), KRN_NOT_PRESENT);
}

TEST_F(Ios, TheBaudRateDefaultsTo19200AndSurvivesARestart) {
  Start([] {
    EXPECT_EQ(IOS_GetBaudrate(), 19200u);
    EXPECT_EQ(NewestCounter(), 1u);  // written once during the start
    IOS_SetBaudrate(9600);
    EXPECT_EQ(NewestCounter(), 2u);
  });
  Start([] {
    EXPECT_EQ(IOS_GetBaudrate(), 9600u);
    // Reading the stored rate back writes nothing.
    EXPECT_EQ(NewestCounter(), 2u);
  });
}

TEST_F(Ios, ASettingsSectionOfAnotherVersionGivesTheDefault) {
  Start([] {
    // Store a calibration image whose settings section is version 2.
    DOB_HANDLE ram = DOB_hRamCalDataObject;
    std::uint16_t version = 0;
    std::uint8_t* pData = DOB_ObtainCalSection(ram, IOS_CAL_SECTION_ID, &version);
    // The section's header lies directly before its data.
    auto* pHeader = reinterpret_cast<DOB_CAL_SECTION_HEADER*>(pData - DOB_CAL_SECTION_HEADER_SIZE);
    pHeader->version = 2;
    // Differs from the default, so accepting the wrong version would show.
    const std::uint32_t rate = 9600;
    std::memcpy(pData, &rate, sizeof rate);
    DOB_SaveRamCalDataObject();
  });
  Start([] {
    EXPECT_EQ(IOS_GetBaudrate(), 19200u);
    // First start 1, the save above 2, the write-back 3.
    EXPECT_EQ(NewestCounter(), 3u);  // the default was written back once
  });
}

TEST(IosSettings, BeforeTheCalibrationObjectTheDefaultIsInUse) {
  ios_SettingsInit();
  EXPECT_EQ(IOS_GetBaudrate(), 19200u);
  // Without calibration data the default serves only until this call; afterwards the same getter
  // asserts.
  ios_SettingsCalibrate(CLOSE);
  EXPECT_EXIT(IOS_GetBaudrate(), testing::ExitedWithCode(1), "pCalData != NULL");
}

}  // namespace
