// sac_task_test.cpp - "SACTASK" end to end on the virtual clock with the
// real drivers and "SIMTASK": result blocks, stop, hold and continue, the
// list end and the number of sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lib_time.h"
#include "sac_local.h"
#include "sac_testing.h"

namespace {

using sac_test::Block;
using sac_test::RunInFirmware;
using sac_test::sRecord;
using sac_test::TraceSweep;

// Turns each recorded block into an inclusive pair of first and last point, so a block at 100 with
// 100 samples becomes {100, 199}. The order is that of the callbacks, which lets a plain vector
// comparison catch swapped, missing and repeated blocks alike.
std::vector<std::pair<int, int>> BlockRanges() {
  std::vector<std::pair<int, int>> ranges;
  for (const Block& b : sRecord.blocks) {
    ranges.emplace_back(b.firstSample, b.firstSample + b.nrOfSamples - 1);
  }
  return ranges;
}

// Runs one sweep of `sweep` to its end.
void RunOneSweep(const TraceSweep& sweep) {
  // Has to run inside the body task, since WaitFor sleeps on the kernel between its looks at the
  // condition.
  sac_test::CreateTraceSweep(sweep);
  SAC_SetNrOfSweeps(1);
  SAC_StartSweepList();
  // A tick is 20 ms, so the limit is 40 s of virtual time. It only bounds a failing run, because
  // WaitFor returns on the first tick at which the condition holds.
  EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 2000));
  // The list stopped by itself after one run.
  EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
}

// ---------------------------------------------------------------------------
// Blocks by burst size

struct BurstCase {
  const char* id;
  std::uint16_t burst;
  bool zeroSpan;
  std::vector<std::pair<int, int>> blocks;  // empty: every burst boundary, then the end
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's id in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.id; }

class SacBlocks : public testing::TestWithParam<BurstCase> {};

TEST_P(SacBlocks, BurstsEndAtMultiplesOfTheBurstSizeAndTheLastBlockAtTheEnd) {
  const BurstCase& c = GetParam();
  TraceSweep sweep;
  sweep.burstSize = c.burst;
  sweep.sweepTime = 0.5f;
  // An equal start and stop makes CreateTraceSweep choose SWP_MODE_TIME, because it takes a span
  // below 1 Hz as zero span.
  if (c.zeroSpan) sweep.stopHz = sweep.startHz;
  // RunInFirmware empties sRecord, boots, runs the lambda in the body task and returns only
  // afterwards. Locals can therefore be captured by reference and the record read once it is back.
  // False means the body did not finish within an hour of virtual time, and the checks below would
  // then judge a partial record.
  ASSERT_TRUE(RunInFirmware([&] { RunOneSweep(sweep); }));
  std::vector<std::pair<int, int>> expected = c.blocks;
  if (expected.empty()) {
    // A burst size that does not divide 301 leaves a short tail, which the minimum clips to point
    // 300. Seven divides it exactly (43 x 7 = 301), so that case ends with a full block 294 to
    // 300, and a burst of one gives 301 blocks of one point.
    for (int first = 0; first < 301; first += c.burst) {
      expected.emplace_back(first, std::min(first + c.burst - 1, 300));
    }
  }
  EXPECT_EQ(BlockRanges(), expected);
  // Without a block the loop below would pass without checking anything.
  ASSERT_FALSE(sRecord.blocks.empty());
  for (std::size_t i = 0; i < sRecord.blocks.size(); ++i) {
    const Block& b = sRecord.blocks[i];
    // The flag must be set on the final block and on no earlier one, even where the final block
    // holds a single point.
    EXPECT_EQ(b.isLast, i + 1 == sRecord.blocks.size() ? 1 : 0);
    EXPECT_EQ(b.detector, SAC_DETECTOR_PEAKMAX);
    // RecordTraceResult worked this out while the callback ran: the arrays belonging to the
    // reported detector must be present and those of the other detectors null.
    EXPECT_TRUE(b.pointersMatchDetector);
    // The simulated hardware measured every point of the block.
    for (std::int32_t v : b.peakMax) EXPECT_GT(v, 0);
  }
}

// The function at the end supplies the name suffix of each case. GoogleTest requires these to be
// unique and free of spaces and punctuation, which also binds the ids.
INSTANTIATE_TEST_SUITE_P(
    Bursts, SacBlocks,
    testing::Values(
        BurstCase{"Whole", 301, false, {{0, 300}}},
        BurstCase{"Hundred", 100, false, {{0, 99}, {100, 199}, {200, 299}, {300, 300}}},
        BurstCase{"HundredZeroSpan", 100, true, {{0, 99}, {100, 199}, {200, 299}, {300, 300}}},
        BurstCase{"OneFifty", 150, false, {{0, 149}, {150, 299}, {300, 300}}},
        BurstCase{"One", 1, false, {}}, BurstCase{"Seven", 7, false, {}}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.id); });

}  // namespace

