// sic_slow_sweep_test.cpp - remote commands while a slow sweep runs: each
// command holds the sweep and continues it, so the hold must be answered
// promptly however long the sweep takes.
#include <gtest/gtest.h>

#include "imc_settings.h"
#include "sic_line_testing.h"

namespace {

class SicSlowSweep : public sic_test::RemoteLine {};

TEST_F(SicSlowSweep, CommandsInTheMiddleOfALongSweepAreAnswered) {
  for (const double seconds : {10.0, 20.0}) {
    mUi->Call([seconds] {
      IMC_msSetAutoSweepTimeIsActive(0);
      ASSERT_EQ(IMC_msSetSweepTime(seconds), IMC_SET_OK);
    });
    // Into the sweep, where the trace arrives in small blocks.
    mUi->Advance(3000);
    for (int i = 0; i < 5; ++i) {
      const std::string answer = Exchange("ST\r", 2);
      ASSERT_EQ(answer.substr(0, 2), "0\r") << seconds << " s, command " << i;
      mUi->Advance(700);
    }
  }
}

}  // namespace
