// sac_build_test.cpp - segmentation look-ups, the cutting of a sweep into
// subsweeps, the placement of marker subsweeps, the sharing of points and
// setups, and the sweep object's states.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "hal_subs.h"
#include "regex_testing.h"
#include "sac_local.h"

namespace {

using kvx_testing::Literal;

// Builds sweeps through the public setters and then reads back what the engine made of them. The
// subsweep list is reached without a sweep handle, so List and Types show whatever the engine
// holds at that moment; they mean something only after SAC_CheckSweep has built the pieces.
class SacBuild : public testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // Fresh drivers and sweep engine.
  static void Reset() {
    // Static and separate from SetUp so that tests looping over cases can call it between two
    // cases. Otherwise the subsweeps of the previous case would still be listed and mix with the
    // new ones.
    DRV_SyncInit();
    DRV_DdcInit();
    DRV_DconInit();
    SAC_Init();
  }

  // A frequency sweep with a trace sampler, not yet checked.
  static SAC_HANDLE FreqSweep(double start, double stop, std::int32_t rbw = 6) {
    // Leaves the number of points at its default of 301 and the video filter at 11. The handle
    // comes back under construction, so a test can still change settings before it calls
    // SAC_CheckSweep.
    const SAC_HANDLE h = SAC_CreateSweep();
    SAC_SetTraceSamplerEnable(h, 1);
    SAC_SetDetector(h, SAC_DETECTOR_PEAKMAX);
    SAC_SetSweepMode(h, static_cast<std::int32_t>(SWP_MODE_FREQ));
    SAC_SetStartFrequency(h, start);
    SAC_SetStopFrequency(h, stop);
    SAC_SetRbw(h, rbw);
    SAC_SetSweepTime(h, 0.1f);
    return h;
  }

  // A flat copy of one subsweep record, so expectations can index the list instead of following
  // handles. For types other than SSWP_TYPE_FREQ_TRACE, start, stop and points stay 0.
  struct Piece {
    std::int32_t type;
    double start;  // FREQ_TRACE only
    double stop;
    std::uint32_t points;
    // Judged by the sync handle alone; the DDC and DCON handles are not looked at.
    bool hasSetups;
  };

  static std::vector<Piece> List() {
    std::vector<Piece> list;
    // Follows the links from the head, so the result is in list order, which need not be the order
    // of the handle numbers.
    for (SAC_SUBSWEEP h = sac_GetFirstSubsweep(); h != sac_INVALID_SUBSWEEP;
         h = sac_GetNextSubsweep(h)) {
      const sac_Subsweep& sub = sac_SubsweepRecord(h);
      Piece p{sub.type, 0, 0, 0, sub.fSetupSyncon != SYNC_INVALID_HANDLE};
      if (sub.type == SSWP_TYPE_FREQ_TRACE) {
        p.start = sub.settings.freqTrace.startFreq;
        p.stop = sub.settings.freqTrace.stopFreq;
        p.points = sub.settings.freqTrace.nrOfPoints;
      }
      list.push_back(p);
    }
    return list;
  }

  static std::vector<std::int32_t> Types() {
    std::vector<std::int32_t> types;
    for (const Piece& p : List()) types.push_back(p.type);
    return types;
  }
};

// ---------------------------------------------------------------------------
// Segment look-up

struct SegCase {
  std::int32_t table;
  std::uint32_t frequency;
  // The start belongs to the segment and the end does not: 1010163971 Hz still finds the first
  // coarse segment, 1010163972 Hz the second. The last segment ends at 3000000001 so that 3 GHz
  // itself is inside.
  std::uint32_t segStart;
  std::uint32_t segEnd;
  std::int32_t prescaler;
  std::int32_t vco;
  std::int32_t ifOffset;
};

