// uims_new_centre_test.cpp - a new centre from the marker (MKR, NEXT PEAK,
// CENTER=MRK FREQ on the panel's keys) over the three carriers, in the
// whole firmware: the trace starts afresh, and marker 1 reads no level,
// in its object and on the LCD, until the new sweep has passed it; then it
// reads the new trace's level there.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "dob.h"
#include "dob_marker.h"
#include "gdr.h"
#include "idh.h"
#include "imc.h"
#include "ios_kbd.h"
#include "three_carriers_testing.h"
#include "uim_lcd_text_testing.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

constexpr LIB_LEVEL kNoValue = INT32_MAX;

// What the trace and marker objects hold at one moment, read in one pass.
struct Seen {
  std::uint16_t sweepPosition = 0;
  std::uint8_t status = 0;
  std::array<LIB_LEVEL, 301> maxValues{};
  LIB_LEVEL unitOffset = 0;
  std::int16_t marker1Point = -1;
  LIB_LEVEL marker1Level = 0;
  double startHz = 0.0;
  double stopHz = 0.0;
};

Seen Read(UiHarness& ui) {
  static Seen sSeen;
  ui.Call([] {
    const DOB_HANDLE hTrace = IMC_GetTraceDob();
    const DOB_HANDLE hMarker = IMC_GetMarkerDob();
    IDH_ConsumerLockDataObject(hTrace);
    IDH_ConsumerLockDataObject(hMarker);
    sSeen.sweepPosition = DOB_TrcQuerySweepPosition(hTrace);
    sSeen.status = DOB_QueryStatusFlag(hTrace);
    for (std::int16_t i = 0; i < 301; ++i) sSeen.maxValues[i] = DOB_TrcQueryMaxValue(hTrace, i);
    sSeen.unitOffset = DOB_TrcQueryUnitOffset(hTrace);
    sSeen.marker1Point = DOB_MrkQueryMarker1Position(hMarker);
    sSeen.marker1Level = DOB_MrkQueryMarker1Level(hMarker);
    IDH_ConsumerUnlockDataObject(hMarker);
    IDH_ConsumerUnlockDataObject(hTrace);
    sSeen.startHz = IMC_fcGetStartFreq();
    sSeen.stopHz = IMC_fcGetStopFreq();
  });
  return sSeen;
}

// No point at or after the sweep position holds a value: only the new
// sweep's points are in. Marker 1 reads no level until the sweep has
// passed its point, and then the trace's level there.
void ExpectOnlyTheNewSweep(const Seen& seen) {
  for (int i = seen.sweepPosition; i < 301; ++i) {
    ASSERT_EQ(seen.maxValues[static_cast<std::size_t>(i)], kNoValue)
        << "point " << i << ", sweep position " << seen.sweepPosition;
  }
  ASSERT_GE(seen.marker1Point, 0);
  ASSERT_LE(seen.marker1Point, 300);
  if (seen.sweepPosition <= seen.marker1Point) {
    EXPECT_EQ(seen.marker1Level, kNoValue) << "sweep position " << seen.sweepPosition;
  } else {
    EXPECT_EQ(seen.marker1Level, seen.maxValues[static_cast<std::size_t>(seen.marker1Point)]);
  }
}

// Whether marker 1's readout shows no level ("--.-").
bool ReadoutShowsNoLevel(const UiHarness& ui) {
  return uim_lcd_testing::FindText(ui.Frame(), GDR_GetDefaultFont(), "--.-", 138, 228, 229, 239)
      .found;
}

// 1499 to 1501 MHz at an RBW of 1 kHz: the coupled sweep time is 10 s.
void SlowSpanOverTheCarriers(UiHarness& ui) {
  ui.Call([] {
    IMC_msSetStartFreq(1499e6, 0);
    IMC_msSetStopFreq(1501e6, 0);
    IMC_msSetAutoRbwIsActive(0);
    IMC_SetRbwManualByUser(1);
    IMC_msSetRbw(1000.0);
    IMC_msSetAutoSweepTimeIsActive(1);
  });
}

double SweepTime(UiHarness& ui) {
  static double sSeconds;
  ui.Call([] { sSeconds = IMC_fcGetSweepTime(); });
  return sSeconds;
}

double Marker1Hz(UiHarness& ui) {
  static double sHz;
  ui.Call([] { sHz = IMC_fcGetMarker1Position(); });
  return sHz;
}

TEST(UimsNewCentre, ClearsTheTraceAndMarker1ReadsNoLevelUntilTheNewSweepPassesIt) {
  UiHarness ui;
  SlowSpanOverTheCarriers(ui);
  const double sweepTime = SweepTime(ui);
  ASSERT_DOUBLE_EQ(sweepTime, 10.0);
  const auto sweepMs = static_cast<std::uint32_t>(sweepTime * 1000.0);
  ui.Advance(sweepMs + 1000);
  ui.Press(KEY_MKR);  // marker 1 on the strongest carrier
  ui.Advance(sweepMs + 1000);
  ui.Press(KEY_F3);  // SET MARKER: NEXT PEAK
  ui.Press(KEY_ENTER);
  ui.Advance(sweepMs + 1000);
  const double markerHz = Marker1Hz(ui);
  const Seen before = Read(ui);
  ASSERT_NE(before.marker1Point, 150) << "NEXT PEAK left marker 1 at the centre";
  ASSERT_FALSE(ReadoutShowsNoLevel(ui));

  ui.Press(KEY_F3);  // SET MARKER: CENTER=MRK FREQ
  ui.Press(KEY_DOWN);
  ui.Press(KEY_ENTER);
  const Seen fresh = Read(ui);
  EXPECT_DOUBLE_EQ((fresh.startHz + fresh.stopHz) / 2.0, markerHz);
  EXPECT_EQ(fresh.marker1Point, 150);
  ASSERT_LT(fresh.sweepPosition, 150);
  ExpectOnlyTheNewSweep(fresh);
  EXPECT_EQ(fresh.status, 0);  // no status symbol over a trace that starts afresh
  EXPECT_TRUE(ReadoutShowsNoLevel(ui));

  // A second into the new sweep: still short of the marker.
  ui.Advance(1000);
  const Seen early = Read(ui);
  ASSERT_GT(early.sweepPosition, fresh.sweepPosition);
  ASSERT_LT(early.sweepPosition, 150);
  ExpectOnlyTheNewSweep(early);
  EXPECT_TRUE(ReadoutShowsNoLevel(ui));

  // Past the marker: it reads the new sweep's level, the signal's at its
  // frequency (the next peak's, not the centre carrier's the old trace
  // held at that point).
  ui.Advance(sweepMs * 3 / 4);
  const Seen passed = Read(ui);
  ASSERT_GT(passed.sweepPosition, 150);
  ExpectOnlyTheNewSweep(passed);
  EXPECT_FALSE(ReadoutShowsNoLevel(ui));
  const double expectedDbm =
      kvx_testing::ThreeCarrierLevelDbm(passed.startHz, passed.stopHz, 150, 1000.0);
  EXPECT_NEAR((passed.marker1Level + passed.unitOffset) / FACTOR_DB, expectedDbm, 1.0);
  EXPECT_GT(kvx_testing::ThreeCarrierLevelDbm(before.startHz, before.stopHz, 150, 1000.0),
            expectedDbm + 6.0);
}

}  // namespace
