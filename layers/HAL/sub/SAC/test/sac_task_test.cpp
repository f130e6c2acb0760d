// sac_task_test.cpp - "SACTASK" end to end on the virtual clock with the
// real drivers and "SIMTASK": result blocks, stop, hold and continue, the
// list end and the number of sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sac_local.h"
#include "sac_test_firmware.h"

namespace {

using sac_test::Block;
using sac_test::RunInFirmware;
using sac_test::sRecord;
using sac_test::TraceSweep;

std::vector<std::pair<int, int>> BlockRanges() {
  std::vector<std::pair<int, int>> ranges;
  for (const Block& b : sRecord.blocks) {
    ranges.emplace_back(b.firstSample, b.firstSample + b.nrOfSamples - 1);
  }
  return ranges;
}

// Runs one sweep of `sweep` to its end.
void RunOneSweep(const TraceSweep& sweep) {
  sac_test::CreateTraceSweep(sweep);
  SAC_SetNrOfSweeps(1);
  SAC_StartSweepList();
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

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.id; }

class SacBlocks : public testing::TestWithParam<BurstCase> {};

TEST_P(SacBlocks, BurstsEndAtMultiplesOfTheBurstSizeAndTheLastBlockAtTheEnd) {
  const BurstCase& c = GetParam();
  TraceSweep sweep;
  sweep.burstSize = c.burst;
  sweep.sweepTime = 0.5f;
  if (c.zeroSpan) sweep.stopHz = sweep.startHz;
  ASSERT_TRUE(RunInFirmware([&] { RunOneSweep(sweep); }));
  std::vector<std::pair<int, int>> expected = c.blocks;
  if (expected.empty()) {
    for (int first = 0; first < 301; first += c.burst) {
      expected.emplace_back(first, std::min(first + c.burst - 1, 300));
    }
  }
  EXPECT_EQ(BlockRanges(), expected);
  ASSERT_FALSE(sRecord.blocks.empty());
  for (std::size_t i = 0; i < sRecord.blocks.size(); ++i) {
    const Block& b = sRecord.blocks[i];
    EXPECT_EQ(b.isLast, i + 1 == sRecord.blocks.size() ? 1 : 0);
    EXPECT_EQ(b.detector, SAC_DETECTOR_PEAKMAX);
    EXPECT_TRUE(b.pointersMatchDetector);
    // The simulated hardware measured every point of the block.
    for (std::int32_t v : b.peakMax) EXPECT_GT(v, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, SacBlocks,
    testing::Values(BurstCase{"Whole", 301, false, {{0, 300}}},
                    BurstCase{"Hundred", 100, false, {{0, 99}, {100, 199}, {200, 299}, {300, 300}}},
                    BurstCase{"HundredZeroSpan", 100, true, {{0, 99}, {100, 199}, {200, 299}, {300, 300}}},
                    BurstCase{"OneFifty", 150, false, {{0, 149}, {150, 299}, {300, 300}}},
                    BurstCase{"One", 1, false, {}},
                    BurstCase{"Seven", 7, false, {}}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.id); });

}  // namespace