TEST_F(SacBuild, SegmentLookUpsAtTheSegmentBoundaries) {
  // The rows sit on both sides of the boundaries. Their order matters for the fine table too,
  // because its search goes on from the previous hit: the step from 1010163972 Hz to 0 makes it
  // walk down, the later rows make it walk up again.
  const SegCase cases[] = {
      {SAC_SEG_COARSE, 0, 0, 1010163972, 32, 0, 0},
      {SAC_SEG_COARSE, 1010163971, 0, 1010163972, 32, 0, 0},
      {SAC_SEG_COARSE, 1010163972, 1010163972, 1989938542, 64, 1, 0},
      {SAC_SEG_COARSE, 3000000000u, 1989938542, 3000000001u, 64, 2, 0},
      {SAC_SEG_FINE, 1010163971, 976566000, 1010163972, 32, 0, 100000},
      {SAC_SEG_FINE, 1010163972, 1010163972, 1025000000, 32, 1, -100000},
      {SAC_SEG_FINE, 0, 0, 3126000, 32, 0, -100000},
      {SAC_SEG_FINE, 1989938541, 1953126000, 1989938542, 32, 1, 100000},
      {SAC_SEG_FINE, 1989938542, 1989938542, 2091666000, 64, 2, -100000},
      {SAC_SEG_FINE, 3000000000u, 2998000000u, 3000000001u, 64, 2, 100000},
  };
  for (const SegCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " at " << c.frequency);
    const SAC_SEGMENT seg = sac_GetSegment(c.table, c.frequency);
    EXPECT_EQ(seg.segStart, c.segStart);
    EXPECT_EQ(seg.segEnd, c.segEnd);
    EXPECT_EQ(seg.prescaler, c.prescaler);
    EXPECT_EQ(seg.vco, c.vco);
    EXPECT_EQ(seg.ifOffset, c.ifOffset);
  }
}

TEST_F(SacBuild, TheFineSearchWalksFromWhereTheLastOneEnded) {
  // 39 is the position after SAC_Init. From there the search goes up to row 42, down to row 0 and
  // up to row 74, so both directions and the lower end of the table are covered.
  EXPECT_EQ(sac_GetFineTableSearchIndex(), 39);
  sac_GetSegment(SAC_SEG_FINE, 1010163971);
  EXPECT_EQ(sac_GetFineTableSearchIndex(), 42);
  sac_GetSegment(SAC_SEG_FINE, 0);
  EXPECT_EQ(sac_GetFineTableSearchIndex(), 0);
  sac_GetSegment(SAC_SEG_FINE, 2900000000u);
  EXPECT_EQ(sac_GetFineTableSearchIndex(), 74);
}

TEST_F(SacBuild, FrequenciesAboveThreeGigahertzAndUnknownTablesAssert) {
  // One hertz above the highest legal frequency. EXPECT_EXIT runs the call in a child process, so
  // the assertion ends the child and the test carries on.
  EXPECT_EXIT(sac_GetSegment(SAC_SEG_COARSE, 3000000001u), testing::ExitedWithCode(1),
              Literal("freq<=MAX_FREQUENCY"));
  EXPECT_EXIT(sac_GetSegment(SAC_SEG_FINE, 3000000001u), testing::ExitedWithCode(1),
              Literal("freq<=MAX_FREQUENCY"));
  EXPECT_EXIT(sac_GetSegment(2, 1000), testing::ExitedWithCode(1), "FALSE");
}

// ---------------------------------------------------------------------------
// Cutting and point sharing

