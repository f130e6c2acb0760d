// Tests of the remote-procedure link on the virtual clock, with the test
// thread as the window thread.
#include "sim_rpc.h"

#include <gmock/gmock.h>

#include "sim_link_testing.h"

namespace {

using sim_link_test::FindTask;
using testing::ElementsAre;

struct Run {
  const char* pWhat;
  UNSIGNED tick;
  std::string task;
};
std::vector<Run> sRuns;

void Record(const char* pWhat) {
  KRN_TASK* pTask = KRN_CurrentTask();
  sRuns.push_back({pWhat, KRN_RetrieveClock(), pTask != nullptr ? pTask->name : "-"});
}
void First() { Record("first"); }
void Second() { Record("second"); }

std::vector<UNSIGNED> sOnOffTicks;
void OnOffClient() { sOnOffTicks.push_back(KRN_RetrieveClock()); }

class RemoteCall : public sim_link_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    sRuns.clear();
    sOnOffTicks.clear();
  }
  UNSIGNED Clock() const { return KRN_RetrieveClock(); }
};

TEST_F(RemoteCall, TheFirstCallIsTakenWithinTenTicksLaterOnesWithinOne) {
  Boot();
  // Placed at once: the link becomes ready when "RPCTASK" runs its first
  // pass, which then polls every 10 ticks.
  EXPECT_TRUE(SIM_RemoteCall(First));
  ASSERT_EQ(sRuns.size(), 1u);
  EXPECT_EQ(sRuns[0].tick, 10u);
  EXPECT_EQ(sRuns[0].task, "RPCTASK");
  EXPECT_GT(pumpCalls_, 0);  // the window kept processing its events

  kernel_->RunFor(1000);
  for (int i = 0; i < 3; ++i) {
    const UNSIGNED placed = Clock();
    EXPECT_TRUE(SIM_RemoteCall(Second));
    ASSERT_EQ(sRuns.size(), 2u + i);
    EXPECT_EQ(sRuns.back().tick, placed + 1);
    EXPECT_EQ(sRuns.back().task, "RPCTASK");
    kernel_->RunFor(333);
  }
}

TEST_F(RemoteCall, ASecondCallFromInsideTheFirstsWaitRunsAfterIt) {
  Boot();
  kernel_->RunFor(1000);
  bool secondResult = false;
  onPump_ = [&] {
    if (pumpCalls_ == 1) {
      onPump_ = nullptr;  // one more click
      secondResult = SIM_RemoteCall(Second);
    }
  };
  EXPECT_TRUE(SIM_RemoteCall(First));
  EXPECT_TRUE(secondResult);
  ASSERT_EQ(sRuns.size(), 2u);
  EXPECT_STREQ(sRuns[0].pWhat, "first");
  EXPECT_STREQ(sRuns[1].pWhat, "second");
  EXPECT_LT(sRuns[0].tick, sRuns[1].tick);
}

TEST_F(RemoteCall, TheOnOffKeyRaisesThePowerKeyInterrupt) {
  sim_link_test::sExtraStartup = [] {
    CTI_RegisterClient(OnOffClient, CTI_SRC_ONOFF_KEY, CTI_HISR);
  };
  Boot();
  kernel_->RunFor(1000);
  UNSIGNED placed = Clock();
  EXPECT_TRUE(SIM_RemoteCall(CTI_RaiseOnOffInterrupt));
  ASSERT_EQ(sOnOffTicks.size(), 1u);
  EXPECT_LE(sOnOffTicks[0], placed + 10);  // the first call after the start
  placed = Clock();
  EXPECT_TRUE(SIM_RemoteCall(CTI_RaiseOnOffInterrupt));
  ASSERT_EQ(sOnOffTicks.size(), 2u);
  EXPECT_EQ(sOnOffTicks[1], placed + 1);
}

TEST_F(RemoteCall, WithTheFirmwareHaltedTheCallIsWithdrawnAfterTheWait) {
  Boot();
  kernel_->RunFor(1000);
  KRN_TASK* pRpcTask = FindTask("RPCTASK");
  ASSERT_NE(pRpcTask, nullptr);
  ASSERT_EQ(KRN_SuspendTask(pRpcTask), KRN_SUCCESS);

  EXPECT_FALSE(SIM_RemoteCall(First));
  EXPECT_EQ(pumpedMs_, SIM_REMOTE_CALL_MAX_WAIT_MS);
  EXPECT_EQ(TextLinesContaining("Remote call given up"), 1);

  // The withdrawn call never runs; the link takes the next one.
  ASSERT_EQ(KRN_ResumeTask(pRpcTask), KRN_SUCCESS);
  kernel_->RunFor(1000);
  EXPECT_TRUE(sRuns.empty());
  EXPECT_TRUE(SIM_RemoteCall(Second));
  ASSERT_EQ(sRuns.size(), 1u);
  EXPECT_STREQ(sRuns[0].pWhat, "second");
}

