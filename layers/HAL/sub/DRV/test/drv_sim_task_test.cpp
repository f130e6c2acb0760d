// drv_sim_task_test.cpp - "SIMTASK" on the virtual clock: pacing, trigger
// wait, hold and resume, the result registers, counts and the power sensor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include "drv_ddc.h"
#include "drv_misc.h"
#include "drv_sim.h"
#include "drv_sim_local.h"
#include "drv_firmware_testing.h"
#include "lib_time.h"
#include "lib_unit.h"

namespace {

using drv_test::Interrupts;
using drv_test::InterruptRecord;
using drv_test::RunInFirmware;

// With this step 100 / step is exactly 102400, so the expected sweep durations carry no rounding
// error of their own.
constexpr double kStep = 1.0 / 1024.0;  // normalised step: exact in binary

// The pointers lead into the interrupt record itself, so collect them again once more interrupts
// have been recorded. The status is tested by bit because other bits may be set along with it.
std::vector<const InterruptRecord*> SamplePoints() {
  std::vector<const InterruptRecord*> points;
  for (const InterruptRecord& record : Interrupts()) {
    if (record.status & DCON_STS_MSK_SAMPLE_RDY) points.push_back(&record);
  }
  return points;
}

// Points raised per tick, relative to `start`.
std::map<UNSIGNED, std::uint32_t> PointsPerTick(UNSIGNED start) {
  // Ticks without a point get no entry, so an expected map must leave them out too instead of
  // listing them with 0.
  std::map<UNSIGNED, std::uint32_t> perTick;
  for (const InterruptRecord* point : SamplePoints()) ++perTick[point->tick - start];
  return perTick;
}

// ---------------------------------------------------------------------------
// Pacing

struct PacingCase {
  // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
  // underscores; the readable description is kept in name.
  const char* id;
  const char* name;
  bool timeSweep;
  std::uint32_t samples;
  std::uint32_t slowDivRat;  // frequency sweep: 100 / step x slowDivRat us
  // The values lie slightly above the round ones so that truncation cannot lose a tick: 100 x
  // 0.0100001 s x 50 is 50.0005 and gives 50, whereas a product just under 50 would give 49.
  float sampleTime;          // time sweep
  std::uint32_t sweepTicks;
  std::map<UNSIGNED, std::uint32_t> pointsAtTick;  // after the start
};

// The points due by tick t, from the sweep's ticks spread evenly.
std::map<UNSIGNED, std::uint32_t> Spread(std::uint32_t samples, UNSIGNED sweepTicks) {
  // There are never more steps than points or ticks. With 301 points in 51 ticks each tick is a
  // step; with 101 points in 168 ticks each point is one, at ticks 1, 3, 4 and so on.
  const std::uint32_t steps = std::min<std::uint32_t>(samples, sweepTicks);
  std::map<UNSIGNED, std::uint32_t> perTick;
  for (std::uint32_t k = 1; k <= steps; ++k) {
    // Each step gets the difference between two truncated running totals, so the remainders are
    // carried along and the sum is exactly samples. For 301 points in 51 ticks the totals 5 and 11
    // give 5 points, then 6.
    perTick[k * sweepTicks / steps] = k * samples / steps - (k - 1) * samples / steps;
  }
  return perTick;
}

// Frequency sweeps last slowDivRat x 102400 us; T = trunc(duration x 50).
const PacingCase kPacingCases[] = {
    {"Freq301In0s1", "301 points in 0.1024 s: T 5", false, 301, 1, 0.0f, 5,
     {{1, 60}, {2, 60}, {3, 60}, {4, 60}, {5, 61}}},
    {"Freq1In2s", "1 point in 2.048 s: T 102", false, 1, 20, 0.0f, 102, {{102, 1}}},
    {"Freq301In1s", "301 points in 1.024 s: T 51", false, 301, 10, 0.0f, 51, Spread(301, 51)},
    // 1.66 ticks a point: one or two ticks in turn, not one each.
    {"Freq101In3s", "101 points in 3.3792 s: T 168", false, 101, 33, 0.0f, 168, Spread(101, 168)},
    {"Time100Of10ms", "100 samples of 10 ms: T 50", true, 100, 0, 0.0100001f, 50, Spread(100, 50)},
    {"Time10Of100ms", "10 samples of 100 ms: T 50", true, 10, 0, 0.1000001f, 50,
     {{5, 1}, {10, 1}, {15, 1}, {20, 1}, {25, 1}, {30, 1}, {35, 1}, {40, 1}, {45, 1}, {50, 1}}},
    {"Time301Of10us", "301 samples of 10 us: T below 1", true, 301, 0, 0.00001f, 1, {{1, 301}}},
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the same
// namespace as PacingCase.
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

// One firmware start per case: each case runs in a process of its own.
class SimTaskPacing : public testing::TestWithParam<PacingCase> {};

TEST_P(SimTaskPacing, TheSweepsTicksSpreadEvenlyOverItsPoints) {
  {
    const PacingCase& c = GetParam();
    SCOPED_TRACE(c.name);
    // Both times are filled in through the capture by reference and checked after the firmware run
    // has ended, as is the interrupt record.
    UNSIGNED start = 0;
    UNSIGNED end = 0;
    RunInFirmware([&] {
      drv_test::EnableMeasurementDrivers();
      drv_test::RecordInterrupts();
      if (c.timeSweep) {
        drv_test::ApplyTimeSweep(c.samples, c.sampleTime);
      } else {
        drv_test::ApplyFreqSweep(c.samples, 100.0, 200.0, kStep, c.slowDivRat);
      }
      drv_test::SetSweep(1.0e9, 1.1e9, 0.1f, 6);
      // Read directly before the sweep, since the expected ticks are all relative to this moment.
      start = KRN_RetrieveClock();
      end = drv_test::RunFreeSweep();
    });
    EXPECT_EQ(drv_SimGetProgress().sweepTicks, c.sweepTicks);
    // The sweep lasts its ticks: the last points come at its last tick,
    // followed by the completion interrupt.
    EXPECT_EQ(PointsPerTick(start), c.pointsAtTick);
    // Calling back() on an empty record would be undefined, so the test must stop here if nothing
    // was raised.
    ASSERT_FALSE(Interrupts().empty());
    const InterruptRecord& last = Interrupts().back();
    // Both completion bits are masked and compared with one of them, so a sweep that also reports
    // the other kind fails.
    EXPECT_EQ(last.status & (DCON_STS_MSK_FREQ_SWP_RDY | DCON_STS_MSK_TIME_SWP_RDY),
              c.timeSweep ? DCON_STS_MSK_TIME_SWP_RDY : DCON_STS_MSK_FREQ_SWP_RDY);
    EXPECT_EQ(last.tick - start, c.sweepTicks);
    EXPECT_EQ(end - start, c.sweepTicks);
  }
}

INSTANTIATE_TEST_SUITE_P(Durations, SimTaskPacing, testing::ValuesIn(kPacingCases),
                         [](const testing::TestParamInfo<PacingCase>& info) {
                           return std::string(info.param.id);
                         });

// ---------------------------------------------------------------------------
// Trigger wait, hold and resume

// A one-point time sweep whose step takes one tick; returns the ticks from
// the start to the point.
UNSIGNED TicksToFirstPoint(UNSIGNED start) {
  // Returns 0 if no point came. The expected values are all at least 1, so a missing point cannot
  // pass for a correct time.
  const std::vector<const InterruptRecord*> points = SamplePoints();
  return points.empty() ? 0 : points.front()->tick - start;
}

// Unlike the hold tests further down, this never calls DRV_DconTrigger, so the sweep stays in its
// trigger wait. The start time is stored just before DRV_DconStart so that the wait is measured
// from its beginning.
void StartUntriggered(UNSIGNED* pStart) {
  drv_test::EnableMeasurementDrivers();
  drv_test::RecordInterrupts();
  drv_test::ApplyTimeSweep(1, 0.00001f);
  drv_test::SetSweep(1.0e9, 1.0e9, 0.001f, 6, 2, 2);
  DRV_SimInitSweep();
  DRV_DconPrepareSweep();
  *pStart = KRN_RetrieveClock();
  DRV_DconStart();
}

// Searches the whole record, not just its end, so the answer stays true once the sweep has
// completed, whatever is recorded after it. It looks for the time sweep's bit only and would never
// become true for a frequency sweep.
bool SweepComplete() {
  for (const InterruptRecord& record : Interrupts()) {
    if (record.status & DCON_STS_MSK_TIME_SWP_RDY) return true;
  }
  return false;
}

TEST(SimTaskTrigger, WithoutTriggerTheSweepStartsAfterThreeSeconds) {
  UNSIGNED start = 0;
  RunInFirmware([&] {
    StartUntriggered(&start);
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 400));
  });
  // Three seconds at 50 ticks a second are 150 ticks; the one added is the step of the single
  // point.
  EXPECT_EQ(TicksToFirstPoint(start), 150u + 1u);
}

