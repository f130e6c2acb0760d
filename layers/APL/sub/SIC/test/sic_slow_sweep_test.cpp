// sic_slow_sweep_test.cpp - remote commands while a slow sweep runs: a
// command that holds the sweep must have the hold answered promptly however
// long the sweep takes, and a query that changes nothing does not wait for
// the sweep at all.
#include <gtest/gtest.h>

#include "imc_settings.h"
#include "sic_line_testing.h"

namespace {

class SicSlowSweep : public sic_test::RemoteLine {
 protected:
  void SetSweepTime(double seconds) {
    mUi->Call([seconds] {
      IMC_msSetAutoSweepTimeIsActive(0);
      ASSERT_EQ(IMC_msSetSweepTime(seconds), IMC_SET_OK);
    });
  }
};

TEST_F(SicSlowSweep, CommandsInTheMiddleOfALongSweepAreAnswered) {
  for (const double seconds : {10.0, 20.0}) {
    SetSweepTime(seconds);
    // Into the sweep, where the trace arrives in small blocks.
    mUi->Advance(3000);
    for (int i = 0; i < 5; ++i) {
      const std::string answer = Exchange("ST\r", 2);
      ASSERT_EQ(answer.substr(0, 2), "0\r") << seconds << " s, command " << i;
      mUi->Advance(700);
    }
  }
}

// QS's answer is whole: "0" CR, "#0", the blocks up to the one with the
// last-block bit, and CR.
bool IsWholeSetupAnswer(const std::string& answer) {
  if (answer.size() < 4) return false;
  std::size_t at = 4;
  for (;;) {
    if (answer.size() < at + 3) return false;
    const auto id = static_cast<std::uint8_t>(answer[at]);
    const std::size_t length = static_cast<std::uint8_t>(answer[at + 1]) * 256u +
                               static_cast<std::uint8_t>(answer[at + 2]);
    at += 3 + length + 1;
    if ((id & 0x80) != 0) break;
  }
  return answer.size() > at;
}

// QS changes nothing and reads no sweep data: in the middle of a 5 s sweep
// it waits for no hold, only for the command task's polling of the line
// (a tick) and its tick between commands. 100 ms leaves room for
// "ISM_Sema" being held by an update pass that waits for its frame; a hold
// costs far more (half a second and more at this sweep time).
TEST_F(SicSlowSweep, TheSetupIsAnsweredInTheMiddleOfALongSweepWithinAFewTicks) {
  constexpr std::uint64_t kBoundMs = 100;
  SetSweepTime(5.0);
  // Past the sweep's start, where the trace arrives point by point.
  mUi->Advance(1500);
  for (int i = 0; i < 6; ++i) {
    const std::uint64_t sent = mUi->Kernel().NowMs();
    Feed("QS\r");
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    ASSERT_TRUE(mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return IsWholeSetupAnswer(answer);
        },
        10000))
        << "query " << i;
    EXPECT_LE(mUi->Kernel().NowMs() - sent, kBoundMs) << "query " << i;
    ASSERT_EQ(answer.substr(0, 4), "0\r#0");
    EXPECT_EQ(answer.back(), '\r');
    mUi->Advance(430);
  }
}

}  // namespace