namespace {

// Blocks follow each other without gap or overlap; a block starting at 0
// begins a new (or restarted) trace. Returns the number of complete
// traces.
std::uint32_t CheckBlockSequence() {
  // The point at which the next block should start. It reaches 301 after a complete trace, and
  // since no block can start there, the only start still accepted is 0.
  std::uint32_t next = 0;
  std::uint32_t complete = 0;
  for (const Block& b : sRecord.blocks) {
    EXPECT_GE(b.nrOfSamples, 1);
    // A restart is accepted at any place, so blocks 0 to 99 followed by 0 to 199 pass here. A
    // trace cut short shows only in the returned count; callers that must rule out a restart also
    // compare RecordedPoints with 301.
    EXPECT_TRUE(b.firstSample == next || b.firstSample == 0)
        << "block at " << b.firstSample << " after " << next;
    next = b.firstSample + b.nrOfSamples;
    EXPECT_LE(next, 301u);
    // Ties the flag to the position: a block is the last one exactly when it ends with point 300,
    // whatever its length.
    EXPECT_EQ(b.isLast, next == 301 ? 1 : 0);
    if (b.isLast) ++complete;
  }
  return complete;
}

// Each boot in these tests creates a single sweep, found at index 0. The result is a reference to
// the live object, so the state has to be copied at the moment of interest and not after later
// commands.
SAC_SWEEP_OBJECT& Sweep() { return sac_SweepObject(0); }

// ---------------------------------------------------------------------------
// Stop and hold

TEST(SacCommands, AHoldDuringTheSettlingWaitStartsNothingAndTheContinueStartsTheController) {
  // The start values are the opposite of what is expected, so a body that never reached the
  // readings cannot pass by accident.
  std::uint8_t runningWhileHeld = 1;
  std::int32_t stateWhileHeld = -1;
  std::size_t blocksWhileHeld = 1;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.sweepTime = 0.5f;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    // The body outranks "SACTASK": the hold is pending before the first
    // piece's settling wait.
    SAC_StartSweepList();
    SAC_HoldSweep();
    // 100 ticks are 2 s, four times the sweep time. A controller started in spite of the hold
    // would have delivered its blocks by then.
    KRN_Sleep(100);
    runningWhileHeld = DRV_DconIsRunning();
    stateWhileHeld = Sweep().state;
    blocksWhileHeld = sRecord.blocks.size();
    SAC_ContinueSweep();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  EXPECT_EQ(runningWhileHeld, 0);
  EXPECT_EQ(stateWhileHeld, SWP_STATE_HELD);
  EXPECT_EQ(blocksWhileHeld, 0u);
  EXPECT_EQ(CheckBlockSequence(), 1u);
  // One complete sequence with exactly 301 points means that nothing was measured twice around the
  // hold.
  EXPECT_EQ(sac_test::RecordedPoints(), 301u);
}

TEST(SacCommands, AStopDuringTheSettlingWaitEndsTheListWithoutResults) {
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(TraceSweep{});
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    SAC_StopSweepList();
    // Read with no sleep in between: the engine must already be idle and the sweep ready when
    // SAC_StopSweepList returns.
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_EQ(Sweep().state, SWP_STATE_READY);
    // Leaves 2 s for a sweep of 0.1 s, so that a result or list end arriving late would still be
    // recorded and fail the checks below.
    KRN_Sleep(100);
  }));
  EXPECT_TRUE(sRecord.blocks.empty());
  // The list-end callback reports runs that reached their end, so a stopped run must not count.
  EXPECT_EQ(sRecord.listEnds, 0u);
}