TEST(SimTaskTrigger, ASoftwareTriggerStartsTheSweepAtOnce) {
  UNSIGNED start = 0;
  RunInFirmware([&] {
    StartUntriggered(&start);
    // 50 ticks lie well before the deadline at 150, so a point at tick 51 can only be due to the
    // trigger.
    KRN_Sleep(50);
    DRV_DconTrigger();
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 10));
  });
  EXPECT_EQ(TicksToFirstPoint(start), 50u + 1u);
}

TEST(SimTaskTrigger, HoldAndResumeDuringTheTriggerWaitKeepTheDeadline) {
  UNSIGNED start = 0;
  RunInFirmware([&] {
    StartUntriggered(&start);
    KRN_Sleep(50);
    DRV_DconHold();
    // Together with the 50 ticks before the hold this reaches tick 150, the deadline itself. No
    // interrupt may have been raised up to then, although the wait has run out.
    KRN_Sleep(100);
    EXPECT_TRUE(Interrupts().empty());
    DRV_DconResume();
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 10));
  });
  // The deadline passed while held: the sweep runs right after the resume.
  EXPECT_EQ(TicksToFirstPoint(start), 150u + 1u);
}

TEST(SimTaskTrigger, ATriggerWaitHeldLongerThanThirtySecondsStillResumes) {
  UNSIGNED start = 0;
  RunInFirmware([&] {
    StartUntriggered(&start);
    DRV_DconHold();
    // 2000 ticks are 40 seconds, well past the thirty the test is about.
    KRN_Sleep(2000);
    DRV_DconResume();
    DRV_DconTrigger();
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 10));
  });
  EXPECT_EQ(TicksToFirstPoint(start), 2000u + 1u);
}