TEST_F(SacBuild, ACoarseSweepIsCutAtTheSegmentEndAndPointsGoByTheirUpperEdge) {
  // With RBW 6 the only cut is the coarse boundary at 1010163972 Hz. The fine table would also
  // have cut at 976.566 MHz and at 1025 MHz, so two pieces prove that the coarse one was taken.
  const SAC_HANDLE h = FreqSweep(900.0e6, 1100.0e6);
  SAC_CheckSweep(h);
  const std::vector<Piece> list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].start, 900.0e6);
  EXPECT_EQ(list[0].stop, 1010163972.0);
  EXPECT_EQ(list[1].start, 1010163972.0);
  EXPECT_EQ(list[1].stop, 1100.0e6);
  // Upper edge of point i: 900 MHz + (i + 1) x 200 MHz / 301; point 164
  // ends at 1009966777 Hz, point 165 at 1010631229 Hz.
  EXPECT_EQ(list[0].points, 165u);
  // The points left over: 301 - 165 = 136. No point is lost or counted twice although both pieces
  // touch the same boundary frequency.
  EXPECT_EQ(list[1].points, 136u);
  const double* pEdges = sac_PointFreqList();
  // Compared exactly: the last edge must be the stop frequency itself, without rounding left over
  // from adding up point widths.
  EXPECT_EQ(pEdges[300], 1100.0e6);
  // The synthesizer values of the points follow their pieces' segments.
  const sac_FreqTraceSettings& second =
      sac_SubsweepRecord(sac_GetNextSubsweep(sac_GetFirstSubsweep())).settings.freqTrace;
  // Point 165 of the sweep is entry 0 of the second piece. The 64 is the prescaler of the coarse
  // segment above 1010163972 Hz; with the 32 of the first segment the ratio would come out twice
  // as large.
  EXPECT_DOUBLE_EQ(second.pDivRatio[0], 2.0 * 7 * (4031250000.0 + pEdges[165]) / (64 * 1.0e8));
  // Both pieces draw their ratios from one pool, one per point: 165 + 136 = 301 entries are taken.
  EXPECT_EQ(sac_NextFreeDivRatio(), 301u);
  EXPECT_EQ(sac_SweepObject(h).state, SWP_STATE_READY);
}

TEST_F(SacBuild, ANarrowPieceBetweenPiecesOfAnotherIfOffsetIsKept) {
  // Fine rows 3 and 4: 9.373 to 9.45 MHz (+100 kHz) lies between pieces
  // with the IF offset -100 kHz on both sides.
  const SAC_HANDLE h = FreqSweep(8.0e6, 11.0e6, 2);
  // RBW 2 selects the fine table, and its slower sweep gets a longer time than the 0.1 s of
  // FreqSweep. 3 MHz in 1 s is 3 Hz per microsecond.
  SAC_SetSweepTime(h, 1.0f);
  SAC_CheckSweep(h);
  const std::vector<Piece> list = List();
  // The middle piece is only 77 kHz wide, yet neither neighbour may absorb it, since it would then
  // be swept with the wrong IF offset.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].start, 9373000.0);
  EXPECT_EQ(list[1].stop, 9450000.0);
}

TEST_F(SacBuild, ANarrowPieceNextToTheSameIfOffsetIsMerged) {
  // Fine rows 41 and 42 differ in IF offset; rows 42 (+100 kHz, to
  // 1010.163972 MHz) and 43 (-100 kHz) too; row 44 (+100 kHz) ... A sweep
  // from 1020 to 1030 MHz cuts at 1025 MHz into two narrow pieces of
  // different offsets: both stay. Forcing the coarse table (offset 0
  // everywhere) around its boundary merges nothing either: both pieces are
  // wide.
  const SAC_HANDLE h = FreqSweep(1005.0e6, 1100.0e6, 2);
  // Overrides the table that RBW 2 would choose. It has to come before SAC_CheckSweep, which does
  // the cutting.
  SAC_SetSegmentation(SAC_SEG_COARSE);
  SAC_CheckSweep(h);
  const std::vector<Piece> list = List();
  // 1005 to 1010.16 MHz is below 10 MHz and its right neighbour has the
  // same offset: one piece remains, holding the whole range.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].start, 1005.0e6);
  EXPECT_EQ(list[0].stop, 1100.0e6);
  EXPECT_EQ(list[0].points, 301u);
}

// ---------------------------------------------------------------------------
// Marker subsweeps

constexpr std::int32_t T = SSWP_TYPE_FREQ_TRACE;
// Single letters let an expected list read as a sequence: {T, F, T} is a trace piece, the counter,
// and the rest of the trace.
constexpr std::int32_t F = SSWP_TYPE_FREQ;
constexpr std::int32_t A = SSWP_TYPE_AUDIO;