TEST(SacCommands, CommandsWhileIdleAreOnlyAcknowledged) {
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(TraceSweep{});
    SAC_SetNrOfSweeps(1);
    // None of these may leave a request behind. A remembered stop or hold would keep the later
    // start from reaching its list end.
    SAC_StopSweepList();
    SAC_HoldSweep();
    SAC_ContinueSweep();
    SAC_ZeroPowerSensor();
    KRN_Sleep(50);
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_EQ(Sweep().state, SWP_STATE_READY);
    EXPECT_TRUE(sRecord.blocks.empty());
    // The list still starts normally afterwards.
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  EXPECT_EQ(CheckBlockSequence(), 1u);
}

struct LongPieceCase {
  const char* id;
  bool zeroSpan;
};

void PrintTo(const LongPieceCase& c, std::ostream* os) { *os << c.id; }

class SacLongPiece : public testing::TestWithParam<LongPieceCase> {};

TEST_P(SacLongPiece, HoldFlushesWhatIsThereAndTheContinueGoesOnWhereItStopped) {
  std::uint32_t pointsAtHold = 0;
  std::uint32_t pointsAfterWaiting = 0;
  std::int32_t stateWhileHeld = -1;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.sweepTime = 1.0f;
    sweep.burstSize = 100;
    if (GetParam().zeroSpan) sweep.stopHz = sweep.startHz;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    // With 20 ms a tick, 20 ticks are 0.4 s of the 1 s sweep, so the hold falls well inside the
    // measurement.
    KRN_Sleep(20);
    SAC_HoldSweep();
    // Taken as soon as the hold returns, which requires the flush to be finished by then and not
    // merely requested.
    pointsAtHold = sac_test::RecordedPoints();
    stateWhileHeld = Sweep().state;
    // 40 s while the rest of the sweep needs less than one. Any point still being measured or
    // reported would change the second count.
    KRN_Sleep(2000);
    pointsAfterWaiting = sac_test::RecordedPoints();
    SAC_ContinueSweep();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  // 301 points in 50 ticks: about a third has been measured, and the hold
  // hands it over even though no burst of 100 is complete.
  EXPECT_GT(pointsAtHold, 0u);
  EXPECT_LT(pointsAtHold, 301u);
  // Ordinary bursts alone would give a multiple of 100, so a remainder is the proof that a partial
  // burst was handed over.
  EXPECT_EQ(pointsAtHold % 100 == 0, false);
  EXPECT_EQ(pointsAfterWaiting, pointsAtHold);
  EXPECT_EQ(stateWhileHeld, SWP_STATE_HELD);
  EXPECT_EQ(CheckBlockSequence(), 1u);
  // Together with the single complete sequence this shows that the continue took up the next
  // point: repeating the points before the hold would push the sum above 301.
  EXPECT_EQ(sac_test::RecordedPoints(), 301u);
  EXPECT_EQ(sac_SweepObject(0).state, SWP_STATE_READY);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SacLongPiece,
                         testing::Values(LongPieceCase{"FrequencySweep", false},
                                         LongPieceCase{"ZeroSpan", true}),
                         [](const testing::TestParamInfo<LongPieceCase>& info) {
                           return std::string(info.param.id);
                         });

// A trace callback that takes 20 ticks per block, as one that waits for a
// display paced at 200 ms does: in a 10 s sweep bursts of 7 points come
// every 12 ticks, so the reports fall behind the measurement.
std::int32_t RecordSlowly(const SAC_TRACE_RESULT* pResult, std::uint8_t isLast) {
  // The sleep comes before the recording, so a block counts in sRecord only after its 20 ticks
  // have passed, and the caller of the callback is blocked for that time.
  KRN_Sleep(20);
  return sac_test::RecordTraceResult(pResult, isLast);
}