// Setting the clock moves the calendar, not the elapsed time: a clock set
// back by a year while the trigger wait is held leaves its deadline 3 s
// after the wait's start.
TEST(SimTaskTrigger, AClockSetBackDuringAHeldTriggerWaitKeepsItsDeadline) {
  constexpr std::uint32_t kYear = 365u * 86400u;
  UNSIGNED start = 0;
  RunInFirmware([&] {
    // The clock is set before the wait begins, so that the later setting is a step back of exactly
    // one year during the hold. 31 years of 31536000 seconds still fit into 32 bits.
    LIB_SetSystemTime(LIB_TimeMake(31u * kYear, 0));
    StartUntriggered(&start);
    KRN_Sleep(50);
    DRV_DconHold();
    LIB_SetSystemTime(LIB_TimeMake(30u * kYear, 0));
    KRN_Sleep(10);
    DRV_DconResume();
    // The resume comes at tick 60, leaving 90 ticks to the deadline. The limit of 200 covers that
    // but would run out if the deadline had moved with the calendar.
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 200));
  });
  EXPECT_EQ(TicksToFirstPoint(start), 150u + 1u);
}

TEST(SimTaskHold, ASweepHeldLongerThanThirtySecondsContinuesWhereItStopped) {
  UNSIGNED heldAt = 0;
  std::size_t pointsWhenHeld = 0;
  RunInFirmware([&] {
    drv_test::EnableMeasurementDrivers();
    drv_test::RecordInterrupts();
    // 301 points, 5 per tick.
    drv_test::ApplyFreqSweep(301, 100.0, 200.0, kStep, 10);
    drv_test::SetSweep(1.0e9, 1.1e9, 1.0f, 6);
    DRV_SimInitSweep();
    DRV_DconPrepareSweep();
    DRV_DconStart();
    DRV_DconTrigger();
    // The sweep lasts 1.024 s, or 51 ticks, so a hold after 20 of them falls in its middle. The
    // checks on pointsWhenHeld below confirm this.
    KRN_Sleep(20);
    DRV_DconHold();
    heldAt = KRN_RetrieveClock();
    pointsWhenHeld = SamplePoints().size();
    KRN_Sleep(2000);
    EXPECT_EQ(SamplePoints().size(), pointsWhenHeld);
    DRV_DconResume();
    // The record is tested for being empty before back() is used, since this condition may be
    // evaluated before anything was raised.
    EXPECT_TRUE(drv_test::WaitFor(
        [] { return !Interrupts().empty() && (Interrupts().back().status & DCON_STS_MSK_FREQ_SWP_RDY); },
        100));
    DRV_DconStop();
  });
  EXPECT_GT(pointsWhenHeld, 0u);
  EXPECT_LT(pointsWhenHeld, 301u);
  const std::vector<const InterruptRecord*> points = SamplePoints();
  ASSERT_EQ(points.size(), 301u);
  // With the count at the hold as index, this is the first point raised after the resume, so it
  // must lie at least the 2000 held ticks later.
  EXPECT_GE(points[pointsWhenHeld]->tick, heldAt + 2000);
  // Each point carries its own remaining count: none was lost or repeated.
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The expected count falls by one per point, from 4301 at the first to 4001 at the last.
    EXPECT_EQ(points[i]->remaining, 301 - i + 4000);
  }
}

