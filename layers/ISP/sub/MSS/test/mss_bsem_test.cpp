// mss_bsem_test.cpp - the binary semaphores: 32 handles, the lowest free one
// first; a wait sees the semaphore free, a wait-and-lock takes it and blocks
// the next taker until a signal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mss.h"
#include "mss_testing.h"

namespace {

// Checks the handle table, the assertions on misuse and the blocking of a second taker. The first
// two tests do all their work in the body given to Start. The third creates a semaphore and three
// tasks there, lets them run with RunUntilIdle and compares the log they share, so order and tick
// are both tested.
class MssBSemaphore : public mss_testing::Firmware {};

TEST_F(MssBSemaphore, ThirtyTwoHandlesAndTheLowestFreeOneFirst) {
  Start([] {
    // ASSERT_EQ leaves the body at the first wrong handle, so the checks below run on a full
    // table.
    for (MSS_BSEMAPHORE_HANDLE h = 1; h <= 32; ++h) ASSERT_EQ(MSS_CreateBSemaphore(), h);
    EXPECT_EQ(MSS_CreateBSemaphore(), INVALID_HANDLE);
    MSS_DestroyBSemaphore(5);
    EXPECT_EQ(MSS_CreateBSemaphore(), 5u);
    EXPECT_EQ(MSS_CreateBSemaphore(), INVALID_HANDLE);
  });
}

TEST_F(MssBSemaphore, MisuseIsAnAssertion) {
  Start([] {
    const MSS_BSEMAPHORE_HANDLE h = MSS_CreateBSemaphore();
    // Each EXPECT_EXIT runs its call in a child process; the assertion ends that child, and h
    // stays usable here.
    EXPECT_EXIT(MSS_ControlBSemaphore(33, MSS_SIGNAL, MSS_NO_SUSPEND), testing::ExitedWithCode(1),
                "\\(hBSemaphore != INVALID_HANDLE\\) && \\(hBSemaphore <= 32\\)");
    EXPECT_EXIT(MSS_ControlBSemaphore(INVALID_HANDLE, MSS_SIGNAL, MSS_NO_SUSPEND),
                testing::ExitedWithCode(1), "hBSemaphore != INVALID_HANDLE");
    // With h = 1 this is handle 2: within 1 to 32 but not created, so the admin check must catch
    // it, not the range check.
    EXPECT_EXIT(MSS_ControlBSemaphore(h + 1, MSS_SIGNAL, MSS_NO_SUSPEND),
                testing::ExitedWithCode(1), "binarySemaphoreAdmin");
    EXPECT_EXIT(MSS_ControlBSemaphore(h, 3, MSS_NO_SUSPEND), testing::ExitedWithCode(1),
                "\\(control == MSS_WAIT\\)");
    EXPECT_EXIT(MSS_ControlBSemaphore(h, MSS_WAIT, 5), testing::ExitedWithCode(1),
                "\\(suspendMode == MSS_SUSPEND\\)");
    MSS_DestroyBSemaphore(h);
    EXPECT_EXIT(MSS_DestroyBSemaphore(h), testing::ExitedWithCode(1), "binarySemaphoreAdmin");
  });
}

MSS_BSEMAPHORE_HANDLE gSemaphore = INVALID_HANDLE;
std::vector<std::string> gLog;

// Entries read "what status@tick", for example "first saw 0@0".
void Log(const std::string& what, STATUS status) {
  gLog.push_back(what + " " + std::to_string(status) + "@" + std::to_string(KRN_RetrieveClock()));
}

void First(std::uint32_t, std::uint32_t) {
  Log("first saw", MSS_ControlBSemaphore(gSemaphore, MSS_WAIT, MSS_SUSPEND));
  // Waiting left it free: a no-suspend take still gets it.
  Log("first took", MSS_ControlBSemaphore(gSemaphore, MSS_WAIT_AND_LOCK, MSS_NO_SUSPEND));
}

void Second(std::uint32_t, std::uint32_t) {
  // The first try must come back at once with KRN_NOT_PRESENT; the next one suspends until the
  // signal.
  Log("second tried", MSS_ControlBSemaphore(gSemaphore, MSS_WAIT_AND_LOCK, MSS_NO_SUSPEND));
  Log("second took", MSS_ControlBSemaphore(gSemaphore, MSS_WAIT_AND_LOCK, MSS_SUSPEND));
}

void Signaller(std::uint32_t, std::uint32_t) {
  KRN_Sleep(5);
  // Logged first: the woken taker runs before this task goes on.
  gLog.push_back("signal@" + std::to_string(KRN_RetrieveClock()));
  EXPECT_EQ(MSS_ControlBSemaphore(gSemaphore, MSS_SIGNAL, MSS_NO_SUSPEND), KRN_SUCCESS);
}

TEST_F(MssBSemaphore, ATakenSemaphoreBlocksTheNextTakerUntilASignal) {
  gLog.clear();
  Start([] {
    gSemaphore = MSS_CreateBSemaphore();
    // With 7, 6 and 5, FIRST has taken the semaphore before SECOND tries, and SECOND, once woken,
    // runs ahead of SIGNAL.
    ITM_CreateNormalTask(512, 7, First, "FIRST", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
    ITM_CreateNormalTask(512, 6, Second, "SECOND", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
    ITM_CreateNormalTask(512, 5, Signaller, "SIGNAL", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }).RunUntilIdle();
  EXPECT_THAT(gLog, testing::ElementsAre("first saw 0@0", "first took 0@0",
                                         "second tried " + std::to_string(KRN_NOT_PRESENT) + "@0",
                                         "signal@5", "second took 0@5"));
  // The second task holds it now.
  EXPECT_EQ(MSS_ControlBSemaphore(gSemaphore, MSS_WAIT, MSS_NO_SUSPEND), KRN_NOT_PRESENT);
}

}  // namespace
