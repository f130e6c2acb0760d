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
  // then `gapMs`: 10 steps per second by default.
  void Step(std::uint8_t key, std::uint32_t gapMs = 100) {
    ASSERT_TRUE(SIM_PutKeyPress(key));
    ASSERT_TRUE(SIM_PutKeyRelease(key));
    Kernel().RunFor(gapMs);
  }
  // On, at a span of 100 MHz whose limits 30 steps either way do not
  // reach, so that no step moves the span and every step has the same
  // size; the centre at 1.5 GHz.
  void OnAtSpan100MHz() {
    Boot(true);
    ASSERT_TRUE(PressOnOff(APL_STATE_ON));
    Kernel().RunFor(3000);  // the preset's first sweeps, the CENTER box open
    Settle();
    Call([] { IMC_msSetSpan(100e6); });
    Kernel().RunFor(1000);
    Settle();
    ASSERT_DOUBLE_EQ(Centre(), 1.5e9);
  }
};

TEST_F(KnobSteps, ThirtyKnobStepsAndThirtyArrowKeysAtTenPerSecondAreAllApplied) {
  ASSERT_NO_FATAL_FAILURE(OnAtSpan100MHz());
  const double start = Centre();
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

// A knob step's message is dropped while the pipe still holds an unread
// one, and each step keeps the key processing busy for several ticks (the
// notification burst that its press starts holds "ISM_Sema" until its
// release is handled). On a loaded host that comes to more than the 100 ms
// between two notches: here the notches come every 30 ms, and none of them
// may be lost; they are taken one by one as the pipe empties.
TEST_F(KnobSteps, NotchesFasterThanTheKeyProcessingTakesThemWaitInTheKeyRingAndAreAllApplied) {
  ASSERT_NO_FATAL_FAILURE(OnAtSpan100MHz());
  const double start = Centre();
  Step(KEY_RIGHT);
  Kernel().RunFor(1000);
  Settle();
  const double step = Centre() - start;
  ASSERT_GT(step, 0.0);
  for (int i = 0; i < 29; ++i) Step(KEY_RIGHT, 30);
  for (int i = 0; i < 10; ++i) Step(KEY_LEFT, 30);
  Kernel().RunFor(6000);
  Settle();
  EXPECT_NEAR(Centre(), start + 20 * step, step / 100);
}

}  // namespace
