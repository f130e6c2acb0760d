// sic_setup_put_sweep_time_test.cpp - the sweep time after a PS that
// carries the span, the bandwidths and the sweep node as a PC writes them
// back from QS: with auto on it is the coupling's whatever time the node
// held; with auto off the time sent is kept (raised to what the sweep can
// run at those bandwidths).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sic_setup_put_line.h"

namespace {

namespace n = sic_test;

constexpr double kCentre = 1.5e9;
// Wire codes of the bandwidth steps.
constexpr std::uint8_t kRbw1k = 0;
constexpr std::uint8_t kRbw1M = 6;
constexpr std::uint8_t kVbw100 = 2;
constexpr std::uint8_t kVbw1k = 4;
constexpr std::uint8_t kVbw10k = 6;

struct Row {
  double span;
  std::uint8_t rbw;
  std::uint8_t vbw;
  std::uint8_t autoTime;
  double sentTime;
  double expected;  // the coupling's max(5 S/R^2, 2.5 S/(R V)), or the manual time
};

// In this order on one instrument: each PS follows the sweep time the one
// before left.
const std::vector<Row> kRows = {
    {2e6, kRbw1k, kVbw1k, 1, 0.1, 10.0},
    {1e6, kRbw1k, kVbw100, 1, 0.1, 25.0},
    {3e9, kRbw1M, kVbw10k, 1, 0.1, 0.75},
    {200e3, kRbw1k, kVbw1k, 1, 0.1, 1.0},
    // The time sent is the coupling's already.
    {2e6, kRbw1k, kVbw1k, 1, 10.0, 10.0},
    // A longer one than the coupling's, with auto on.
    {1e6, kRbw1k, kVbw100, 1, 300.0, 25.0},
    // Auto off: the manual time is kept.
    {2e6, kRbw1k, kVbw1k, 0, 20.0, 20.0},
    // Auto on again, with the manual time in the node.
    {2e6, kRbw1k, kVbw1k, 1, 20.0, 10.0},
};

class SicSetupPutSweepTime : public n::SetupPutLine {};

TEST_F(SicSetupPutSweepTime, WithAutoOnTheSweepTimeIsTheCouplingsAfterEveryPut) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("span " + std::to_string(row.span) + ", auto " + std::to_string(row.autoTime) +
                 ", sent " + std::to_string(row.sentTime) + " s");
    const n::SetupNodes put = {
        {n::kNodeStart, n::BigEndian(kCentre - row.span / 2.0)},
        {n::kNodeStop, n::BigEndian(kCentre + row.span / 2.0)},
        {n::kNodeSweep,
         std::string("\x00\x02", 2) + static_cast<char>(row.autoTime) + n::BigEndian(row.sentTime)},
        {n::kNodeRbw, std::string(1, '\0') + static_cast<char>(row.rbw)},
        {n::kNodeVbw, std::string(1, '\0') + static_cast<char>(row.vbw)},
    };
    ASSERT_EQ(PutSetup(put), "0\r");
    Run(200);
    const n::SetupNodes after = QuerySetup();
    ASSERT_EQ(after.size(), 22u);
    EXPECT_EQ(n::ByteAt(after, n::kNodeSweep, 2), row.autoTime);
    EXPECT_DOUBLE_EQ(n::DoubleAt(after.at(n::kNodeSweep), 3), row.expected);
  }
}

}  // namespace
