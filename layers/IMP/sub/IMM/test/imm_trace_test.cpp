// imm_trace_test.cpp - result handling of trace bursts: the trace method
// across bursts and sweeps, the status flag, the rows by detector, the
// tracking-generator reference and the channel power at the end of a sweep.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ibb_dtf.h"
#include "ibb_params.h"
#include "ibb_proc.h"
#include "imm.h"
#include "imm_testing.h"
#include "sac.h"

namespace {

using Row = std::array<std::int32_t, 301>;
using imm_testing::ConsumerLock;
using imm_testing::gDispatches;

// Raw detector values of the simulated hardware sit above 0; with the
// default correction (no calibration, attenuation and IF gain step 0) they
// come back unchanged.
Row Flat(std::int32_t value) {
  Row row;
  row.fill(value);
  return row;
}

Row Ramp(std::int32_t base, std::int32_t step) {
  Row row;
  for (int i = 0; i < 301; ++i) row[i] = base + i * step;
  return row;
}

// Feeds one sweep of a peak detector (max and min arrays) in bursts that
// end at the given points; `events` per burst.
void Sweep(const Row& max, const Row& min, const std::vector<int>& ends,
           const std::vector<std::uint8_t>& events = {},
           std::int32_t detector = SAC_DETECTOR_PEAKMINMAX) {
  int first = 0;
  for (std::size_t b = 0; b < ends.size(); ++b) {
    SAC_TRACE_RESULT block{};
    block.firstSample = static_cast<std::uint16_t>(first);
    block.nrOfSamples = static_cast<std::uint16_t>(ends[b] - first + 1);
    block.detector = detector;
    block.events = b < events.size() ? events[b] : 0;
    block.pPeakMax = max.data() + first;
    block.pPeakMin = min.data() + first;
    block.pSample = max.data() + first;
    IMM_HandleTraceResult(&block, ends[b] == 300 ? 1 : 0);
    first = ends[b] + 1;
  }
}

void Sweep(const Row& levels, const std::vector<int>& ends = {300},
           const std::vector<std::uint8_t>& events = {}) {
  Sweep(levels, levels, ends, events, SAC_DETECTOR_PEAKMAX);
}

Row MaxRow(DOB_HANDLE hTrace) {
  ConsumerLock lock(hTrace);
  Row row;
  for (std::int16_t i = 0; i < 301; ++i) row[i] = DOB_TrcQueryMaxValue(hTrace, i);
  return row;
}

Row MinRow(DOB_HANDLE hTrace) {
  ConsumerLock lock(hTrace);
  Row row;
  for (std::int16_t i = 0; i < 301; ++i) row[i] = DOB_TrcQueryMinValue(hTrace, i);
  return row;
}

std::uint8_t Status(DOB_HANDLE hTrace) {
  ConsumerLock lock(hTrace);
  return DOB_QueryStatusFlag(hTrace);
}

std::uint16_t Position(DOB_HANDLE hTrace) {
  ConsumerLock lock(hTrace);
  return DOB_TrcQuerySweepPosition(hTrace);
}

class ImmTrace : public imm_testing::Boot {
 protected:
  // A trace object set up for a spectrum sweep up to 100 MHz (flags kept
  // at IF gain step 0).
  static DOB_HANDLE Setup(std::int32_t method, std::int32_t detector = SAC_DETECTOR_PEAKMAX) {
    const DOB_HANDLE hTrace = DOB_CreateDataObject(DOB_TRACE, 0);
    IMM_SetTraceDob(hTrace);
    IMM_SetDetector(detector);
    IMM_SetMethod(method);
    IMM_SetInstrumentMode(IMM_MODE_ANALYSER);
    IBB_SetStartFreq(10000000);
    IBB_SetStopFreq(100000000);
    imm_testing::CountDispatches(hTrace, 0);
    return hTrace;
  }
};

TEST_F(ImmTrace, ARestartIsWrittenAsClearWriteAndAveragingStartsWithTheNextSweep) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_AVERAGE);
    IMM_SetRestart(1);
    IMM_SetResetPending(1);
    // Three bursts; the restart holds for all of them and ends with the last.
    Sweep(Flat(1000000), {99, 199, 300});
    EXPECT_EQ(gDispatches[0], 3);
    EXPECT_EQ(MaxRow(hTrace), Flat(1000000));
    EXPECT_FALSE(IMM_IsResetPending());
    Sweep(Flat(2000000), {150, 300});
    EXPECT_EQ(MaxRow(hTrace), Flat(1100000));
    EXPECT_EQ(MinRow(hTrace), Flat(1100000));  // the same values in both rows
    EXPECT_EQ(Position(hTrace), 301);
  });
}

