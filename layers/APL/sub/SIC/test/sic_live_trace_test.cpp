// sic_live_trace_test.cpp - QW 'A' on the whole firmware: the trace it
// sends is the sweep that ends within its wait, complete, and a sweep too
// slow for the wait answers with the points swept so far.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sic_line_testing.h"

namespace {

constexpr std::uint8_t kTraceId = 10;

class SicLiveTrace : public sic_test::RemoteLine {};

// A sweep shorter than the query's wait is sent whole, wherever the query
// meets it: at its start, in its middle, or as it ends while the query
// copies it (the copy, not the position read before it, tells whether the
// sweep is complete).
TEST_F(SicLiveTrace, EveryQueryOfAShortSweepSendsItComplete) {
  for (const double seconds : {0.0, 0.3, 0.7}) {
    SetSweepTime(seconds);
    mUi->Advance(1000);
    for (int i = 0; i < 12; ++i) {
      SCOPED_TRACE(testing::Message() << seconds << " s, query " << i);
      const TraceAnswer answer = QueryLiveTrace();
      ASSERT_TRUE(answer.whole);
      EXPECT_EQ(answer.id, kTraceId);
      EXPECT_EQ(answer.position, 301);
      // Into the next sweep at another phase each time.
      mUi->Advance(37 + 53 * i);
    }
  }
}

// A sweep far slower than the wait: after it the query sends the latest
// copy, the points swept so far (neither none nor the whole).
TEST_F(SicLiveTrace, AQueryOfASlowSweepSendsThePointsSweptSoFar) {
  for (const double seconds : {10.0, 30.0}) {
    SCOPED_TRACE(testing::Message() << seconds << " s");
    SetSweepTime(seconds);
    mUi->Advance(2000);
    const TraceAnswer answer = QueryLiveTrace();
    ASSERT_TRUE(answer.whole);
    EXPECT_EQ(answer.id, kTraceId);
    EXPECT_GT(answer.position, 0);
    EXPECT_LT(answer.position, 301);
  }
}

}  // namespace
