// sic_trace_query_test.cpp - what the consumer of a trace query does with
// each dispatch of the live trace.
#include <gtest/gtest.h>

#include "sic_trace_query.h"

namespace {

TEST(SicTraceQuery, ConsumerCopiesUntilCompleteAndWaitsNearTheEnd) {
  struct Case {
    const char* what;
    SIC_QW_SWEEP sweep;
    SIC_QW_STEP step;
  };
  const Case cases[] = {
      {"complete sweep", {false, false, 301, true, 100}, SIC_QW_STEP::COPY_COMPLETE},
      {"complete after near end", {false, true, 301, true, 5000}, SIC_QW_STEP::COPY_COMPLETE},
      {"already done", {true, false, 301, true, 100}, SIC_QW_STEP::NOTHING},
      {"waiting for the rest", {false, true, 200, true, 5000}, SIC_QW_STEP::NOTHING},
      // 5000 ms x 241 / 301 = 4003 ms left: keep the partial copy.
      {"start of a slow sweep", {false, false, 60, true, 5000}, SIC_QW_STEP::COPY},
      // 5000 ms x 61 / 301 = 1013 ms left, 5000 x 62 / 301 would be 1029.
      {"just beyond the wait", {false, false, 240, true, 5000}, SIC_QW_STEP::COPY},
      // 5000 ms x 60 / 301 = 996 ms left.
      {"near the end", {false, false, 241, true, 5000}, SIC_QW_STEP::MARK_NEAR_END},
      {"fast sweep", {false, false, 10, true, 100}, SIC_QW_STEP::MARK_NEAR_END},
      {"waiting for its trigger", {false, false, 0, false, 100}, SIC_QW_STEP::COPY},
      // Points are in although the trigger bit is clear (a free-running
      // sweep): 55600 ms x 1 / 301 = 184 ms left.
      {"running without the trigger bit", {false, false, 300, false, 55600},
       SIC_QW_STEP::MARK_NEAR_END},
      // 55600 ms x 8 / 301 = 1477 ms left.
      {"running, not yet near the end", {false, false, 293, false, 55600}, SIC_QW_STEP::COPY},
  };
  for (const Case& c : cases) EXPECT_EQ(SIC_QwConsumerStep(c.sweep), c.step) << c.what;
}

}  // namespace