struct MarkerCase {
  // Becomes the last part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* id;
  bool counter;
  double counterHz;
  bool audio;
  double audioHz;
  // The expected subsweep types in list order.
  std::vector<std::int32_t> types;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarkerCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.id; }

class SacMarkers : public SacBuild, public testing::WithParamInterface<MarkerCase> {};

TEST_P(SacMarkers, MarkerSubsweepsSitWhereTheTraceReachesTheMarker) {
  const MarkerCase& c = GetParam();
  // 1400 to 1600 MHz lies inside one coarse segment (1010163972 to 1989938542 Hz), so any cut seen
  // here comes from a marker and not from the table.
  const SAC_HANDLE h = FreqSweep(1400.0e6, 1600.0e6);
  SAC_SetFreqCountEnable(h, c.counter ? 1 : 0);
  // Set even when the counter is off. The audio-only case passes 0 Hz, far outside the sweep, and
  // must still build: the marker check applies to enabled markers only.
  SAC_SetFreqCountFrequency(h, c.counterHz);
  SAC_SetAudioSamplerEnable(h, c.audio ? 1 : 0);
  SAC_SetAudioSamplerFrequency(h, c.audioHz);
  SAC_SetAudioSamplerTime(h, 0.5f);
  SAC_CheckSweep(h);
  EXPECT_EQ(Types(), c.types);
  const std::vector<Piece> list = List();
  // The head always tunes the hardware: a marker subsweep there borrows
  // the setups of the first trace piece; further down none has setups.
  EXPECT_TRUE(list.front().hasSetups);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i].hasSetups, list[i].type == SSWP_TYPE_FREQ_TRACE) << i;
  }
  // With both markers on, the audio frequency wins. In BothAtTheAudioFrequency the counter asks
  // for 1420 MHz, but the trace is cut once, at 1550 MHz, and the counter runs there just ahead of
  // the audio subsweep.
  const double marker = c.audio ? c.audioHz : c.counterHz;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    // Only a trace piece directly followed by a marker subsweep has to stop at the marker. The
    // cases with the marker at the start have no such pair and rest on the type list alone.
    if ((list[i].type == SSWP_TYPE_FREQ_TRACE) && (list[i + 1].type != SSWP_TYPE_FREQ_TRACE)) {
      EXPECT_EQ(list[i].stop, marker);
    }
  }
}

// A marker on either end must not leave an empty trace piece behind: at the start the list is {F,
// T} and at the stop {T, F}, not {T, F, T}.
INSTANTIATE_TEST_SUITE_P(
    Positions, SacMarkers,
    testing::Values(MarkerCase{"CounterAtStart", true, 1400.0e6, false, 0, {F, T}},
                    MarkerCase{"CounterInTheMiddle", true, 1450.0e6, false, 0, {T, F, T}},
                    MarkerCase{"CounterAtStop", true, 1600.0e6, false, 0, {T, F}},
                    MarkerCase{"AudioAtStart", false, 0, true, 1400.0e6, {A, T}},
                    MarkerCase{
                        "BothAtTheAudioFrequency", true, 1420.0e6, true, 1550.0e6, {T, F, A, T}},
                    MarkerCase{"BothAtStart", true, 1400.0e6, true, 1400.0e6, {F, A, T}}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.id); });

// A narrow filter sweeps along the fine table: over the whole band with a
// marker inside a segment the build holds every piece at once.
TEST_F(SacBuild, TheWholeBandOnTheFineTableWithCounterAndAudioBuilds) {
  const SAC_HANDLE h = FreqSweep(0.0, 3000.0e6, 2);
  SAC_SetFreqCountEnable(h, 1);
  SAC_SetFreqCountFrequency(h, 1500.0e6);
  SAC_SetAudioSamplerEnable(h, 1);
  SAC_SetAudioSamplerFrequency(h, 1500.0e6);
  SAC_SetAudioSamplerTime(h, 0.5f);
  SAC_CheckSweep(h);
  const std::vector<Piece> list = List();
  ASSERT_FALSE(list.empty());
  // The frequency reached so far. Each trace piece must begin exactly where the one before it
  // stopped, so a gap or an overlap fails at once; marker subsweeps in between are skipped.
  double covered = 0.0;
  for (const Piece& p : list) {
    if (p.type != SSWP_TYPE_FREQ_TRACE) continue;
    EXPECT_EQ(p.start, covered);
    covered = p.stop;
  }
  // The last fine segment ends at 3000000001 Hz, so this also shows that the final piece is
  // clipped to the stop of the sweep.
  EXPECT_EQ(covered, 3000.0e6);
}

