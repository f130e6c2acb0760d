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
#include "uim_setup.h"
#include "uir_table.h"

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
  // One knob step right alone, applied and settled: the step size.
  double OneStepRight() {
    const double start = Centre();
    Step(KEY_RIGHT);
    Kernel().RunFor(1000);
    Settle();
    return Centre() - start;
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
  const double step = OneStepRight();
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
  const double step = OneStepRight();
  ASSERT_GT(step, 0.0);
  for (int i = 0; i < 29; ++i) Step(KEY_RIGHT, 30);
  for (int i = 0; i < 10; ++i) Step(KEY_LEFT, 30);
  Kernel().RunFor(6000);
  Settle();
  EXPECT_NEAR(Centre(), start + 20 * step, step / 100);
}

// A click right after knob notches: the notches' messages may still fill
// the pipe when the click's press comes, and a press shorter than a few
// ticks is released before the pipe has room. The click is applied all the
// same, after the notches. Two notches 40 ms apart, then at once a press of
// 20 ms.
struct ClickCase {
  const char* name;
  std::uint8_t key;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

constexpr UIR_HANDLE kCenterBox = 137;

class ClickAfterNotches : public KnobSteps, public testing::WithParamInterface<ClickCase> {
 protected:
  UIM_SETUP UiSetup() {
    UIM_SETUP setup{};
    Call([&setup] { setup = UIM_GetCurrentSetup(); });
    return setup;
  }
  void NotchesThenClick(std::uint8_t key) {
    ASSERT_TRUE(SIM_PutKeyPress(KEY_RIGHT));
    ASSERT_TRUE(SIM_PutKeyRelease(KEY_RIGHT));
    Kernel().RunFor(40);
    ASSERT_TRUE(SIM_PutKeyPress(KEY_RIGHT));
    ASSERT_TRUE(SIM_PutKeyRelease(KEY_RIGHT));
    ASSERT_TRUE(SIM_PutKeyPress(key));
    Kernel().RunFor(20);
    ASSERT_TRUE(SIM_PutKeyRelease(key));
    Kernel().RunFor(2000);
    Settle();
  }
};

TEST_P(ClickAfterNotches, AShortClickRightAfterTwoNotchesIsAppliedAfterThem) {
  ASSERT_NO_FATAL_FAILURE(OnAtSpan100MHz());
  ASSERT_EQ(UiSetup().EntryObject, kCenterBox);
  const double start = Centre();
  ASSERT_NO_FATAL_FAILURE(NotchesThenClick(GetParam().key));
  const UIM_SETUP setup = UiSetup();
  switch (GetParam().key) {
    case KEY_AMPT:
      EXPECT_EQ(setup.SelectedButtonBar, UIR_BAR_AMPT);
      break;
    case KEY_ENTER:
      // ENTER with nothing typed closes the box.
      EXPECT_EQ(setup.EntryObject, UIR_NULL_OBJECT);
      break;
    default:
      // The digit began an entry in the CENTER box: GHz applies it.
      EXPECT_EQ(setup.EntryObject, kCenterBox);
      Step(KEY_UNIT1);
      Kernel().RunFor(1000);
      Settle();
      EXPECT_DOUBLE_EQ(Centre(), 1e9);
      return;
  }
  // Both notches were applied first.
  EXPECT_GT(Centre(), start);
}

// A short click while a burst of notches is being worked off comes after
// all of them: every notch moves the centre, then AMPT brings up its bar.
TEST_F(ClickAfterNotches, AShortClickDuringABurstOfNotchesComesAfterAllOfThem) {
  ASSERT_NO_FATAL_FAILURE(OnAtSpan100MHz());
  const double start = Centre();
  const double step = OneStepRight();
  ASSERT_GT(step, 0.0);
  for (int i = 0; i < 10; ++i) Step(KEY_RIGHT, 30);
  ASSERT_TRUE(SIM_PutKeyPress(KEY_AMPT));
  Kernel().RunFor(20);
  ASSERT_TRUE(SIM_PutKeyRelease(KEY_AMPT));
  Kernel().RunFor(4000);
  Settle();
  EXPECT_NEAR(Centre(), start + 11 * step, step / 100);
  EXPECT_EQ(UiSetup().SelectedButtonBar, UIR_BAR_AMPT);
}

INSTANTIATE_TEST_SUITE_P(Keys, ClickAfterNotches,
                         testing::Values(ClickCase{"Digit", KEY_1}, ClickCase{"Ampt", KEY_AMPT},
                                         ClickCase{"Enter", KEY_ENTER}),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
