// mss_buzzer_test.cpp - the buzzer sounds for the time asked, counted in
// ticks of the virtual clock, and a new beep starts the time afresh.
#include <gtest/gtest.h>

#include "drv_misc.h"
#include "mss.h"
#include "mss_testing.h"

namespace {

bool BuzzerOn() { return (DRV_MiscRegisters().IO_OUTPUT_CMD & DRV_IO_OUT_BUZZER_MSK) != 0; }

class MssBuzzer : public mss_testing::Firmware {
 protected:
  // The tick at which the buzzer falls silent.
  UNSIGNED OffTick() {
    EXPECT_TRUE(mKernel->RunUntil([] { return !BuzzerOn(); }, 10000));
    return KRN_RetrieveClock();
  }
};

struct BeepCase {
  std::uint32_t ms;
  UNSIGNED offTick;
};

class MssBeep : public MssBuzzer, public testing::WithParamInterface<BeepCase> {};

TEST_P(MssBeep, SoundsFromTheCallForItsTicks) {
  static std::uint32_t ms;
  ms = GetParam().ms;
  Start([] {
    DRV_SetBuzzer(0);  // the board starts with the buzzer line high
    MSS_Beep(ms);
    EXPECT_TRUE(BuzzerOn());
  });
  EXPECT_EQ(OffTick(), GetParam().offTick);
  // A one-shot: nothing sounds later.
  mKernel->RunFor(2000);
  EXPECT_FALSE(BuzzerOn());
}

INSTANTIATE_TEST_SUITE_P(Lengths, MssBeep,
                         testing::Values(BeepCase{0, 1}, BeepCase{10, 1}, BeepCase{1000, 50}));

void BeepAgainAfterTenTicks(std::uint32_t, std::uint32_t) {
  KRN_Sleep(10);
  MSS_Beep(100);  // 5 ticks from now
}

TEST_F(MssBuzzer, ABeepWhileOneSoundsStartsTheTimeAfresh) {
  Start([] {
    DRV_SetBuzzer(0);
    MSS_Beep(1000);
    ITM_CreateNormalTask(512, 5, BeepAgainAfterTenTicks, "BEEP", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  });
  EXPECT_EQ(OffTick(), 15u);
}

}  // namespace