TEST(SacCommands, HoldAndStopInASlowSweepWithASlowCallbackAreAnsweredPromptly) {
  // Each pass boots afresh and so starts with an empty record.
  for (const bool stop : {false, true}) {
    UNSIGNED commandTicks = 0;
    std::uint32_t pointsAtHold = 0;
    std::uint32_t pointsWhileHeld = 0;
    ASSERT_TRUE(RunInFirmware([&] {
      TraceSweep sweep;
      sweep.sweepTime = 10.0f;
      sweep.burstSize = 7;
      const SAC_HANDLE h = sac_test::CreateTraceSweep(sweep);
      // Replaces the recorder that CreateTraceSweep installed. The sweep is then checked again, as
      // CreateTraceSweep does after its own setters.
      SAC_SetTraceResultCallback(h, RecordSlowly);
      SAC_CheckSweep(h);
      SAC_SetNrOfSweeps(1);
      SAC_StartSweepList();
      // 5 s of the 10 s sweep, in which about 150 points are measured. At 20 ticks a block the
      // callback can record no more than about 12 blocks, or 84 points, in that time.
      KRN_Sleep(250);
      const UNSIGNED before = KRN_RetrieveClock();
      if (stop) {
        SAC_StopSweepList();
      } else {
        SAC_HoldSweep();
      }
      commandTicks = KRN_RetrieveClock() - before;
      if (stop) {
        EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
        // Leaves only the lambda. BodyTask still marks the body as done, so RunInFirmware returns
        // true.
        return;
      }
      pointsAtHold = sac_test::RecordedPoints();
      // Time for ten more callbacks, so a backlog left over after the hold would show as extra
      // points.
      KRN_Sleep(200);
      pointsWhileHeld = sac_test::RecordedPoints();
      SAC_ContinueSweep();
      EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 2000));
    }));
    // At most the block in hand and, at a hold, the flush of the rest.
    EXPECT_LE(commandTicks, 45u) << (stop ? "stop" : "hold");
    if (stop) continue;
    // Half the sweep was measured, and all of it was handed over at the hold.
    EXPECT_GT(pointsAtHold, 100u);
    EXPECT_EQ(pointsWhileHeld, pointsAtHold);
    EXPECT_EQ(CheckBlockSequence(), 1u);
    EXPECT_EQ(sac_test::RecordedPoints(), 301u);
  }
}

TEST(SacCommands, AStopDuringASweepEndsItAndANewStartBeginsAtPointZero) {
  std::uint32_t pointsAtStop = 0;
  std::uint32_t pointsLater = 0;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.sweepTime = 1.0f;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    KRN_Sleep(20);
    SAC_StopSweepList();
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_EQ(Sweep().state, SWP_STATE_READY);
    pointsAtStop = sac_test::RecordedPoints();
    KRN_Sleep(200);
    pointsLater = sac_test::RecordedPoints();
    // Removes anything from the first run so that front() below belongs to the new start. The
    // list-end count needs no reset, as the stopped run adds nothing to it and the wait for 1
    // means the second run.
    sRecord.blocks.clear();
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  // A stop hands over nothing more; burst 301 means no block came before.
  EXPECT_EQ(pointsAtStop, 0u);
  EXPECT_EQ(pointsLater, 0u);
  ASSERT_FALSE(sRecord.blocks.empty());
  EXPECT_EQ(sRecord.blocks.front().firstSample, 0);
  EXPECT_EQ(CheckBlockSequence(), 1u);
}

