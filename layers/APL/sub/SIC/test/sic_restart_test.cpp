// sic_restart_test.cpp - a firmware started again in one process after the
// last one was cut off inside a command: the new start meets nothing of the
// old command (its hold of the sweep, its place in a line or a block).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sic_line_testing.h"

namespace {

class SicRestart : public sic_test::RemoteLine {
 protected:
  // Ends the running firmware where it stands and starts a fresh one.
  void StartAfresh() {
    mUi.reset();
    mUi = std::make_unique<uim_testing::UiHarness>();
  }
};

TEST_F(SicRestart, ACommandCutOffInTheLastRunLeavesTheNextStartAnsweringAtOnce) {
  struct Case {
    const char* name;
    std::string cutOff;  // what the last run got before it ended
    int answers;         // the lines it answered
  };
  const Case cases[] = {
      // PS holds the sweep and waits in the data of a block no node has.
      {"setup transfer inside a block", std::string("PS\r#0\x0A\xFF\xFF", 9), 1},
      // A header whose separator is still to come.
      {"header without its CR", "RD", 0},
      // A parameter line cut in the middle.
      {"parameter line cut", "QW\r'A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Exchange(c.cutOff, c.answers);
    if (c.answers > 0) {
      EXPECT_EQ(before.substr(0, 2), "0\r");
    }
    mUi->Advance(200);
    StartAfresh();
    // The first command of the new run is answered, and so is the next
    // one that holds the sweep (the continue meets the held sweep).
    const std::string id = Exchange("ID\r", 2);
    EXPECT_EQ(id.substr(0, 2), "0\r") << id;
    const std::string date = Exchange("RD\r", 2);
    EXPECT_EQ(date.substr(0, 2), "0\r") << date;
    EXPECT_NE(date.find(','), std::string::npos) << date;
    EXPECT_EQ(Exchange("\r", 1), "0\r");
  }
}

// A trace query cut off while it waited for a slow sweep: the next start's
// query acquires and sends the trace as any other.
TEST_F(SicRestart, ATraceQueryCutOffInTheLastRunLeavesTheNextOneAnswering) {
  SetSweepTime(10.0);
  mUi->Advance(1000);
  Feed("QW\r'A'\r");
  std::string acknowledges = std::move(mPendingOutput);
  mPendingOutput.clear();
  mUi->Kernel().RunUntil(
      [&] {
        acknowledges += Sent();
        return acknowledges.size() >= 4;
      },
      5000);
  ASSERT_EQ(acknowledges, "0\r0\r");
  // Inside its wait.
  mUi->Advance(300);
  StartAfresh();
  for (int i = 0; i < 2; ++i) {
    const TraceAnswer answer = QueryLiveTrace();
    EXPECT_TRUE(answer.whole) << "query " << i;
    EXPECT_EQ(answer.position, 301) << "query " << i;
  }
}

}  // namespace