TEST_F(RemoteCall, OnceTheWindowClosesACallDoesNotWait) {
  Boot();
  kernel_->RunFor(1000);
  ASSERT_EQ(KRN_SuspendTask(FindTask("RPCTASK")), KRN_SUCCESS);
  onPump_ = [] { SIM_CloseWindowWaits(); };  // Exit, handled inside the wait
  EXPECT_FALSE(SIM_RemoteCall(First));
  EXPECT_EQ(pumpCalls_, 1);
  onPump_ = nullptr;
  EXPECT_FALSE(SIM_RemoteCall(First));
  EXPECT_EQ(pumpCalls_, 1);
}

// With a pump that can end early (a driver of the virtual clock), the wait
// is one run of the clock until the call is over, not one per wait step;
// the bound holds as before.
class RemoteCallUntil : public RemoteCall {
 protected:
  // Wait steps a bounded wait takes when each lets no time pass.
  static constexpr int kSteps = static_cast<int>(SIM_REMOTE_CALL_MAX_WAIT_MS / SIM_REMOTE_CALL_WAIT_STEP_MS);

  void InstallUntilPump(bool letsTimePass = true) {
    SIM_SetWindowPumpUntil([this, letsTimePass](std::uint32_t ms, const std::function<bool()>& done) {
      ++untilCalls_;
      if (!letsTimePass) {
        // A wait that counts no step would never end: the window closes
        // then, so that the test fails on its count instead of hanging.
        if (untilCalls_ > 2 * kSteps) SIM_CloseWindowWaits();
        return std::uint32_t{0};
      }
      const std::uint64_t start = kernel_->NowMs();
      kernel_->RunUntil(done, ms);
      untilMs_ += kernel_->NowMs() - start;
      return static_cast<std::uint32_t>(kernel_->NowMs() - start);
    });
  }
  int untilCalls_ = 0;
  std::uint64_t untilMs_ = 0;
};

TEST_F(RemoteCallUntil, AWaitIsOneRunOfTheClockUntilTheCallIsOver) {
  Boot();
  InstallUntilPump();
  EXPECT_TRUE(SIM_RemoteCall(First));  // the link gets ready at tick 10
  ASSERT_EQ(sRuns.size(), 1u);
  EXPECT_EQ(sRuns[0].tick, 10u);
  kernel_->RunFor(1000);
  const UNSIGNED placed = Clock();
  untilCalls_ = 0;
  EXPECT_TRUE(SIM_RemoteCall(Second));
  ASSERT_EQ(sRuns.size(), 2u);
  EXPECT_EQ(sRuns[1].tick, placed + 1);
  EXPECT_EQ(untilCalls_, 1);
  EXPECT_EQ(pumpCalls_, 0);  // no wait steps
}

TEST_F(RemoteCallUntil, TheWaitIsBoundedWhateverThePumpLetsPass) {
  Boot();
  kernel_->RunFor(1000);
  ASSERT_EQ(KRN_SuspendTask(FindTask("RPCTASK")), KRN_SUCCESS);
  InstallUntilPump();
  EXPECT_FALSE(SIM_RemoteCall(First));
  EXPECT_EQ(untilMs_, SIM_REMOTE_CALL_MAX_WAIT_MS);
  // A pump that lets no time pass counts a step a call, so the wait ends.
  InstallUntilPump(false);
  untilCalls_ = 0;
  EXPECT_FALSE(SIM_RemoteCall(First));
  EXPECT_EQ(untilCalls_, kSteps);
  EXPECT_EQ(TextLinesContaining("Remote call given up"), 2);
  EXPECT_TRUE(sRuns.empty());
}

TEST_F(RemoteCall, RpcTaskComesFromTheSystemParameters) {
  Boot();
  KRN_TASK* pTask = FindTask("RPCTASK");
  ASSERT_NE(pTask, nullptr);
  EXPECT_EQ(pTask->stackSize, 2048u);
  EXPECT_EQ(KRN_ChangePriority(pTask, ITM_KernelPriority(9)), ITM_KernelPriority(9));
}

}  // namespace