TEST_F(SacBuild, APieceTooNarrowToSweepBehindTheMarkerGoesToTheTracePieceBeforeIt) {
  // 1 kHz behind the marker at 1 kHz per microsecond: the synthesizer's
  // step is as wide as the piece. Its neighbours are the marker subsweeps;
  // the nearest trace piece past them takes its range.
  const SAC_HANDLE h = FreqSweep(1400.0e6, 1500.001e6);
  // The span is 100.001 MHz and the time 100001 microseconds, which makes the rate exactly 1000 Hz
  // per microsecond. The 1 kHz behind the marker would therefore last a single microsecond.
  SAC_SetSweepTime(h, 0.100001f);
  SAC_SetFreqCountEnable(h, 1);
  SAC_SetFreqCountFrequency(h, 1500.0e6);
  SAC_SetAudioSamplerEnable(h, 1);
  SAC_SetAudioSamplerFrequency(h, 1500.0e6);
  SAC_CheckSweep(h);
  // Without the merge a fourth entry would follow: {T, F, A, T}.
  EXPECT_EQ(Types(), (std::vector<std::int32_t>{T, F, A}));
  const std::vector<Piece> list = List();
  EXPECT_EQ(list[0].start, 1400.0e6);
  // The trace now runs 1 kHz past the marker before the counter and the audio get their turn; the
  // full range and its 301 points are kept.
  EXPECT_EQ(list[0].stop, 1500.001e6);
  EXPECT_EQ(list[0].points, 301u);
}

TEST_F(SacBuild, AMarkerOutsideTheSweepAsserts) {
  const SAC_HANDLE h = FreqSweep(1400.0e6, 1600.0e6);
  SAC_SetFreqCountEnable(h, 1);
  // 500 kHz above the stop, well beyond the 1 Hz of tolerance that the assertion text spells out.
  SAC_SetFreqCountFrequency(h, 1600.5e6);
  EXPECT_EXIT(
      SAC_CheckSweep(h), testing::ExitedWithCode(1),
      Literal("!marker || ( (markerFreq > subStart - 1.0) && (markerFreq < sweepStop + 1.0) )"));
}

// The trace's axis holds whole hertz: a marker on its first or last point
// of a sweep whose ends are no whole hertz lies less than a hertz outside.
TEST_F(SacBuild, AMarkerLessThanAHertzOutsideTheSweepIsCountedAtItsEnd) {
  struct EdgeCase {
    double start;
    double stop;
    double marker;
    std::vector<std::int32_t> types;
  };
  // The first start is 1400000000.4 Hz, so the marker lies 0.4 Hz below it; the second stop is
  // 1599999999.4 Hz with the marker 0.6 Hz above. Both are within the tolerance of 1 Hz.
  for (const EdgeCase& c : {EdgeCase{1400.0e6 + 0.4, 1600.0e6, 1400.0e6, {F, A, T}},
                            EdgeCase{1400.0e6, 1600.0e6 - 0.6, 1600.0e6, {T, F, A}}}) {
    SCOPED_TRACE(c.marker);
    Reset();
    const SAC_HANDLE h = FreqSweep(c.start, c.stop);
    SAC_SetFreqCountEnable(h, 1);
    SAC_SetFreqCountFrequency(h, c.marker);
    SAC_SetAudioSamplerEnable(h, 1);
    SAC_SetAudioSamplerFrequency(h, c.marker);
    SAC_CheckSweep(h);
    EXPECT_EQ(Types(), c.types);
    // The trace piece sweeps the whole range.
    const std::vector<Piece> list = List();
    // Position of the trace piece in the expected list: 2 for {F, A, T} and 0 for {T, F, A}. The
    // size assertion below guards the indexing, as a mismatch of the types does not stop the test.
    const auto trace = static_cast<std::size_t>(
        std::find(c.types.begin(), c.types.end(), T) - c.types.begin());
    ASSERT_LT(trace, list.size());
    // The ends keep their fractions of a hertz; the sweep is not pulled to the marker.
    EXPECT_EQ(list[trace].start, c.start);
    EXPECT_EQ(list[trace].stop, c.stop);
  }
}