// A zero-span trace of at most 30 ms restarts on every continue. Held and
// continued again and again at every offset, it must restart its point
// count each time and never run past the end of its arrays.
TEST(SacCommands, AShortZeroSpanSweepRestartsCleanlyOnEveryContinue) {
  std::uint32_t listEndsWhileHeld = 0;
  bool quietWhileHeld = true;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.stopHz = sweep.startHz;
    sweep.rbw = 6;
    sweep.sweepTime = 0.02f;
    sweep.burstSize = 100;
    // Makes sure that the chosen time is one the engine allows at this bandwidth. A failing ASSERT
    // here ends only the lambda, but still fails the test.
    ASSERT_LE(SAC_GetMinSweepTimeZeroSpan(sweep.rbw, sweep.vbw), sweep.sweepTime);
    sac_test::CreateTraceSweep(sweep);
    // The precondition of the whole test: without restart on continue the loop would exercise the
    // ordinary resume instead.
    ASSERT_EQ(sac_QueryRestartOnContinue(sac_GetFirstSubsweep()), 1);
    SAC_SetNrOfSweeps(0);
    SAC_StartSweepList();
    for (UNSIGNED i = 0; i < 24; ++i) {
      // Sleeps of 0, 1, 2 and 3 ticks, six rounds of each, move the hold to different places
      // relative to a sweep that lasts one tick.
      KRN_Sleep(i % 4);
      SAC_HoldSweep();
      // Counted after the hold has returned, so blocks flushed by the hold itself are allowed. The
      // 5 ticks that follow would fit five whole sweeps, and any block in them breaks the silence.
      const std::size_t blocks = sRecord.blocks.size();
      KRN_Sleep(5);
      if (sRecord.blocks.size() != blocks) quietWhileHeld = false;
      SAC_ContinueSweep();
    }
    listEndsWhileHeld = sRecord.listEnds;
    KRN_Sleep(20);
    SAC_StopSweepList();
  }));
  EXPECT_TRUE(quietWhileHeld);
  EXPECT_GT(listEndsWhileHeld, 0u);
  // The list must still be completing runs after the last continue, within the 20 ticks before the
  // stop.
  EXPECT_GT(sRecord.listEnds, listEndsWhileHeld);
  // The returned count is ignored because the number of completed traces depends on where the
  // holds fell. What matters are the checks inside, above all that no block passes point 301.
  CheckBlockSequence();
}

// ---------------------------------------------------------------------------
// List end and number of sweeps

TEST(SacList, TheListRunsTheNumberOfSweepsAndCallsTheListEndAfterEachRun) {
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(TraceSweep{});
    SAC_SetNrOfSweeps(3);
    SAC_StartSweepList();
    // Waits for the idle state and not for the third list end, so that the engine must stop by
    // itself. The 100 ticks after it would reveal a fourth run.
    EXPECT_TRUE(sac_test::WaitFor([] { return sac_GetExecState() == EXEC_STATE_IDLE; }, 1000));
    KRN_Sleep(100);
    EXPECT_EQ(Sweep().state, SWP_STATE_READY);
  }));
  EXPECT_EQ(sRecord.listEnds, 3u);
  EXPECT_EQ(CheckBlockSequence(), 3u);
}

TEST(SacList, WithoutANumberOfSweepsTheListRunsUntilStopped) {
  std::uint32_t endsAtStop = 0;
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(TraceSweep{});
    SAC_SetNrOfSweeps(0);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds >= 5; }, 1000));
    SAC_StopSweepList();
    // Taken after the stop has returned; the 2 s that follow must add nothing.
    endsAtStop = sRecord.listEnds;
    KRN_Sleep(100);
  }));
  EXPECT_EQ(sRecord.listEnds, endsAtStop);
  EXPECT_GE(CheckBlockSequence(), 5u);
}

// ---------------------------------------------------------------------------
// Frequency counter

struct CountCase {
  const char* id;
  double markerHz;
  // Points whose upper edge does not lie above the marker. For 1500 MHz the 150th edge is at
  // 1499.67 MHz and the 151st at 1500.33 MHz, which gives 150. At the start even the first edge,
  // 1400.66 MHz, is above the marker, and at the stop the 301st edge equals it.
  std::uint32_t pointsBefore;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.id; }

class SacCounter : public testing::TestWithParam<CountCase> {};

TEST_P(SacCounter, TheCountReportsTheMarkerFrequencyAfterThePointsBeforeIt) {
  const CountCase& c = GetParam();
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.startHz = 1400.0e6;
    sweep.stopHz = 1600.0e6;
    sweep.rbw = 6;
    sweep.counter = true;
    sweep.counterHz = c.markerHz;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  ASSERT_EQ(sRecord.counts.size(), 1u);
  // The simulated counter adds a deviation of eight counts of the gate.
  EXPECT_GT(sRecord.counts[0].frequency, c.markerHz);
  EXPECT_NEAR(sRecord.counts[0].frequency, c.markerHz, 0.1);
  // The burst size is left at the whole trace, so the 150 points of the middle case count only if
  // they are handed over before the count, ahead of a complete burst.
  EXPECT_EQ(sRecord.counts[0].pointsBefore, c.pointsBefore);
  EXPECT_EQ(CheckBlockSequence(), 1u);
}