TEST_F(ImmTrace, ARestartInTheMiddleOfASweepHoldsUntilItsLastBlock) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_MAXHOLD);
    IMM_SetRestart(1);
    Sweep(Flat(3000000));
    // Points 0 to 99 of a lower sweep are held, then the restart arrives.
    SAC_TRACE_RESULT block{};
    const Row low = Flat(1000000);
    block.nrOfSamples = 100;
    block.detector = SAC_DETECTOR_PEAKMAX;
    block.pPeakMax = block.pPeakMin = low.data();
    IMM_HandleTraceResult(&block, 0);
    EXPECT_EQ(MaxRow(hTrace)[0], 3000000);
    EXPECT_EQ(Position(hTrace), 100);
    IMM_SetRestart(1);
    block.firstSample = 100;
    block.nrOfSamples = 100;
    block.pPeakMax = block.pPeakMin = low.data() + 100;
    IMM_HandleTraceResult(&block, 0);
    block.firstSample = 200;
    block.nrOfSamples = 101;
    block.pPeakMax = block.pPeakMin = low.data() + 200;
    IMM_HandleTraceResult(&block, 1);
    Row expected = Flat(1000000);
    for (int i = 0; i < 100; ++i) expected[i] = 3000000;
    EXPECT_EQ(MaxRow(hTrace), expected);
    // The restart is used up: the next sweep holds the maxima again.
    Sweep(Flat(500000));
    EXPECT_EQ(MaxRow(hTrace), expected);
  });
}

// What the restart's callback finds: the calls, the dispatches before it,
// the sweep position and point 300 of the trace object.
struct SweptSeen {
  int calls = 0;
  int dispatches = 0;
  std::uint16_t position = 0;
  std::int32_t last = 0;
};
SweptSeen gSwept;
DOB_HANDLE gSweptTrace = nullptr;

void RecordSwept() {
  ++gSwept.calls;
  gSwept.dispatches = gDispatches[0];
  gSwept.position = Position(gSweptTrace);
  gSwept.last = MaxRow(gSweptTrace)[300];
}

TEST_F(ImmTrace, TheRestartCallbackComesOnceWhenTheTraceHoldsTheSweepBeforeItsDispatch) {
  Start([] {
    gSwept = SweptSeen{};
    gSweptTrace = Setup(IBB_METHOD_CLEARWRITE);
    // A sweep without a restart calls nothing.
    IMM_SetRestartSweptCallback(RecordSwept);
    Sweep(Flat(1000000), {150, 300});
    EXPECT_EQ(gSwept.calls, 0);
    const std::int32_t before = MaxRow(gSweptTrace)[300];
    IMM_SetRestart(1);
    Sweep(Flat(2000000), {150, 300});
    EXPECT_EQ(gSwept.calls, 1);
    EXPECT_EQ(gSwept.dispatches, 3);  // the last block not yet dispatched
    EXPECT_EQ(gSwept.position, 301);
    EXPECT_NE(gSwept.last, before);  // the restart's sweep is in
    EXPECT_EQ(gSwept.last, MaxRow(gSweptTrace)[300]);
    EXPECT_FALSE(IMM_IsRestartPending());
    // Called once: the next restart's sweep calls nothing.
    IMM_SetRestart(1);
    Sweep(Flat(3000000), {300});
    EXPECT_EQ(gSwept.calls, 1);
  });
}

