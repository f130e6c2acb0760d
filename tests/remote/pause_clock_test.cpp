// pause_clock_test.cpp - where a pause of the client begins and when its
// steps are due, on made-up wall times.
#include "pause_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>

namespace {

using headless::PauseClock;
using std::chrono::milliseconds;

const PauseClock::Time kT0 = PauseClock::Time{} + std::chrono::hours(1);

PauseClock::Time At(int ms) { return kT0 + milliseconds(ms); }

TEST(PauseClock, ThePauseRunsFromTheLastBytesOnTheLineNotFromTheMomentTheWaitIsSeen) {
  // The answer went out at 0; the host worked 60 ms before the firmware
  // waited: the client, which read at once, has paused since 0.
  PauseClock clock;
  clock.Begin(At(60), At(0), 0);
  EXPECT_EQ(clock.Start(), At(0));
  EXPECT_EQ(clock.Due(0), At(80));
  EXPECT_FALSE(clock.ClientReading());
}

TEST(PauseClock, WhileTheClientReadsTheAnswerItIsNotPausing) {
  struct Look {
    int atMs;
    std::size_t unread;
    int startMs;  // where the pause begins after the look
    bool read;
  };
  // 2,000 bytes sent at 0, taken slowly; a stall of 100 ms at 30 to 130.
  constexpr Look kLooks[] = {
      {5, 1800, 0, true},    // it read after the pause's first look
      {10, 1600, 5, true},
      {30, 1200, 10, true},
      {130, 1200, 10, false},  // nothing read: the pause runs on from 10
      {135, 600, 130, true},
      {140, 0, 135, true},     // all read between 135 and 140
      {200, 0, 135, false},
  };
  PauseClock clock;
  clock.Begin(At(0), At(0), 2000);
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.atMs);
    EXPECT_EQ(clock.SeeUnread(At(look.atMs), look.unread), look.read);
    EXPECT_EQ(clock.Start(), At(look.startMs));
    EXPECT_EQ(clock.ClientReading(), look.unread > 0);
  }
  EXPECT_EQ(clock.Due(2), At(135 + 280));
}

TEST(PauseClock, AStopShortOfASecondWithBytesUnreadIsNoPause) {
  PauseClock clock;
  clock.Begin(At(0), At(0), 2000);
  // Nothing read yet, or a stop amid the reading: no step before a second.
  EXPECT_EQ(clock.Due(0), At(1000));
  EXPECT_EQ(clock.Due(9), At(1000));
  EXPECT_EQ(clock.Due(10), At(1080));
  (void)clock.SeeUnread(At(300), 1000);
  EXPECT_EQ(clock.Due(0), At(1000));
  // All read: the steps run from the last look at which it still read.
  (void)clock.SeeUnread(At(900), 0);
  EXPECT_EQ(clock.Due(0), At(300 + 80));
}

TEST(PauseClock, AClientThatReadsNothingPausesFromTheLastBytes) {
  PauseClock clock;
  clock.Begin(At(10), At(0), 4096);
  for (int ms = 20; ms <= 10000; ms += 100) (void)clock.SeeUnread(At(ms), 4096);
  // It counts whole from the last bytes, the first second included.
  EXPECT_EQ(clock.Start(), At(0));
  EXPECT_EQ(clock.Due(0), At(1000));
  EXPECT_EQ(clock.Due(99), At(9980));
}

TEST(PauseClock, StepsAreDueAStepApartFromTheFirstLessTheLead) {
  PauseClock clock;
  clock.Restart(At(500));
  EXPECT_EQ(clock.Start(), At(500));
  for (std::uint64_t steps = 0; steps < 12; ++steps) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(clock.Due(steps), At(500 + 100 * static_cast<int>(steps + 1) - 20));
  }
}

}  // namespace