// Upper edges 1400 MHz + (i + 1) x 200 MHz / 301: 150 of them lie at or
// below 1500 MHz.
INSTANTIATE_TEST_SUITE_P(Positions, SacCounter,
                         testing::Values(CountCase{"Start", 1400.0e6, 0},
                                         CountCase{"Middle", 1500.0e6, 150},
                                         CountCase{"Stop", 1600.0e6, 301}),
                         [](const testing::TestParamInfo<CountCase>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Audio at the marker

TraceSweep AudioSweep() {
  // Span and marker match the middle case of the counter, so 150 points precede the pause. The
  // listening time of 0.5 s is 25 ticks.
  TraceSweep sweep;
  sweep.startHz = 1400.0e6;
  sweep.stopHz = 1600.0e6;
  sweep.rbw = 6;
  sweep.audio = true;
  sweep.audioHz = 1500.0e6;
  sweep.audioTime = 0.5f;
  return sweep;
}

TEST(SacAudio, TheTraceWaitsAtTheMarkerForTheListeningTime) {
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(AudioSweep());
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  // Has to be an ASSERT, because the lines below index both the start and the end entry.
  ASSERT_EQ(sRecord.audio, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(sRecord.audioTicks[1] - sRecord.audioTicks[0], 25u);
  EXPECT_EQ(sRecord.audioPointsBefore[0], 150u);
  EXPECT_EQ(CheckBlockSequence(), 1u);
}

TEST(SacAudio, AHeldAudioPauseListensForTheRestAfterTheContinue) {
  UNSIGNED heldTicks = 0;
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(AudioSweep());
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return !sRecord.audio.empty(); }, 500));
    // Of the 25 ticks, 10 pass here and 5 more during the hold, which leaves 10 for the time after
    // the continue.
    KRN_Sleep(10);
    SAC_HoldSweep();
    // The hold must not report the end of the listening; only the start entry may be there.
    EXPECT_EQ(sRecord.audio.size(), 1u);
    KRN_Sleep(5);
    // The end time kept running while held: the continue finds it close.
    SAC_ContinueSweep();
    const UNSIGNED continued = KRN_RetrieveClock();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.audio.size() == 2; }, 500));
    heldTicks = KRN_RetrieveClock() - continued;
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  ASSERT_EQ(sRecord.audio, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(sRecord.audioTicks[1] - sRecord.audioTicks[0], 25u);
  // The 10 remaining ticks and one tick of polling by WaitFor.
  EXPECT_LE(heldTicks, 11u);
  EXPECT_EQ(CheckBlockSequence(), 1u);
}

// A clock set back by a year while the listening is held moves the
// calendar, not the listening's end time.
TEST(SacAudio, AClockSetBackWhileTheAudioPauseIsHeldListensNoLongerThanTheListeningTime) {
  // 31 such years are 977,616,000 seconds, which still fits in 32 bits.
  constexpr std::uint32_t kYear = 365u * 86400u;
  UNSIGNED afterContinue = 0;
  ASSERT_TRUE(RunInFirmware([&] {
    LIB_SetSystemTime(LIB_TimeMake(31u * kYear, 0));
    sac_test::CreateTraceSweep(AudioSweep());
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return !sRecord.audio.empty(); }, 500));
    KRN_Sleep(10);
    SAC_HoldSweep();
    // An end time kept in calendar time would now lie a year ahead, and the wait for the second
    // audio entry would run out after 500 ticks.
    LIB_SetSystemTime(LIB_TimeMake(30u * kYear, 0));
    SAC_ContinueSweep();
    const UNSIGNED continued = KRN_RetrieveClock();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.audio.size() == 2; }, 500));
    afterContinue = KRN_RetrieveClock() - continued;
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  ASSERT_EQ(sRecord.audio, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_LE(afterContinue, 25u + 1u);  // the listening time and a tick of polling
}

TEST(SacAudio, AStopWhileTheAudioPauseIsHeldEndsTheDemodulation) {
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(AudioSweep());
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return !sRecord.audio.empty(); }, 500));
    SAC_HoldSweep();
    SAC_StopSweepList();
    // Checked directly after the stop, so the end of the demodulation must be reported before
    // SAC_StopSweepList returns.
    EXPECT_EQ(sRecord.audio, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(sac_GetExecState(), EXEC_STATE_IDLE);
    EXPECT_EQ(Sweep().state, SWP_STATE_READY);
  }));
  EXPECT_EQ(sRecord.listEnds, 0u);
}