// ---------------------------------------------------------------------------
// Zero span

TEST_F(SacBuild, AZeroSpanTraceRestartsOnContinueUpToThirtyMilliseconds) {
  // The limit itself and a value just above it. Both sides of the later comparison are the same
  // float constant, so 0.03f counts as within the limit without any rounding doubt.
  for (const float sweepTime : {0.03f, 0.031f}) {
    SCOPED_TRACE(sweepTime);
    Reset();
    const SAC_HANDLE h = SAC_CreateSweep();
    SAC_SetTraceSamplerEnable(h, 1);
    SAC_SetDetector(h, SAC_DETECTOR_SAMPLE);
    SAC_SetStartFrequency(h, 1500.0e6);
    SAC_SetStopFrequency(h, 1500.0e6);
    SAC_SetSweepTime(h, sweepTime);
    SAC_SetFreqCountEnable(h, 1);
    SAC_CheckSweep(h);
    // Equal start and stop give a trace over time, with the counter behind it.
    EXPECT_EQ(Types(), (std::vector<std::int32_t>{SSWP_TYPE_TIME_TRACE, SSWP_TYPE_FREQ}));
    EXPECT_EQ(sac_QueryRestartOnContinue(sac_GetFirstSubsweep()), sweepTime <= 0.03f ? 1 : 0);
    SAC_DestroySweep(h);
    // Destroying the sweep must also give back the subsweeps that its check had built.
    EXPECT_EQ(GetNrUsedSubsweeps(), 0u);
  }
}

// ---------------------------------------------------------------------------
// Checks

TEST_F(SacBuild, TheDefaultsNeedASamplerAndAFrequencySweepItsMinimumTime) {
  const SAC_HANDLE h = SAC_CreateSweep();
  const SAC_SWEEP_OBJECT& sweep = sac_SweepObject(h);
  EXPECT_EQ(sweep.traceSampler.sweepMode, static_cast<std::int32_t>(SWP_MODE_TIME));
  EXPECT_EQ(sweep.traceSampler.nrData, 301);
  EXPECT_EQ(sweep.conditioners.rbw, 6);
  EXPECT_EQ(sweep.conditioners.vbw, 11);
  EXPECT_EQ(sweep.conditioners.rfAttenuation, 3);
  EXPECT_EQ(sweep.trigger.source, SAC_TRIGGER_FREE_RUN);
  EXPECT_EXIT(SAC_CheckSweep(h), testing::ExitedWithCode(1),
              Literal("((sSweepObj[hSweep].input == INPUTSOURCE_RF) && "
                      "sSweepObj[hSweep].traceSampler.enabled)"));

  // The failed check ran in a child process, so the handle is still intact here and can be
  // destroyed normally.
  SAC_DestroySweep(h);
  const float minTime = SAC_GetMinSweepTimeFreq(6, 11);
  // The minimum grows with the filters' total DSF and with the 301 points. A total of 1000, for
  // example, would give 4 x 1000 x 301 / 25000000, about 48 ms.
  EXPECT_FLOAT_EQ(minTime, 4.0f * DRV_FiltGetTotalDsf(6, 11) * 301.0f / 25000000.0f);
  const SAC_HANDLE f = FreqSweep(1400.0e6, 1600.0e6);
  SAC_SetSweepTime(f, minTime * 0.99f);
  // A real regular expression instead of Literal, because the message contains the computed time.
  EXPECT_EXIT(SAC_CheckSweep(f), testing::ExitedWithCode(1), "sweeptime must be > [0-9.]+ ms");
  // 301 is the longest trace allowed: it passes here, and 302 asserts.
  SAC_SetNrData(f, 301);
  EXPECT_EXIT(SAC_SetNrData(f, 302), testing::ExitedWithCode(1),
              Literal("nrData <= MAX_TRACE_LENGTH"));
  EXPECT_EXIT(SAC_SetTriggerDelayMode(f, 3), testing::ExitedWithCode(1),
              Literal("mode < TRIG_DELAY_MAX"));
}

