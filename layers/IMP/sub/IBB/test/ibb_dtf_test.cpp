// ibb_dtf_test.cpp - distance-to-fault processing: calibration-table
// interpolation, the transform of synthetic cable reflections with a fault
// at a known distance, the calibration steps and the peak list.
#include "ibb_dtf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <complex>
#include <numbers>

#include "ibb_corr.h"
#include "ibb_params.h"
#include "imm.h"
#include "lib_fft.h"
#include "mbb_dtf_types.h"

namespace {

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

using Row = std::array<LIB_LEVEL, 301>;

constexpr std::int32_t kDtf = 2;
constexpr std::int32_t kDtfPlain = 3;
constexpr std::int32_t kCalShortVswr = 6;
constexpr std::int32_t kCalShortCoupler = 7;
constexpr std::int32_t kCalLoad = 8;

// The level of an amplitude given in volts-like units, 1.0 being 0 dBm.
LIB_LEVEL Level(double amplitude) {
  return static_cast<LIB_LEVEL>(std::lround(20.0 * std::log10(amplitude) * FACTOR_DB)) +
         LIB_LEVEL_0DBM;
}

// --- Calibration tables ------------------------------------------------------

TEST(IbbDtfInterpolate, TablesAreInterpolatedBetweenTheirGridPoints) {
  std::array<LIB_LEVEL, IBB_DTF_CAL_POINTS> table{};
  for (int k = 0; k < IBB_DTF_CAL_POINTS; ++k) table[k] = 1000 * k;
  table[299] = 5000000;
  table[300] = -7;
  struct Case {
    std::uint32_t freq;
    LIB_LEVEL value;
  };
  const Case kCases[] = {
      {MBB_DTF_MIN_FREQ, 0},                            // first grid point
      {MBB_DTF_MIN_FREQ + 5 * IBB_DTF_CAL_STEP, 5000},  // on the grid: no slope
      {MBB_DTF_MIN_FREQ + 5 * IBB_DTF_CAL_STEP + IBB_DTF_CAL_STEP / 3, 5333},  // truncated
      {MBB_DTF_MIN_FREQ + 298 * IBB_DTF_CAL_STEP + IBB_DTF_CAL_STEP / 4,
       298000 + (5000000 - 298000) / 4 - 1},  // 0.24999997 of the slope
      {MBB_DTF_MIN_FREQ + 299 * IBB_DTF_CAL_STEP + IBB_DTF_CAL_STEP / 2,
       5000000 + (-7 - 5000000) / 2},                   // towards the last point
      {MBB_DTF_MIN_FREQ + 300 * IBB_DTF_CAL_STEP, -7},  // the last point itself
      {MBB_DTF_MAX_FREQ, -7},                           // 200 Hz beyond it
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.freq);
    EXPECT_EQ(IBB_DtfInterpolate(c.freq, table.data()), c.value);
  }
  EXPECT_ASSERTION(IBB_DtfInterpolate(MBB_DTF_MIN_FREQ - 1, table.data()),
                   "freq >= (UINT32)MBB_DTF_MIN_FREQ");
  EXPECT_ASSERTION(IBB_DtfInterpolate(MBB_DTF_MAX_FREQ + 1, table.data()),
                   "freq <= (UINT32)MBB_DTF_MAX_FREQ");
  EXPECT_ASSERTION(IBB_DtfInterpolate(MBB_DTF_MIN_FREQ, nullptr), "FSNormal != NULL");
}

// --- Transform of synthetic reflections -------------------------------------

// A cable of 100 m with velocity 2e8 m/s seen through a coupler that leaks
// 0.3 of the signal straight back and delays every reflection by
// `couplerBins` bins of the transform. The sweep's span shows the cable
// length over the trace (velocity x 44.23876953125 / length).
class IbbDtfReflection : public testing::Test {
 protected:
  static constexpr double kLength = 100.0;
  static constexpr double kVelocity = 2e8;
  static constexpr double kLeak = 0.3;
  static constexpr std::uint32_t kCenter = 1000000000;

  void SetUp() override {
    IBB_DtfInit();
    const double span = kVelocity * 44.23876953125 / kLength;
    IBB_SetStartFreq(kCenter - static_cast<std::uint32_t>(span / 2));
    IBB_SetStopFreq(kCenter + static_cast<std::uint32_t>(span / 2));
    IBB_SetDtfLength(kLength);
    IBB_SetDtfLevelOffset(0);
    IBB_SetDtfLossPerPoint(0);
  }

  // Seconds of delay per bin of the transform over the current span.
  static double BinDelay() {
    const double step = (static_cast<double>(IBB_GetStopFreq()) - IBB_GetStartFreq()) / 300.0;
    return 1.0 / (1024.0 * step);
  }