// A point every 5 ticks; the hold comes 2 ticks into the second point's
// wait and lasts 100 ticks: that point comes 3 ticks after the resume, and
// the sweep lasts its 50 ticks plus the held ones.
TEST(SimTaskHold, AHoldAmidAPointsWaitKeepsTheRestOfTheWait) {
  UNSIGNED start = 0;
  UNSIGNED resumedAt = 0;
  std::size_t pointsWhenHeld = 0;
  RunInFirmware([&] {
    drv_test::EnableMeasurementDrivers();
    drv_test::RecordInterrupts();
    drv_test::ApplyTimeSweep(10, 0.1000001f);
    drv_test::SetSweep(1.0e9, 1.0e9, 1.0f, 6);
    DRV_SimInitSweep();
    DRV_DconPrepareSweep();
    start = KRN_RetrieveClock();
    DRV_DconStart();
    DRV_DconTrigger();
    // The first point comes at tick 5, so tick 7 is 2 ticks into the wait for the second.
    KRN_Sleep(7);
    DRV_DconHold();
    pointsWhenHeld = SamplePoints().size();
    KRN_Sleep(100);
    resumedAt = KRN_RetrieveClock();
    DRV_DconResume();
    EXPECT_TRUE(drv_test::WaitFor(SweepComplete, 100));
    DRV_DconStop();
  });
  EXPECT_EQ(pointsWhenHeld, 1u);
  // The expected ticks below are worked out from a resume at exactly 107, so without it they would
  // mean nothing.
  ASSERT_EQ(resumedAt - start, 107u);
  std::map<UNSIGNED, std::uint32_t> expected{{5, 1}};
  // The second point comes at 107 + 3 = 110 and the other eight follow at intervals of 5 up to
  // 150, which is the sweep's own 50 ticks plus the 100 held.
  for (UNSIGNED tick = 110; tick <= 150; tick += 5) expected[tick] = 1;
  EXPECT_EQ(PointsPerTick(start), expected);
}

// ---------------------------------------------------------------------------
// Result registers