// ---------------------------------------------------------------------------
// States

TEST_F(SacBuild, SweepStatesFollowSettersChecksAndLocks) {
  constexpr std::int32_t U = SWP_STATE_UNDER_CONSTRUCTION;
  constexpr std::int32_t R = SWP_STATE_READY;
  constexpr std::int32_t L = SWP_STATE_LOCKED;
  constexpr std::int32_t H = SWP_STATE_HELD;
  constexpr std::int32_t C = SWP_STATE_CHANGED;
  // Marks a combination that must end in an assertion; it is no sweep state.
  constexpr std::int32_t X = -1;  // assertion
  // The order must match the rows of kNext and the entries of kStepNames, because the loop uses
  // the step number as index into both.
  enum Step { BUILD_SETTER, HOLD_SETTER, CHECK, RELEASE, HOLD, RUN };
  // Rows: the step; columns: the state before (U, R, L, H, C).
  // clang-format off
  constexpr std::int32_t kNext[6][5] = {
      {U, U, X, X, X},  // build setter
      {U, U, X, C, C},  // hold setter
      {R, R, X, H, H},  // check
      {U, R, R, R, U},  // release
      {X, H, H, H, C},  // hold lock
      {X, L, L, L, X},  // run lock
  };
  // clang-format on
  constexpr std::int32_t kStates[5] = {U, R, L, H, C};
  const char* kStepNames[6] = {"build setter", "hold setter", "check", "release", "hold", "run"};
  for (int step = 0; step < 6; ++step) {
    for (int from = 0; from < 5; ++from) {
      SCOPED_TRACE(testing::Message() << kStepNames[step] << " in state " << kStates[from]);
      Reset();
      const SAC_HANDLE h = FreqSweep(1400.0e6, 1600.0e6);
      SAC_CheckSweep(h);
      // The state is forced after a real check, so the subsweeps exist whichever state the step
      // starts from. Going there through the setters and locks would make the test depend on the
      // very transitions it examines.
      sac_SweepObject(h).state = kStates[from];
      // Wrapped in a lambda so that the same step can run either directly or in the child process
      // of EXPECT_EXIT.
      const auto act = [&] {
        switch (step) {
          case BUILD_SETTER:
            SAC_SetRbw(h, 5);
            break;
          case HOLD_SETTER:
            // Unlike the RBW, the attenuation may change while the sweep is held. Held then
            // becomes changed, and run asserts until a check has brought the sweep back to held.
            SAC_SetRfAttenuation(h, 1);
            break;
          case CHECK:
            SAC_CheckSweep(h);
            break;
          case RELEASE:
            // Releasing a changed sweep leads to under construction and not to ready, since its
            // new settings have not been checked yet.
            sac_SetSweepLock(h, SWP_LOCK_RELEASE);
            break;
          case HOLD:
            sac_SetSweepLock(h, SWP_LOCK_HOLD);
            break;
          default:
            sac_SetSweepLock(h, SWP_LOCK_RUN);
            break;
        }
      };
      if (kNext[step][from] == X) {
        // The empty pattern matches any message: only the exit code counts, as the steps fail on
        // different assertions.
        EXPECT_EXIT(act(), testing::ExitedWithCode(1), "");
      } else {
        act();
        EXPECT_EQ(sac_SweepObject(h).state, kNext[step][from]);
      }
    }
  }
}