// ---------------------------------------------------------------------------
// Changes while held, overload, external data

TEST(SacHeldChange, AHoldSetterRebuildsTheHeldSweepWhichThenContinues) {
  std::int32_t stateChanged = -1;
  std::int32_t stateChecked = -1;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.sweepTime = 1.0f;
    const SAC_HANDLE h = sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    KRN_Sleep(20);
    SAC_HoldSweep();
    SAC_SetRfAttenuation(h, 1);
    SAC_SetTriggerDelay(h, 0.0f);
    // A setter moves the held sweep to SWP_STATE_CHANGED, and the check brings it back to held.
    // Both states are copied at once because the continue changes them again.
    stateChanged = Sweep().state;
    SAC_CheckSweep(h);
    stateChecked = Sweep().state;
    SAC_ContinueSweep();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  EXPECT_EQ(stateChanged, SWP_STATE_CHANGED);
  EXPECT_EQ(stateChecked, SWP_STATE_HELD);
  // Accepts a rebuilt sweep that begins again at point 0 as well as one that resumes, as long as a
  // single trace is completed.
  EXPECT_EQ(CheckBlockSequence(), 1u);
  EXPECT_EQ(Sweep().conditioners.rfAttenuation, 1);
}

TEST(SacResults, AnOverloadedInputMarksEveryBlock) {
  ASSERT_TRUE(RunInFirmware([&] {
    DRV_SIM_SIGNAL signal{};
    signal.signal[0] = {1500.0, 0.0, 100000.0, 2.0};
    signal.signal[1] = {1500.0, 0.0, 100000.0, 2.0};
    signal.signalBaseDbm = 30.0;
    signal.noiseBaseDbm = 30.0;
    signal.periodMs = 1.0;
    signal.dutyCyclePercent = 100.0;
    DRV_SimSetUserSignal(DRV_SIM_THROUGH, &signal, 0);
    TraceSweep sweep;
    sweep.burstSize = 100;
    // One point a tick, so that each block is handled on its own: blocks
    // handled together share one look at the overload bit, and the first
    // of them carries it.
    sweep.sweepTime = 7.0f;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    // 7 s are 350 ticks, so the limit of 500 leaves room for the whole sweep.
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
  }));
  ASSERT_EQ(sRecord.blocks.size(), 4u);
  for (const Block& b : sRecord.blocks) EXPECT_EQ(b.events & SAC_RESULT_EV_OVERLOAD, 1);
}

TEST(SacResults, ExternalTraceDataReplacesTheMeasuredValuesOnlyWhenComplete) {
  static std::int32_t sSample[301];
  static std::int32_t sPeakMax[301];
  static std::int32_t sPeakMin[301];
  static std::int32_t sRmsCount[301];
  static float sRmsPower[301];
  // A rising ramp makes every point recognisable, so shifted or mixed-up data would fail as well
  // as missing data.
  for (int i = 0; i < 301; ++i) sPeakMax[i] = 1000 + i;
  std::vector<std::int32_t> incomplete;
  ASSERT_TRUE(RunInFirmware([&] {
    sac_test::CreateTraceSweep(TraceSweep{});
    SAC_SetNrOfSweeps(1);
    // The null RMS count makes the set incomplete even though the detector in use is PEAKMAX and
    // its own array is supplied. The measured values must then stay.
    SAC_SetExternalTraceData(sSample, sPeakMax, sPeakMin, nullptr, sRmsPower);
    SAC_EnableExternalTraceData(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
    ASSERT_EQ(sRecord.blocks.size(), 1u);
    // Copied before the record is cleared for the second run. If the ASSERT above ends the body
    // early, this vector stays empty and the size check after the run reports it.
    incomplete = sRecord.blocks[0].peakMax;
    sRecord.blocks.clear();
    SAC_SetExternalTraceData(sSample, sPeakMax, sPeakMin, sRmsCount, sRmsPower);
    SAC_EnableExternalTraceData(1);
    SAC_StartSweepList();
    // Two, because only the blocks were cleared and the list-end count goes on from the first run.
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 2; }, 500));
  }));
  ASSERT_EQ(incomplete.size(), 301u);
  EXPECT_NE(incomplete[0], 1000);
  ASSERT_EQ(sRecord.blocks.size(), 1u);
  ASSERT_EQ(sRecord.blocks[0].peakMax.size(), 301u);
  for (int i = 0; i < 301; ++i) EXPECT_EQ(sRecord.blocks[0].peakMax[i], 1000 + i);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Wide sweeps