  // The levels of the coupler's leak plus a reflection `gamma` (with an
  // extra phase) delayed by `delay` seconds, at the trace's frequencies.
  static Row Reflection(double gamma, double delay, double phase) {
    Row row{};
    for (int i = 0; i < 301; ++i) {
      const double f = IBB_GetPointFrequency(static_cast<std::uint32_t>(i));
      const std::complex<double> wave =
          kLeak + std::polar(gamma, phase - 2.0 * std::numbers::pi * f * delay);
      row[i] = Level(std::abs(wave));
    }
    return row;
  }

  // The load calibration sweep: the leak alone over the calibration grid.
  static void CalibrateLoad() {
    Row load{};
    load.fill(Level(kLeak));
    IMM_SetInstrumentMode(kCalLoad);
    Row out{};
    IBB_DtfTransform(load.data(), out.data());
  }

  static int PeakIndex(const Row& out, int first) {
    int best = first;
    for (int i = first; i < 301; ++i) {
      if (out[i] > out[best]) best = i;
    }
    return best;
  }
};

TEST_F(IbbDtfReflection, AShortAtTheCouplerCalibratesBinPositionAndLevel) {
  constexpr int kCouplerBins = 14;
  IMM_SetInstrumentMode(kCalShortCoupler);
  const Row shortAtCoupler = Reflection(1.0, kCouplerBins * BinDelay(), 0.3);
  Row out{};
  IBB_DtfTransform(shortAtCoupler.data(), out.data());
  EXPECT_EQ(IBB_GetDtfBinOffset(), kCouplerBins);
  const double span = static_cast<double>(IBB_GetStopFreq()) - IBB_GetStartFreq();
  EXPECT_DOUBLE_EQ(IBB_GetDtfBinScale(), kCouplerBins * 301.0 / (span * 1024.0));
  // The short shows the calibrated level at its bin.
  EXPECT_EQ(PeakIndex(out, 10), kCouplerBins);
  EXPECT_EQ(out[kCouplerBins], 6994900);
}

// A fault at whole bin 90 beyond the coupler, at several phases of its
// reflection: the distance trace puts it at point 90 every time, and the
// peak list at 90 x 100 m / 300.
TEST_F(IbbDtfReflection, AFaultLandsAtItsDistanceWhateverItsPhase) {
  constexpr int kFaultBins = 90;
  const double faultMetres = kFaultBins * BinDelay() * kVelocity / 2.0;
  for (const int couplerBins : {0, 12, 37}) {
    IBB_SetDtfBinOffset(couplerBins);
    CalibrateLoad();
    IBB_DtfPrepare();
    for (const double phase : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}) {
      SCOPED_TRACE(testing::Message() << "coupler " << couplerBins << " phase " << phase);
      const double delay = (couplerBins + kFaultBins) * BinDelay();
      const Row cable = Reflection(0.05, delay, phase);
      IMM_SetInstrumentMode(kDtf);
      Row out{};
      IBB_DtfTransform(cable.data(), out.data());
      EXPECT_EQ(PeakIndex(out, 0), kFaultBins);

      IBB_SetDtfThreshold(out[kFaultBins] - static_cast<LIB_LEVEL>(6 * FACTOR_DB));
      MBB_DTF_PEAK_LIST list{};
      IBB_DtfPeakList(out.data(), &list);
      ASSERT_EQ(list.count, 1);
      EXPECT_DOUBLE_EQ(list.peaks[0].distance, kFaultBins * kLength / 300.0);
      EXPECT_EQ(list.peaks[0].level, out[kFaultBins]);
      EXPECT_NEAR(list.peaks[0].distance, faultMetres, kLength / 300.0);
    }
  }
}

TEST_F(IbbDtfReflection, TheLoadReferenceLeavesOnlyTheFault) {
  IBB_SetDtfBinOffset(12);
  CalibrateLoad();
  IBB_DtfPrepare();
  Row load{};
  load.fill(Level(kLeak));
  Row out{};
  // The load itself: nothing is left after the subtraction (magnitude 0).
  IMM_SetInstrumentMode(kDtf);
  IBB_DtfTransform(load.data(), out.data());
  for (int i = 0; i < 301; ++i) EXPECT_EQ(out[i], LIB_UintToLevel(0)) << i;
  // Without the subtraction the leak's own lobe at the coupler dominates.
  IMM_SetInstrumentMode(kDtfPlain);
  const Row cable = Reflection(0.05, (12 + 90) * BinDelay(), 0.0);
  IBB_DtfTransform(cable.data(), out.data());
  EXPECT_EQ(PeakIndex(out, 0), 0);
  EXPECT_EQ(PeakIndex(out, 40), 90 + 12);  // no bin offset without the reference
}

TEST_F(IbbDtfReflection, TheShortCalibrationBecomesTheNormalisationOfTheSpan) {
  Row shortSweep{};
  for (int k = 0; k < 301; ++k) shortSweep[k] = 7000000 + 1000 * k;
  IMM_SetInstrumentMode(kCalShortVswr);
  Row out{};
  IBB_DtfTransform(shortSweep.data(), out.data());
  IBB_DtfPrepare();
  const LIB_LEVEL* upper = IMM_GetNormalizationTable(0);
  const LIB_LEVEL* lower = IMM_GetNormalizationTable(1);
  for (const int i : {0, 150, 300}) {
    const std::uint32_t f = IBB_GetPointFrequency(static_cast<std::uint32_t>(i));
    const double k = (f - 10000000.0) / IBB_DTF_CAL_STEP;
    EXPECT_NEAR(upper[i], 7000000 + 1000 * k, 1.0) << i;
    EXPECT_EQ(lower[i], upper[i]) << i;
  }
}