TEST_F(ImmTrace, AKeptEventFlagMarksTheTraceUntilTheEndOfASweepWithoutFlags) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_CLEARWRITE);
    const Row levels = Flat(1000000);
    // An overload in the second burst: set from there to the end of the
    // sweep, through a burst without flags and the last block.
    Sweep(levels, {99});
    EXPECT_EQ(Status(hTrace), 0);
    SAC_TRACE_RESULT block{};
    block.detector = SAC_DETECTOR_PEAKMAX;
    const auto feed = [&](int first, int n, std::uint8_t events, std::uint8_t isLast) {
      block.firstSample = static_cast<std::uint16_t>(first);
      block.nrOfSamples = static_cast<std::uint16_t>(n);
      block.events = events;
      block.pPeakMax = block.pPeakMin = levels.data() + first;
      IMM_HandleTraceResult(&block, isLast);
      return Status(hTrace);
    };
    EXPECT_EQ(feed(100, 100, SAC_RESULT_EV_OVERLOAD, 0), 1);
    EXPECT_EQ(feed(200, 50, 0, 0), 1);
    EXPECT_EQ(feed(250, 51, 0, 1), 1);
    // The next sweep without flags clears it at its last block only.
    EXPECT_EQ(feed(0, 150, 0, 0), 1);
    EXPECT_EQ(feed(150, 151, 0, 1), 0);
    // Flags dropped by the filter (IF gain above the limit of a start below
    // 1.5 MHz, stop above 30 MHz) do not mark it.
    IBB_SetStartFreq(1000000);
    IBB_SetIfGainIndex(1);
    EXPECT_EQ(feed(0, 301, SAC_RESULT_EV_OVERLOAD, 1), 0);
    // Uncalibrated marks every block.
    IBB_SetIfGainIndex(0);
    IMM_SetUncalibrated(1);
    EXPECT_EQ(feed(0, 301, 0, 1), 1);
  });
}

TEST_F(ImmTrace, MinMaxFillsEachRowFromItsOwnArray) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_CLEARWRITE, SAC_DETECTOR_PEAKMINMAX);
    const Row max = Ramp(2000000, 100);
    const Row min = Ramp(1000000, 50);
    Sweep(max, min, {100, 300});
    EXPECT_EQ(MaxRow(hTrace), max);
    EXPECT_EQ(MinRow(hTrace), min);
  });
}

TEST_F(ImmTrace, RmsBlocksBecomeLevelsFromSumsAndCounts) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_CLEARWRITE, SAC_DETECTOR_RMSCOUNT);
    std::array<float, 301> sums;
    std::array<std::int32_t, 301> counts;
    for (int i = 0; i < 301; ++i) {
      sums[i] = (i < 150) ? 1.0e-3f : 4.0e-3f;
      counts[i] = 16;
    }
    SAC_TRACE_RESULT block{};
    block.nrOfSamples = 301;
    block.detector = SAC_DETECTOR_RMSCOUNT;
    block.pRmsPower = sums.data();
    block.pRmsCount = counts.data();
    IMM_HandleTraceResult(&block, 1);
    const Row row = MaxRow(hTrace);
    EXPECT_GT(row[0], 0);
    EXPECT_EQ(row[200] - row[0], 349525);  // four times the power: one octave
    EXPECT_EQ(MinRow(hTrace), row);
  });
}

TEST_F(ImmTrace, AThroughConnectionNormalisedAgainstItsReferenceIsZeroDb) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_CLEARWRITE, SAC_DETECTOR_PEAKMINMAX);
    IBB_SetUnitOffset(0);
    const Row max = Ramp(3000000, 1000);
    const Row min = Ramp(2000000, 700);
    IMM_SetInstrumentMode(IMM_MODE_CAL_OPEN);
    Sweep(max, min, {99, 199, 300});
    IMM_SetInstrumentMode(IMM_MODE_NORMALIZED);
    Sweep(max, min, {99, 199, 300});
    EXPECT_EQ(MaxRow(hTrace), Flat(0));
    EXPECT_EQ(MinRow(hTrace), Flat(0));
  });
}

