// ibb_dtf_list_test.cpp - the peak list of a distance-to-fault trace:
// threshold crossings, at most ten peaks, a peak still open at the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "ibb_dtf.h"
#include "ibb_params.h"

namespace {

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

using Row = std::array<LIB_LEVEL, 301>;

// Thresholds at 0; each crossing is a plateau of `width` points at `level`
// with its highest point in the middle.
TEST(IbbDtfPeakList, EachStretchAboveTheThresholdGivesItsHighestPoint) {
  IBB_SetDtfThreshold(0);
  IBB_SetDtfLength(150.0);
  IBB_SetUnit(5);
  IBB_SetUnitOffset(-777);
  Row row{};
  row.fill(-100);
  row[20] = 0;  // reaching the threshold counts
  row[21] = 40;
  row[22] = 5;
  row[100] = 10;
  row[101] = 10;  // equal values: the first stays
  row[299] = 50;  // still above at point 300: dropped
  row[300] = 60;
  MBB_DTF_PEAK_LIST list{};
  IBB_DtfPeakList(row.data(), &list);
  ASSERT_EQ(list.count, 2);
  EXPECT_DOUBLE_EQ(list.peaks[0].distance, 21 * 150.0 / 300.0);
  EXPECT_EQ(list.peaks[0].level, 40);
  EXPECT_DOUBLE_EQ(list.peaks[1].distance, 100 * 150.0 / 300.0);
  EXPECT_EQ(list.peaks[1].level, 10);
  EXPECT_EQ(list.unit, 5);
  EXPECT_EQ(list.unitOffset, -777);
}

TEST(IbbDtfPeakList, AtMostTenPeaksAreListedAndAStartAboveDoesNotCount) {
  IBB_SetDtfThreshold(0);
  IBB_SetDtfLength(300.0);
  Row row{};
  row.fill(-1);
  row[0] = 5;
  row[1] = 5;  // above from the start: no crossing
  for (int p = 0; p < 12; ++p) row[10 + 20 * p] = 100 + p;
  MBB_DTF_PEAK_LIST list{};
  IBB_DtfPeakList(row.data(), &list);
  ASSERT_EQ(list.count, 10);
  for (int p = 0; p < 10; ++p) {
    EXPECT_DOUBLE_EQ(list.peaks[p].distance, 10.0 + 20 * p) << p;
    EXPECT_EQ(list.peaks[p].level, 100 + p) << p;
  }
  EXPECT_ASSERTION(IBB_DtfPeakList(nullptr, &list), "in != NULL");
  EXPECT_ASSERTION(IBB_DtfPeakList(row.data(), nullptr), "out != NULL");
}

}  // namespace