// The load step's output (the transform without the subtraction) carries
// the offset as the calibrated display does.
TEST_F(IbbDtfReflection, OutputAddsLevelOffsetAndLossAndStaysInsideTheLimits) {
  Row row{};
  row.fill(Level(kLeak));
  IMM_SetInstrumentMode(kCalLoad);
  Row plain{};
  IBB_DtfTransform(row.data(), plain.data());
  IBB_SetDtfLevelOffset(1000);
  IBB_SetDtfLossPerPoint(3300);
  Row out{};
  IBB_DtfTransform(row.data(), out.data());
  for (const int i : {0, 1, 150, 300}) EXPECT_EQ(out[i], plain[i] + 1000 + 3300 * i) << i;
  IBB_SetDtfLossPerPoint(0);
  IBB_SetDtfLevelOffset(40000000);
  IBB_DtfTransform(row.data(), out.data());
  for (const LIB_LEVEL v : out) EXPECT_EQ(v, 23221600 - 1);
  IBB_SetDtfLevelOffset(-40000000);
  IBB_DtfTransform(row.data(), out.data());
  for (const LIB_LEVEL v : out) EXPECT_EQ(v, -23221600 + 1);
}

// The display without calibration reads every row with the uncalibrated
// level offset, whatever a coupler step has set since: the same cable reads
// the same before a calibration and after one is voided. The calibrated
// modes take the coupler's offset.
TEST_F(IbbDtfReflection, TheDisplayWithoutCalibrationKeepsTheUncalibratedLevelOffset) {
  const Row cable = Reflection(0.05, 90 * BinDelay(), 0.0);
  Row reference{};
  IMM_SetInstrumentMode(kCalLoad);
  IBB_DtfTransform(cable.data(), reference.data());  // offset 0
  struct Case {
    std::int32_t mode;
    LIB_LEVEL offset;
    LIB_LEVEL expectedOffset;
  };
  constexpr Case kCases[] = {
      {kDtfPlain, 0, IBB_DTF_LEVEL_OFFSET_INIT},
      {kDtfPlain, 1234567, IBB_DTF_LEVEL_OFFSET_INIT},
      {kDtfPlain, IBB_DTF_LEVEL_OFFSET_INIT, IBB_DTF_LEVEL_OFFSET_INIT},
      {kCalLoad, 1234567, 1234567},
      {kCalShortVswr, 1234567, 1234567},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", offset " << c.offset);
    IBB_SetDtfLevelOffset(c.offset);
    IMM_SetInstrumentMode(c.mode);
    Row out{};
    IBB_DtfTransform(cable.data(), out.data());
    for (const int i : {0, 90, 150, 300}) EXPECT_EQ(out[i], reference[i] + c.expectedOffset) << i;
    EXPECT_EQ(IBB_GetDtfLevelOffset(), c.offset);
  }
}

// An offset whose window would leave the transform buffer reads the window
// of the nearest offset that fits: the highest one above, 0 below.
TEST_F(IbbDtfReflection, ABinOffsetBeyondTheBufferReadsOnlyInsideIt) {
  // The window (301 complex points and the 301 after them) of the highest
  // offset ends at the buffer's last element.
  constexpr std::int32_t kHighest = (static_cast<std::int32_t>(LIB_IFFT_BUFFER_SIZE) - 1 - 602) / 2;
  const auto distanceTrace = [this](std::int32_t offset) {
    IBB_SetDtfBinOffset(offset);
    CalibrateLoad();
    IBB_DtfPrepare();
    IMM_SetInstrumentMode(kDtf);
    const Row cable = Reflection(0.05, 700 * BinDelay(), 0.0);
    Row out{};
    IBB_DtfTransform(cable.data(), out.data());
    return out;
  };
  const Row highest = distanceTrace(kHighest);
  const Row lowest = distanceTrace(0);
  ASSERT_NE(highest, lowest);  // the two windows show different parts
  struct Case {
    std::int32_t offset;
    const Row& sameAs;
  };
  const Case kCases[] = {
      {kHighest + 1, highest}, {5000, highest}, {INT32_MAX, highest}, {-1, lowest}, {INT32_MIN, lowest},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(distanceTrace(c.offset), c.sameAs);
  }
}

TEST_F(IbbDtfReflection, AModeOutsideTheDistanceModesStopsTheFirmware) {
  Row row{};
  Row out{};
  IMM_SetInstrumentMode(1);
  EXPECT_ASSERTION(IBB_DtfTransform(row.data(), out.data()), "no valid instrMode");
}

}  // namespace