// One sweep of scenario DRV_SIM_DTF_LOAD after seeding the generator.
std::vector<InterruptRecord> SweepWithSeed(std::uint32_t seed) {
  // The generator is seeded directly before the sweep, so equal seeds can give equal sweeps. The
  // records are returned as a copy because the next call starts a new recording.
  drv_test::RecordInterrupts();
  DRV_SimSeedRandom(seed);
  drv_test::RunFreeSweep();
  return Interrupts();
}

// Gives the power register's value for a constant level: the squared amplitude, with each factor
// scaled by 2^-23, summed over 100 samples. That number matches the rmsCount the test expects, so
// both must change together.
double RmsPowerOf(std::int32_t level) {
  const double a = LIB_LevelToAmplitude(level);
  return 100.0 * a * a * std::ldexp(1.0, -46);
}

TEST(SimTaskRegisters, EachPointCarriesConsistentDetectorValuesRepeatableBySeed) {
  std::vector<InterruptRecord> first;
  std::vector<InterruptRecord> again;
  std::vector<InterruptRecord> other;
  RunInFirmware([&] {
    DRV_SimSelectType(DRV_SIM_DTF_LOAD);
    drv_test::EnableMeasurementDrivers();
    drv_test::ApplyFreqSweep(301, 100.0, 200.0, kStep);
    drv_test::SetSweep(1.49e9, 1.51e9, 0.1f, 4);
    first = SweepWithSeed(4711);
    again = SweepWithSeed(4711);
    other = SweepWithSeed(815);
  });
  // 301 points and the completion interrupt, which is the record at index 301.
  ASSERT_EQ(first.size(), 302u);
  for (std::size_t i = 0; i < 301; ++i) {
    SCOPED_TRACE(i);
    const InterruptRecord& r = first[i];
    EXPECT_NE(r.status & DCON_STS_MSK_SAMPLE_RDY, 0u);
    EXPECT_EQ(r.remaining, 301 - i + 4000);
    EXPECT_EQ(r.rmsCount, 100);
    EXPECT_EQ(r.rmsScale, 10000000.0f);
    // This scenario adds no spread to the detector values, so the sample
    // and the RMS value lie between minimum and maximum.
    EXPECT_GE(r.peakMin, 0);
    EXPECT_LE(r.peakMin, r.sample);
    EXPECT_LE(r.sample, r.peakMax);
    EXPECT_LE(r.peakMax, DRV_SIM_MAX_DETECTOR_VALUE);
    // The power grows with the level, so the minimum and maximum detector values bound it. The
    // margin of 0.1 percent on either side allows for rounding, as the register holds a float.
    EXPECT_GE(r.rmsPower, static_cast<float>(RmsPowerOf(r.peakMin)) * 0.999f);
    EXPECT_LE(r.rmsPower, static_cast<float>(RmsPowerOf(r.peakMax)) * 1.001f);
  }
  EXPECT_EQ(first[301].status & DCON_STS_MSK_FREQ_SWP_RDY, DCON_STS_MSK_FREQ_SWP_RDY);

  ASSERT_EQ(again.size(), first.size());
  ASSERT_EQ(other.size(), first.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < 301; ++i) {
    EXPECT_EQ(again[i].sample, first[i].sample);
    EXPECT_EQ(again[i].peakMax, first[i].peakMax);
    EXPECT_EQ(again[i].peakMin, first[i].peakMin);
    EXPECT_EQ(again[i].rmsPower, first[i].rmsPower);
    // Two seeds may agree at single points by chance, so the test asks only that more than half of
    // the 301 samples differ.
    if (other[i].sample != first[i].sample) ++differing;
  }
  EXPECT_GT(differing, 150u);
}