TEST_F(SacBuild, ARebuildKeepsTheSubsweepsAndTakesTheNewAttenuation) {
  const SAC_HANDLE h = FreqSweep(900.0e6, 1100.0e6);
  SAC_CheckSweep(h);
  const SAC_SUBSWEEP first = sac_GetFirstSubsweep();
  // Run and then hold is the regular way from ready to held. The attenuation setter then makes the
  // sweep changed, and the check returns it to held.
  sac_SetSweepLock(h, SWP_LOCK_RUN);
  sac_SetSweepLock(h, SWP_LOCK_HOLD);
  SAC_SetRfAttenuation(h, 1);
  SAC_CheckSweep(h);
  EXPECT_EQ(sac_SweepObject(h).state, SWP_STATE_HELD);
  // The same head and still two subsweeps: the check reworked the existing records and did not add
  // a second pair.
  EXPECT_EQ(sac_GetFirstSubsweep(), first);
  EXPECT_EQ(GetNrUsedSubsweeps(), 2u);
  EXPECT_EQ(GetNrCheckedSubsweeps(), 2u);
}

}  // namespace

namespace {

// Empty callbacks that only satisfy the check, which asserts on a missing one. The sweep is built
// here but not run.
void NoPowerResult(std::uint8_t, std::int32_t) {}
void NoPowerZero() {}
void NoPowerError(std::uint16_t) {}

class SacPowerBuild : public testing::Test {
 protected:
  void SetUp() override {
    DRV_SyncInit();
    DRV_DdcInit();
    DRV_DconInit();
    SAC_Init();
  }
};

TEST_F(SacPowerBuild, APowerSensorSweepIsOnePowSubsweepThatAHeldChangeRewrites) {
  const SAC_HANDLE h = SAC_CreateSweep();
  SAC_SetInput(h, INPUTSOURCE_POWERSENSOR);
  SAC_SetPowerSamplerEnable(h, 1);
  SAC_SetPowerSamplerFrequency(h, 1.0e9);
  SAC_SetPowerSamplerMode(h, 1);
  // Checked before the callbacks are registered. The assertion hits only the child process, so the
  // same sweep can be completed and checked below.
  EXPECT_EXIT(SAC_CheckSweep(h), testing::ExitedWithCode(1), "pErrorProc != NULL");
  SAC_SetPowerResultProc(h, NoPowerResult);
  SAC_SetPowerZeroProc(h, NoPowerZero);
  SAC_SetPowerErrorProc(h, NoPowerError);
  SAC_CheckSweep(h);
  const SAC_SUBSWEEP hSub = sac_GetFirstSubsweep();
  ASSERT_NE(hSub, sac_INVALID_SUBSWEEP);
  EXPECT_EQ(sac_QuerySubsweepType(hSub), SSWP_TYPE_POW);
  EXPECT_EQ(sac_GetNextSubsweep(hSub), sac_INVALID_SUBSWEEP);
  EXPECT_EQ(sac_QueryPowFrequency(hSub), 1.0e9);
  EXPECT_EQ(sac_QueryPowMode(hSub), 1);

  sac_SetSweepLock(h, SWP_LOCK_RUN);
  sac_SetSweepLock(h, SWP_LOCK_HOLD);
  // Frequency and mode are accepted while the sweep is held; they reach the subsweep with the next
  // check.
  SAC_SetPowerSamplerFrequency(h, 2.0e9);
  SAC_SetPowerSamplerMode(h, 2);
  SAC_CheckSweep(h);
  EXPECT_EQ(sac_SweepObject(h).state, SWP_STATE_HELD);
  // The handle taken before the change must still be the head, and the queries through it must
  // return the new values, so the record was rewritten in place.
  EXPECT_EQ(sac_GetFirstSubsweep(), hSub);
  EXPECT_EQ(sac_QueryPowFrequency(hSub), 2.0e9);
  EXPECT_EQ(sac_QueryPowMode(hSub), 2);
  EXPECT_EQ(GetNrCheckedSubsweeps(), 1u);
}

}  // namespace