TEST_F(ImmTrace, TheClosedCalibrationAveragesOncePerSweepWithTheCompleteRows) {
  Start([] {
    Setup(IBB_METHOD_CLEARWRITE);
    IMM_SetInstrumentMode(IMM_MODE_CAL_OPEN);
    Sweep(Flat(1000000), {99, 199, 300});
    IMM_SetInstrumentMode(IMM_MODE_CAL_CLOSED);
    Sweep(Flat(3000000), {99, 199, 300});
    // Averaged once: the mean of the two sweeps at every point, not a value
    // drawn towards the later one by an average at every burst.
    const LIB_LEVEL* pTable = IMM_GetNormalizationTable(0);
    for (int i = 0; i < 301; ++i) ASSERT_EQ(pTable[i], 2000000) << i;
    EXPECT_EQ(IMM_GetNormalizationTable(1)[150], 2000000);
  });
}

TEST_F(ImmTrace, TheLastBlockUpdatesThePowerObjectWithTheChannelPower) {
  Start([] {
    Setup(IBB_METHOD_CLEARWRITE);
    const DOB_HANDLE hPower = DOB_CreateDataObject(DOB_POWER, 0);
    IMM_SetPowerDob(hPower);
    imm_testing::CountDispatches(hPower, 1);
    DOB_SetFiltering(0);
    IBB_SetRbwHz(300000.0);  // one frequency step of the 90 MHz span
    IBB_SetChannelStartPoint(0);
    IBB_SetChannelStopPoint(9);
    const LIB_LEVEL flat = 20 * 58055;
    Sweep(Flat(flat), {99, 199});
    EXPECT_EQ(gDispatches[1], 0);
    Sweep(Flat(flat), {300});
    EXPECT_EQ(gDispatches[1], 1);
    ConsumerLock lock(hPower);
    // Ten points of one RBW each: 10 dB above the point level.
    EXPECT_NEAR(DOB_PwrQueryLevel(hPower), flat + 10.0 * 58054.9012, 60.0);
    EXPECT_EQ(DOB_QueryStatusFlag(hPower), 1);
  });
}

TEST_F(ImmTrace, DistanceToFaultWritesTheTransformOnlyWhenTheSweepIsComplete) {
  Start([] {
    const DOB_HANDLE hTrace = Setup(IBB_METHOD_CLEARWRITE);
    IMM_SetInstrumentMode(IMM_MODE_DTF_NO_REF);
    const Row reflection = Ramp(1000000, 2000);
    int first = 0;
    for (const int end : {99, 199}) {
      SAC_TRACE_RESULT block{};
      block.firstSample = static_cast<std::uint16_t>(first);
      block.nrOfSamples = static_cast<std::uint16_t>(end - first + 1);
      block.detector = SAC_DETECTOR_PEAKMAX;
      block.pPeakMax = block.pPeakMin = reflection.data() + first;
      IMM_HandleTraceResult(&block, 0);
      first = end + 1;
    }
    EXPECT_EQ(gDispatches[0], 0);
    EXPECT_EQ(Position(hTrace), 0);
    SAC_TRACE_RESULT last{};
    last.firstSample = 200;
    last.nrOfSamples = 101;
    last.detector = SAC_DETECTOR_PEAKMAX;
    last.pPeakMax = last.pPeakMin = reflection.data() + 200;
    IMM_HandleTraceResult(&last, 1);
    EXPECT_EQ(gDispatches[0], 1);
    EXPECT_EQ(Position(hTrace), 301);
    // Both rows hold the transform of the complete reflection row.
    Row transform;
    IBB_DtfTransform(reflection.data(), transform.data());
    EXPECT_EQ(MaxRow(hTrace), transform);
    EXPECT_EQ(MinRow(hTrace), transform);
  });
}

TEST_F(ImmTrace, ANullBlockOrAnUnknownMethodStopsTheFirmware) {
  Start([] {
    Setup(IBB_METHOD_CLEARWRITE);
    EXPECT_EXIT(IMM_HandleTraceResult(nullptr, 0), testing::ExitedWithCode(1), "pResults != 0");
    IMM_SetMethod(3);
    EXPECT_EXIT(Sweep(Flat(1000)), testing::ExitedWithCode(1), "FALSE");
  });
}

}  // namespace