// A custom signal whose levels leave the detector range.
DRV_SIM_SIGNAL FlatSignal(double baseDbm, double noiseDbm) {
  // Fields not set here stay zero, among them both noise spreads, so each level depends on the two
  // base values alone. The signals are 100 MHz wide around 1500 MHz and so cover the whole sweep
  // from 1490 to 1510 MHz.
  DRV_SIM_SIGNAL signal{};
  signal.signal[0] = {1500.0, 0.0, 100000.0, 2.0};
  signal.signal[1] = {1500.0, 0.0, 100000.0, 2.0};
  signal.signalBaseDbm = baseDbm;
  signal.noiseBaseDbm = noiseDbm;
  signal.periodMs = 1.0;
  signal.dutyCyclePercent = 100.0;
  return signal;
}

struct ClipCase {
  double baseDbm;
  // The one value that sample, maximum and minimum must all take: the top of the detector range
  // for a level above it, 0 for one below.
  std::int32_t clipped;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.baseDbm << " dBm"; }

class SimTaskClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(SimTaskClipping, ValuesOutsideTwentyThreeBitsAreClippedAndReportOverload) {
  {
    const ClipCase& c = GetParam();
    SCOPED_TRACE(c.baseDbm);
    // Both flags start with the opposite of what is expected, so the checks fail if the firmware
    // run never sets them.
    std::uint32_t overloadBefore = 1;
    std::uint32_t overloadAfter = 0;
    std::vector<InterruptRecord> records;
    RunInFirmware([&] {
      const DRV_SIM_SIGNAL signal = FlatSignal(c.baseDbm, c.baseDbm);
      DRV_SimSetUserSignal(DRV_SIM_THROUGH, &signal, 0);
      drv_test::EnableMeasurementDrivers();
      drv_test::RecordInterrupts();
      drv_test::ApplyFreqSweep(10, 100.0, 200.0, kStep);
      drv_test::SetSweep(1.49e9, 1.51e9, 0.1f, 6);
      // Clearing the overload and reading it back before the sweep shows that the overload found
      // afterwards was raised by this sweep.
      DRV_DdcClearOverload();
      overloadBefore = DRV_DdcIsOverload();
      drv_test::RunFreeSweep();
      overloadAfter = DRV_DdcIsOverload();
      records = Interrupts();
    });
    EXPECT_EQ(overloadBefore, 0u);
    EXPECT_EQ(overloadAfter, 1u);
    ASSERT_EQ(records.size(), 11u);
    // The eleventh record is the completion interrupt and carries no point, so the loop leaves it
    // out.
    for (std::size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(records[i].sample, c.clipped);
      EXPECT_EQ(records[i].peakMax, c.clipped);
      EXPECT_EQ(records[i].peakMin, c.clipped);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AboveAndBelow, SimTaskClipping,
                         testing::Values(ClipCase{30.0, DRV_SIM_MAX_DETECTOR_VALUE},
                                         ClipCase{-300.0, 0}),
                         [](const testing::TestParamInfo<ClipCase>& info) {
                           // A test name may not contain a minus sign or a decimal point, so the
                           // level's sign selects a word instead of the number being printed.
                           return std::string(info.param.baseDbm > 0 ? "Above" : "Below");
                         });

// ---------------------------------------------------------------------------
// Frequency count

TEST(SimTaskCount, CountsAlternateEightAndSevenAfterFiveTicks) {
  std::vector<double> counted;
  std::vector<UNSIGNED> ticks;
  RunInFirmware([&] {
    drv_test::EnableMeasurementDrivers();
    drv_test::RecordInterrupts();
    drv_test::ApplyFreqSweep(1, 100.0, 200.0, kStep);
    for (int i = 0; i < 3; ++i) {
      DRV_DconSetCountRbw(0);
      const UNSIGNED start = KRN_RetrieveClock();
      DRV_DconStartCount();
      // The record is not cleared between counts, so the i-th count is done when it holds i + 1
      // interrupts. This relies on each count raising exactly one.
      EXPECT_TRUE(drv_test::WaitFor([&] { return Interrupts().size() == static_cast<std::size_t>(i + 1); }, 10));
      ticks.push_back(Interrupts().back().tick - start);
      counted.push_back(DRV_DconReadCount());
    }
  });
  ASSERT_EQ(Interrupts().size(), 3u);
  const std::uint32_t expected[] = {8, 7, 8};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Interrupts()[i].count, expected[i]);
    EXPECT_EQ(Interrupts()[i].status & DCON_STS_MSK_FM_RDY, DCON_STS_MSK_FM_RDY);
    EXPECT_EQ(ticks[i], 5u);
  }
  // Gate 33717 of RBW 0: shift 21, length 1053; decimation 1 of the default
  // G setup: 25 MHz x n x 2^21 / (1053^2 x 2^28).
  const double perCount = 25000000.0 * std::ldexp(1.0, 21) / (1053.0 * 1053.0 * std::ldexp(1.0, 28));
  // One count is 25000000 / (1108809 x 128), about 0.1761 Hz, so 8 and 7 counts read about 1.409
  // and 1.233 Hz.
  EXPECT_DOUBLE_EQ(counted[0], 8 * perCount);
  EXPECT_DOUBLE_EQ(counted[1], 7 * perCount);
}

