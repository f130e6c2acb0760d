// knob_steps_test.cpp - the rotary knob and the arrow keys at 10 steps per
// second into the CENTER box the instrument opens after ON: every step is
// applied. The key task's pipe drops a key when it is full; it must not fill
// while the update passes wait for their frames, which the host takes at
// the next tick.
#include <gtest/gtest.h>

#include <cmath>

#include "apl.h"
#include "app_boot.h"
#include "imc_frequency.h"
#include "ios_kbd.h"
#include "sim_keys.h"

namespace {

class KnobSteps : public app_test::AppBoot {
 protected:
  double Centre() {
    double centre = 0.0;
    Call([&centre] { centre = IMC_msGetCenterFreq(); });
    return centre;
  }
  // One click of the key or one notch of the knob, as the window places it,
  // then 100 ms: 10 steps per second.
  void Step(std::uint8_t key) {
    ASSERT_TRUE(SIM_PutKeyPress(key));
    ASSERT_TRUE(SIM_PutKeyRelease(key));
    Kernel().RunFor(100);
  }
};

TEST_F(KnobSteps, ThirtyKnobStepsAndThirtyArrowKeysAtTenPerSecondAreAllApplied) {
  Boot(true);
  ASSERT_TRUE(PressOnOff(APL_STATE_ON));
  Kernel().RunFor(3000);  // the preset's first sweeps, the CENTER box open
  Settle();
  // A span whose limits 30 steps either way do not reach, so that no step
  // moves the span and every step has the same size.
  Call([] { IMC_msSetSpan(100e6); });
  Kernel().RunFor(1000);
  Settle();
  const double start = Centre();
  ASSERT_DOUBLE_EQ(start, 1.5e9);
  // One knob step alone gives the step size.
  Step(KEY_RIGHT);
  Kernel().RunFor(1000);
  Settle();
  const double step = Centre() - start;
  ASSERT_GT(step, 0.0);
  // 29 more knob steps: 30 in all.
  for (int i = 0; i < 29; ++i) Step(KEY_RIGHT);
  Kernel().RunFor(1000);
  Settle();
  EXPECT_NEAR(Centre(), start + 30 * step, step / 100);
  // 30 presses of the LEFT arrow key (the knob's left turn has its code)
  // bring it back.
  for (int i = 0; i < 30; ++i) Step(KEY_LEFT);
  Kernel().RunFor(1000);
  Settle();
  EXPECT_NEAR(Centre(), start, step / 100);
  EXPECT_DOUBLE_EQ(IMC_msGetSpan(), 100e6);
}

}  // namespace
