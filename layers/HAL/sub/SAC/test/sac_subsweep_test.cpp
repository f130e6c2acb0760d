// sac_subsweep_test.cpp - the life cycle of subsweep records and their shared
// general setups, and the step and slow-clock divider of a frequency piece.
#include <gtest/gtest.h>

#include <cmath>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "hal_subs.h"
#include "sac_local.h"

namespace {

// A power of two, so it is exact in a double and can be compared with EXPECT_EQ.
const double kTwoPowMin36 = std::ldexp(1.0, -36);

// Works on subsweep records directly, without a sweep object, so each test makes the create, set,
// check and release calls itself and in order.
class SacSubsweeps : public testing::Test {
 protected:
  void SetUp() override {
    DRV_SyncInit();
    DRV_DdcInit();
    DRV_DconInit();
    SAC_Init();
  }

  struct GSetups {
    SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
    DDC_HANDLE ddc = DDC_INVALID_HANDLE;
    DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  };
  // The general setups belong to no single subsweep, so they are queried without a handle. Invalid
  // handles mean that none are allocated.
  static GSetups Shared() {
    GSetups g;
    sac_QueryGSetups(&g.sync, &g.ddc, &g.dcon);
    return g;
  }
};

// The sweep rate that makes the step per microsecond `factor` x 2^-36 for
// prescaler 32 and reference divider 4.
sac_FreqTraceSettings Piece(double factor) {
  sac_FreqTraceSettings s{};
  s.prescaler = 32;
  s.refDivider = 4;
  // Solves step = 2 x refDivider x rate x 1 microsecond / (prescaler x 100 MHz) for the rate. A
  // factor of 1 gives about 5821 Hz per second.
  s.sweepRate = factor * kTwoPowMin36 * 32 * 100000000.0 / (2.0 * 4) / 0.000001;
  return s;
}

TEST_F(SacSubsweeps, TheSlowClockDividerLiftsTheStepToTwoPowMinus36) {
  struct Case {
    double factor;
    std::uint32_t divider;
    double stepFactor;
  };
  // The divider is the smallest whole number that brings the step to at least 2^-36, and the step
  // grows by the same number: 0.4 x 3 = 1.2. Steps already large enough keep divider 1.
  const Case cases[] = {
      {1.0, 1, 1.0},   // exactly 2^-36: no division
      {0.4, 3, 1.2},   // ceil(2.5) = 3
      {0.25, 4, 1.0},  // an exact quarter
      {5.0, 1, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.factor << " x 2^-36");
    const sac_FreqTraceSettings s = Piece(c.factor);
    double step = 0.0;
    std::uint32_t divider = 0;
    sac_GetStepDivider(&s, &step, &divider);
    EXPECT_EQ(divider, c.divider);
    EXPECT_NEAR(step / kTwoPowMin36, c.stepFactor, 1e-9);
  }
  // The exact case stays exact.
  const sac_FreqTraceSettings exact = Piece(1.0);
  double step = 0.0;
  std::uint32_t divider = 0;
  sac_GetStepDivider(&exact, &step, &divider);
  // No tolerance here: a step that rounding left slightly below 2^-36 would be given divider 2 and
  // come out doubled.
  EXPECT_EQ(step, kTwoPowMin36);
}

TEST_F(SacSubsweeps, ACheckedPieceHandsItsDividerAndStepToTheDataController) {
  const SAC_SUBSWEEP hSub = sac_CreateSubsweep(SSWP_TYPE_FREQ_TRACE);
  // 32 and 4 are the prescaler and reference divider that Piece assumes. With other values the
  // rate set below would no longer stand for 0.4 x 2^-36.
  sac_SetFreqSegment(hSub, 32, 4, 0, 100000);
  sac_SetFreqStart(hSub, 100.0e6);
  sac_SetFreqStop(hSub, 101.0e6);
  sac_SetFreqRate(hSub, Piece(0.4).sweepRate);
  sac_CheckSubsweep(hSub);
  SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
  DDC_HANDLE ddc = DDC_INVALID_HANDLE;
  DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  // These are the setups of this one subsweep, not the shared ones. They are read after
  // sac_CheckSubsweep, which passes on the divider and the step.
  sac_QueryFSetups(hSub, &sync, &ddc, &dcon);
  EXPECT_EQ(DRV_DconGetSlowDivRat(dcon), 3u);
  EXPECT_NEAR(DRV_DconGetStepFreq(dcon) / kTwoPowMin36, 1.2, 1e-9);
}

TEST_F(SacSubsweeps, ReleasingTheLastSubsweepFreesTheSharedSetupsAndANewOneStartsFromDefaults) {
  const SAC_SUBSWEEP first = sac_CreateSubsweep(SSWP_TYPE_FREQ_TRACE);
  const SAC_SUBSWEEP second = sac_CreateSubsweep(SSWP_TYPE_FREQ);
  const GSetups before = Shared();
  ASSERT_NE(before.dcon, DCON_INVALID_HANDLE);
  ASSERT_NE(before.ddc, DDC_INVALID_HANDLE);
  ASSERT_NE(before.sync, SYNC_INVALID_HANDLE);
  const std::uint32_t defaultTrigger = DRV_DconGetVideoTrigger(before.dcon);
  const std::int32_t defaultRbw = DRV_DdcGetRbw(before.ddc);
  sac_SetVideoTrigger(1, 0, -100, 100, 0);
  // Picks 3, or 4 if 3 is the default, so the value is sure to differ. Otherwise the comparison
  // with the default at the end would prove nothing.
  sac_SetConditioners(1, 1, defaultRbw == 3 ? 4 : 3, 0, 0);
  ASSERT_NE(DRV_DconGetVideoTrigger(before.dcon), defaultTrigger);
  ASSERT_NE(DRV_DdcGetRbw(before.ddc), defaultRbw);

  // The shared setups live while any subsweep is listed.
  sac_ReleaseSubsweep(first);
  EXPECT_EQ(Shared().dcon, before.dcon);
  sac_ReleaseSubsweep(second);
  const GSetups none = Shared();
  EXPECT_EQ(none.sync, SYNC_INVALID_HANDLE);
  EXPECT_EQ(none.ddc, DDC_INVALID_HANDLE);
  EXPECT_EQ(none.dcon, DCON_INVALID_HANDLE);
  EXPECT_EQ(sac_GetFirstSubsweep(), sac_INVALID_SUBSWEEP);
  // The pool of divider ratios starts again from its beginning once the list is empty.
  EXPECT_EQ(sac_NextFreeDivRatio(), 0u);

  // The freed setups are the ones handed out again, with their defaults.
  sac_CreateSubsweep(SSWP_TYPE_POW);
  // A power-sensor subsweep brings the shared setups back too. Equal handles show that the old
  // ones really were freed; the default trigger and RBW show that the changes made above did not
  // survive.
  const GSetups after = Shared();
  EXPECT_EQ(after.sync, before.sync);
  EXPECT_EQ(after.ddc, before.ddc);
  EXPECT_EQ(after.dcon, before.dcon);
  EXPECT_EQ(DRV_DconGetVideoTrigger(after.dcon), defaultTrigger);
  EXPECT_EQ(DRV_DdcGetRbw(after.ddc), defaultRbw);
}

TEST_F(SacSubsweeps, TheEightyFirstSubsweepAsserts) {
  for (std::uint32_t i = 0; i < sac_MAX_NR_SUBSWEEPS; ++i) {
    // Handles are record numbers, handed out from 0 upwards while the table fills.
    ASSERT_EQ(sac_CreateSubsweep(SSWP_TYPE_FREQ), i);
  }
  EXPECT_EQ(GetNrUsedSubsweeps(), sac_MAX_NR_SUBSWEEPS);
  EXPECT_EXIT(sac_CreateSubsweep(SSWP_TYPE_FREQ), testing::ExitedWithCode(1),
              "hSub < sac_MAX_NR_SUBSWEEPS");
  // A released record is taken again.
  sac_ReleaseSubsweep(7);
  // Record 7 is the only free one at this point, so it must be the one returned, even for another
  // type.
  EXPECT_EQ(sac_CreateSubsweep(SSWP_TYPE_AUDIO), 7u);
}

}  // namespace