TEST(SimTaskCount, ACountAfterATracePieceMeasuresAtThePieceStop) {
  double beforeSweep = 0;
  double afterSweep = 0;
  double afterNewApply = 0;
  double timeSweep = 0;
  RunInFirmware([&] {
    drv_test::EnableMeasurementDrivers();
    drv_test::RecordInterrupts();
    // The two frequencies differ from each other and from the 100.0 expected after the time sweep,
    // so each reading shows which setting it came from.
    drv_test::ApplyFreqSweep(30, 100.25, 110.5, kStep);
    drv_test::SetSweep(1.0e9, 1.1e9, 0.1f, 6);
    beforeSweep = DRV_DconGetStartFrequency();
    drv_test::RunFreeSweep();
    afterSweep = DRV_DconGetStartFrequency();
    // Applying the same setup once more has to bring back its own start, 100.25, in place of the
    // stop frequency the sweep left behind.
    DRV_DconApplyFSetup(DRV_DconGetActiveFSetup());
    afterNewApply = DRV_DconGetStartFrequency();
    drv_test::ApplyTimeSweep(5, 0.00001f);
    drv_test::RunFreeSweep();
    timeSweep = DRV_DconGetStartFrequency();
  });
  EXPECT_DOUBLE_EQ(beforeSweep, 100.25);
  EXPECT_DOUBLE_EQ(afterSweep, 110.5);
  EXPECT_DOUBLE_EQ(afterNewApply, 100.25);
  EXPECT_DOUBLE_EQ(timeSweep, 100.0);
}

// ---------------------------------------------------------------------------
// Simulated power sensor

TEST(SimTaskPowerSensor, TheConnectedBitIsSetWhileConnectingAndClearedByEveryStop) {
  std::uint8_t beforeStart = 1;
  std::uint8_t connecting = 0;
  std::uint8_t afterStop = 1;
  std::uint8_t afterModeSwitch = 1;
  RunInFirmware([&] {
    beforeStart = DRV_GetAuxInput();
    DRV_SimStartPowerSensor();
    KRN_Sleep(60);
    connecting = DRV_GetAuxInput();
    DRV_SimStopPowerSensor();
    afterStop = DRV_GetAuxInput();
    // Second way to start and stop the sensor: switching the measurement mode off must clear the
    // bit just as the direct stop does.
    DRV_SetMeasMode(DRV_MEAS_MODE_POWER_SENSOR);
    KRN_Sleep(60);
    DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
    afterModeSwitch = DRV_GetAuxInput();
  });
  EXPECT_EQ(beforeStart, 0);
  EXPECT_EQ(connecting, 1);
  EXPECT_EQ(afterStop, 0);
  EXPECT_EQ(afterModeSwitch, 0);
}

TEST(SimTaskSelfTest, TheTriggerSelfTestReportsNoTrigger) {
  // Starts as 1 so that the 0 expected below can only come from the call.
  std::uint8_t triggered = 1;
  RunInFirmware([&] {
    drv_test::EnableMeasurementDrivers();
    triggered = DRV_DconTestTrigger();
  });
  EXPECT_EQ(triggered, 0);
}

}  // namespace