struct BandCase {
  const char* id;
  double startHz;
  double stopHz;
  std::int32_t rbw;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.id; }

class SacBands : public testing::TestWithParam<BandCase> {};

TEST_P(SacBands, EveryPointOfAWideSweepArrivesOnce) {
  const BandCase& c = GetParam();
  std::uint32_t pieces = 0;
  ASSERT_TRUE(RunInFirmware([&] {
    TraceSweep sweep;
    sweep.startHz = c.startHz;
    sweep.stopHz = c.stopHz;
    sweep.rbw = c.rbw;
    // A fine bandwidth over a wide span may need more than one second, so the engine's own minimum
    // wins where it is longer.
    sweep.sweepTime = std::max(1.0f, SAC_GetMinSweepTimeFreq(c.rbw, sweep.vbw));
    sweep.burstSize = 50;
    sac_test::CreateTraceSweep(sweep);
    pieces = GetNrUsedSubsweeps();
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 5000));
  }));
  // Guards the purpose of the test: if the span fitted into one piece, no seam between pieces
  // would be covered.
  EXPECT_GT(pieces, 1u);
  EXPECT_EQ(CheckBlockSequence(), 1u);
  EXPECT_EQ(sac_test::RecordedPoints(), 301u);
}

INSTANTIATE_TEST_SUITE_P(Tables, SacBands,
                         testing::Values(BandCase{"CoarseFullBand", 0.0, 3.0e9, 6},
                                         BandCase{"FineFullBand", 0.0, 3.0e9, 2},
                                         BandCase{"FineLowBand", 1.0e6, 40.0e6, 2}),
                         [](const testing::TestParamInfo<BandCase>& info) {
                           return std::string(info.param.id);
                         });

}  // namespace

namespace {

// Reads the same converter value that RecordCount stores during a count, so gains seen in the body
// and in the callback can be compared directly.
std::uint16_t AudioGain() { return DRV_GetDacValue(DRV_DAC_AUDIO_GAIN); }

// The counter's sampler plays only when its type matches the user's; it
// owns the path while counting and gives it back afterwards.
TEST(SacAudioPath, TheUsersOutputPausesForACounterOfAnotherTypeAndComesBack) {
  std::vector<std::uint16_t> gains;
  ASSERT_TRUE(RunInFirmware([&] {
    SAC_SetAudioVolume(50);
    gains.push_back(AudioGain());
    SAC_SetAudioDemodType(0);
    gains.push_back(AudioGain());
    SAC_SetAudioOutputEnable(1);
    gains.push_back(AudioGain());
    TraceSweep sweep;
    sweep.rbw = 6;
    sweep.counter = true;
    sweep.counterHz = 1500.0e6;
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 1; }, 500));
    // Read after the list end, so it shows whether the user's output came back once the counter
    // had finished.
    gains.push_back(AudioGain());
    // Type 1, the counter's own: now the output stays on while counting.
    SAC_SetAudioDemodType(1);
    SAC_StartSweepList();
    EXPECT_TRUE(sac_test::WaitFor([] { return sRecord.listEnds == 2; }, 500));
  }));
  // Volume at once; a type change silences until the output is enabled.
  EXPECT_EQ(gains, (std::vector<std::uint16_t>{50, 0, 50, 50}));
  ASSERT_EQ(sRecord.counts.size(), 2u);
  // The first count ran with the user's type 0 and must be silent, the second with type 1 and must
  // keep the volume of 50.
  EXPECT_EQ(sRecord.counts[0].audioGain, 0);
  EXPECT_EQ(sRecord.counts[1].audioGain, 50);
}

}  // namespace
