// carrier_row.h - the check the whole-firmware tests make of a 301-point row
// of trace maxima swept over the three-carrier scenario.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ibb_smrk.h"
#include "lib_level.h"

namespace system_test {

// Finds the main carrier and then the next lower peak twice, as the
// marker's peak search does, and checks that they lie at points 150, 75
// and 225 (within 3) and read `expectedDbm` of their points within 0.5 dB.
// The row holds levels without the trace's unit offset.
template <typename Expected>
void ExpectThreeCarriers(const std::array<LIB_LEVEL, 301>& row, LIB_LEVEL unitOffset,
                         Expected expectedDbm) {
  const auto dbm = [unitOffset](LIB_LEVEL level) { return (level + unitOffset) / FACTOR_DB; };
  const LIB_LEVEL excursion = static_cast<LIB_LEVEL>(6 * FACTOR_DB);
  const int main = IBB_FindPeak(row.data(), 301, excursion);
  EXPECT_NEAR(main, 150, 3);
  EXPECT_NEAR(dbm(row[main]), expectedDbm(main), 0.5);
  const int side1 = IBB_FindPeak(row.data(), main, excursion);
  const int side2 = IBB_FindPeak(row.data(), side1, excursion);
  EXPECT_NEAR(std::min(side1, side2), 75, 3);
  EXPECT_NEAR(std::max(side1, side2), 225, 3);
  EXPECT_NEAR(dbm(row[side1]), expectedDbm(side1), 0.5);
  EXPECT_NEAR(dbm(row[side2]), expectedDbm(side2), 0.5);
}

}  // namespace system_test
