// assertion_test.cpp - a failed assertion in a running firmware: the
// message on the LCD and in the ring, and the firmware halted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data_root.h"
#include "dis.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "itm.h"
#include "itt.h"
#include "krn_testing.h"
#include "phase_log.h"
#include "sim_lcd.h"
#include "sys.h"

namespace {

void FailingTask(std::uint32_t, std::uint32_t) {
  ITM_SleepMilliseconds(1000);
  IDB_FATAL("firmware stopped here");
}

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  ITM_CreateNormalTask(512, 3, FailingTask, "FAILING", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}

std::size_t BackgroundCycles() {
  std::size_t count = 0;
  for (const PhaseCall& call : PhaseLog()) {
    count += call.name == "SYS_Background";
  }
  return count;
}

TEST(FailedAssertion, ShowsTheMessageOnTheLcdAndHaltsTheFirmware) {
  // The front end's driver start-up, before the kernel.
  TemporaryDataRoot root;
  DRV_Init();
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  ITT_Init();
  {
    krn_testing::VirtualKernel kernel(Hook);
    std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image{};
    kernel.RunFor(1200);
    SIM_UpdateLcdFrame(image.data());  // whatever the start-up asked for
    const std::size_t cyclesBefore = BackgroundCycles();
    EXPECT_GE(cyclesBefore, 1u);

    kernel.RunFor(3000);
    std::array<char, IDB_MESSAGE_SIZE> message{};
    IDB_GetNextMessage(message.data());
    EXPECT_THAT(
        message.data(),
        testing::MatchesRegex("ASSERT: \\(assertion_test.cpp, [0-9]+\\): firmware stopped here\r"));
    // The screen: one opaque layer in colour 40, its frame requested.
    EXPECT_TRUE(SIM_UpdateLcdFrame(image.data()));
    EXPECT_EQ(DRV_ChamGetClutEntry(0), DIS_GetColorValue(40));
    // Halted: "BackGrnd" runs no more cycle.
    EXPECT_LE(BackgroundCycles(), cyclesBefore + 1);
    const std::size_t cyclesAtHalt = BackgroundCycles();
    kernel.RunFor(3000);
    EXPECT_EQ(BackgroundCycles(), cyclesAtHalt);
  }
  DRV_ChamClose();
}

}  // namespace
