// ibb_proc_test.cpp - the point-by-point stages: RMS conversion, the trace
// methods, the tracking-generator reference and the channel power.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "ibb_chpw.h"
#include "ibb_params.h"
#include "ibb_proc.h"
#include "ibb_trg.h"
#include "imm.h"

namespace {

using Row = std::array<LIB_LEVEL, 301>;

TEST(IbbRms, TheLevelIsTheRootOfTheMeanOfTheSquares) {
  // Four times the sum of squares over the same count is twice the RMS
  // amplitude: one octave (349525 units); four times the count as well
  // leaves the mean, and so the level, where it was.
  const float sums[4] = {1.0e-6f, 4.0e-6f, 4.0e-6f, 0.0f};
  std::int32_t counts[4] = {10, 10, 40, 0};
  LIB_LEVEL levels[4];
  IBB_RmsSumToLevel(sums, 4, levels);
  IBB_RmsCountToLevel(counts, 4);
  EXPECT_EQ(counts[3], -349525);  // a count of 0
  IBB_RmsLevel(levels, counts, 4);
  EXPECT_EQ(levels[1] - levels[0], 349525);
  EXPECT_NEAR(levels[2], levels[0], 2);
  // A sum of 0 lies below its count's level: the level is held at 0.
  LIB_LEVEL low[1] = {100};
  const LIB_LEVEL nr[1] = {301};
  IBB_RmsLevel(low, nr, 1);
  EXPECT_EQ(low[0], 0);
  EXPECT_EXIT(IBB_RmsSumToLevel(nullptr, 1, levels), testing::ExitedWithCode(1), "in != NULL");
  EXPECT_EXIT(IBB_RmsLevel(levels, nullptr, 1), testing::ExitedWithCode(1), "inNr != NULL");
}

TEST(IbbTraceMethods, ClearWriteAverageAndMaxHoldPointByPoint) {
  struct Case {
    const char* name;
    void (*method)(const LIB_LEVEL*, std::uint32_t, LIB_LEVEL*);
    LIB_LEVEL old;
    LIB_LEVEL in;
    LIB_LEVEL result;
  };
  const Case kCases[] = {
      {"clear/write overwrites a higher value", IBB_ClearWrite, 500, -7, -7},
      {"average truncates toward zero below 0", IBB_Average, -10, 0, -9},
      {"average truncates toward zero above 0", IBB_Average, 10, 0, 9},
      {"average weighs the new value 1/10", IBB_Average, 1000, 2000, 1100},
      {"max hold takes a higher value", IBB_MaxHold, -5, 3, 3},
      {"max hold never lowers a point", IBB_MaxHold, 3, -5, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LIB_LEVEL dst[2] = {c.old, 77};
    c.method(&c.in, 1, dst);
    EXPECT_EQ(dst[0], c.result);
    EXPECT_EQ(dst[1], 77);  // only n points
  }
}

TEST(IbbTraceMethods, LevelsAtTheLimitsStopTheFirmware) {
  LIB_LEVEL dst[1] = {0};
  const LIB_LEVEL high[1] = {ibb_MAX_VAL};
  const LIB_LEVEL low[1] = {ibb_MIN_VAL};
  const LIB_LEVEL noValue[1] = {INT32_MAX};
  EXPECT_EXIT(IBB_Average(high, 1, dst), testing::ExitedWithCode(1),
              " input: 0x1625560 > 0x1625560");
  EXPECT_EXIT(IBB_MaxHold(low, 1, dst), testing::ExitedWithCode(1),
              " input: 0xFE9DAAA0 < 0xFE9DAAA0");
  EXPECT_EXIT(IBB_ClearWrite(noValue, 1, dst), testing::ExitedWithCode(1), " input: 0x7FFFFFFF");
  const LIB_LEVEL inside[2] = {ibb_MAX_VAL - 1, ibb_MIN_VAL + 1};
  LIB_LEVEL out[2] = {0, 0};
  IBB_ClearWrite(inside, 2, out);
  EXPECT_EQ(out[1], ibb_MIN_VAL + 1);
}

Row Ramp(LIB_LEVEL base, LIB_LEVEL step) {
  Row row;
  for (int i = 0; i < 301; ++i) row[i] = base + i * step;
  return row;
}

TEST(IbbReference, OpenThenClosedKeepsTheMeanOfTheTwoSweeps) {
  Row table{};
  const Row open = Ramp(-1000, 10);
  const Row closed = Ramp(-2001, 30);
  IBB_StoreReference(open.data(), IMM_MODE_CAL_OPEN, table.data());
  EXPECT_EQ(table, open);
  IBB_StoreReference(closed.data(), IMM_MODE_CAL_CLOSED, table.data());
  EXPECT_EQ(table[0], (-1000 - 2001) / 2);  // integer mean, toward zero
  EXPECT_EQ(table[300], (-1000 + 3000 - 2001 + 9000) / 2);
  // A distance-to-fault calibration mode stores like the open one.
  IBB_StoreReference(closed.data(), IMM_MODE_CAL_LOAD_DTF, table.data());
  EXPECT_EQ(table, closed);
}

TEST(IbbReference, AThroughConnectionNormalisesToZeroDb) {
  Row table{};
  const Row through = Ramp(-3000000, 1234);
  IBB_StoreReference(through.data(), IMM_MODE_CAL_OPEN, table.data());
  IBB_SetUnitOffset(0);
  // A burst of points 100 to 149 of the same connection.
  Row values = through;
  IBB_Normalize(values.data() + 100, 50, 100, table.data());
  for (int i = 100; i < 150; ++i) EXPECT_EQ(values[i], 0) << i;
  EXPECT_EQ(values[99], through[99]);
  EXPECT_EQ(values[150], through[150]);
  // The unit offset is taken off as well.
  IBB_SetUnitOffset(5000);
  LIB_LEVEL one[1] = {through[7] + 100};
  IBB_Normalize(one, 1, 7, table.data());
  EXPECT_EQ(one[0], 100 - 5000);
}

// A fed level (up to +-300 dB) less a reference and a unit offset can
// leave the chain's limits: the normalised level stays just inside them,
// and the trace methods take it.
struct BeyondCase {
  const char* pName;
  double levelDb;
  double referenceDb;
  double unitOffsetDb;
  LIB_LEVEL expected;
};

class IbbNormalizeBeyond : public testing::TestWithParam<BeyondCase> {};

TEST_P(IbbNormalizeBeyond, StaysInsideTheChainsLimits) {
  constexpr double kPerDb = 58054.0;
  const BeyondCase& c = GetParam();
  Row table{};
  table.fill(static_cast<LIB_LEVEL>(c.referenceDb * kPerDb));
  IBB_SetUnitOffset(static_cast<LIB_LEVEL>(c.unitOffsetDb * kPerDb));
  LIB_LEVEL level[1] = {static_cast<LIB_LEVEL>(c.levelDb * kPerDb)};
  IBB_Normalize(level, 1, 42, table.data());
  EXPECT_EQ(level[0], c.expected);
  LIB_LEVEL copied[1] = {};
  IBB_CopyLevels(level, 1, copied);
  EXPECT_EQ(copied[0], level[0]);
  IBB_SetUnitOffset(0);
}

INSTANTIATE_TEST_SUITE_P(
    IbbReference, IbbNormalizeBeyond,
    testing::Values(BeyondCase{"AboveTheTop", 300.0, -55.0, -140.0, ibb_MAX_VAL - 1},
                    BeyondCase{"BelowTheBottom", -300.0, 150.0, 140.0, ibb_MIN_VAL + 1},
                    BeyondCase{"FarBeyond", 300.0, -300.0, -300.0, ibb_MAX_VAL - 1},
                    BeyondCase{"Inside", 100.0, -55.0, -140.0, static_cast<LIB_LEVEL>(100.0 * 58054.0) -
                                                                   static_cast<LIB_LEVEL>(-55.0 * 58054.0) -
                                                                   static_cast<LIB_LEVEL>(-140.0 * 58054.0)}),
    [](const testing::TestParamInfo<BeyondCase>& info) { return std::string(info.param.pName); });

constexpr double kLevelPerDb = 58054.9012;

TEST(IbbChannelPower, AFlatTraceGivesItsLevelPlusTheBandwidthRatio) {
  const LIB_LEVEL flat = static_cast<LIB_LEVEL>(-30.0 * kLevelPerDb);
  Row row;
  row.fill(flat);
  // 1 MHz span: 3333.33 Hz per point; 101 points at a 30 kHz RBW.
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(101000000);
  IBB_SetRbwHz(30000.0);
  IBB_SetChannelStartPoint(100);
  IBB_SetChannelStopPoint(200);
  EXPECT_DOUBLE_EQ(IBB_ChannelWidth(300), 1000000.0);
  const double expectedDb = -30.0 + 10.0 * std::log10(101 * (1000000.0 / 300.0) / 30000.0);
  EXPECT_NEAR(IBB_ChannelPower(row.data()), expectedDb * kLevelPerDb, 2.0);
  // A point outside the channel does not count.
  row[99] = flat + 20 * 58055;
  row[201] = flat + 20 * 58055;
  EXPECT_NEAR(IBB_ChannelPower(row.data()), expectedDb * kLevelPerDb, 2.0);
}

TEST(IbbChannelPower, ATimeSlotIsTheMeanOfThePointsSummed) {
  IBB_SetStartFreq(900000000);
  IBB_SetStopFreq(900000000);  // zero span
  IBB_SetRbwHz(100000.0);
  Row row;
  row.fill(static_cast<LIB_LEVEL>(-10.0 * kLevelPerDb));
  // Two points 10 dB higher among 10: mean = (8 + 2 x 10) / 10 = 2.8 x.
  IBB_SetChannelStartPoint(50);
  IBB_SetChannelStopPoint(59);
  row[52] = row[57] = 0;
  EXPECT_NEAR(IBB_ChannelPower(row.data()), (-10.0 + 10.0 * std::log10(2.8)) * kLevelPerDb, 2.0);
  // A slot of a single point is that point's level.
  IBB_SetChannelStartPoint(52);
  IBB_SetChannelStopPoint(52);
  EXPECT_NEAR(IBB_ChannelPower(row.data()), 0.0, 1.0);
}

TEST(IbbChannelPower, AChannelWiderThanTheSpanIsCutToTheTrace) {
  IBB_SetStartFreq(100000000);
  IBB_SetStopFreq(100300000);  // 1 kHz per point
  IBB_SetRbwHz(1000.0);
  IBB_SetChannelStartPoint(-1);
  IBB_SetChannelStopPoint(301);
  Row row;
  row.fill(0);
  // 301 points of 1 kHz at 1 kHz RBW: 301 x the point power.
  EXPECT_NEAR(IBB_ChannelPower(row.data()), 10.0 * std::log10(301.0) * kLevelPerDb, 2.0);
  // A point without value leaves the power without value.
  row[10] = INT32_MAX;
  EXPECT_EQ(IBB_ChannelPower(row.data()), INT32_MAX);
}

}  // namespace
