// idb_assert_test.cpp - the assertion text, the message ring and the stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "host_text.h"
#include "idb.h"
#include "idb_local.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

std::string FormatAssert(const char* pPath, int line, const char* pFormat, ...) {
  std::array<char, IDB_MESSAGE_SIZE> buffer{};
  va_list args;
  va_start(args, pFormat);
  idb_FormatAssertText(buffer.data(), buffer.size(), pPath, line, pFormat, args);
  va_end(args);
  return buffer.data();
}

std::string NextMessage() {
  std::array<char, IDB_MESSAGE_SIZE> buffer{};
  buffer.fill('#');
  IDB_GetNextMessage(buffer.data());
  return buffer.data();
}

TEST(IdbAssertText, NamesTheFileWithoutItsFoldersAndEndsWithACarriageReturn) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"c:\\fw\\sys\\x.c", "ASSERT: (x.c, 42): t\r"},
      {"/work/layers/x.c", "ASSERT: (x.c, 42): t\r"},
      {"a\\b/x.c", "ASSERT: (b/x.c, 42): t\r"},  // the last backslash wins
      {"x.c", "ASSERT: (x.c, 42): t\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatAssert(c.path, 42, "%s", "t"), c.expected) << c.path;
  }
  EXPECT_EQ(FormatAssert("x.c", 7, "value %d", -3), "ASSERT: (x.c, 7): value -3\r");
}

TEST(IdbAssertText, ALongTextIsCutToTheBufferAndKeepsItsCarriageReturn) {
  const std::string text = FormatAssert("x.c", 1, "%s", std::string(300, 'a').c_str());
  ASSERT_EQ(text.size(), static_cast<std::size_t>(IDB_MESSAGE_SIZE - 1));
  EXPECT_EQ(text.back(), '\r');
  EXPECT_EQ(text.compare(0, 17, "ASSERT: (x.c, 1):"), 0);
}

TEST(IdbRing, KeepsTheLast16AndReadsOldestFirstAlsoWhenFull) {
  IDB_Init();
  for (int i = 1; i <= 17; ++i) {
    idb_StoreMessage(("m" + std::to_string(i)).c_str());
  }
  for (int i = 2; i <= 17; ++i) {
    EXPECT_EQ(NextMessage(), "m" + std::to_string(i));
  }
  EXPECT_EQ(NextMessage(), "");
}

TEST(IdbRing, ReadsWhatIsLeftInOrderAfterPartReads) {
  IDB_Init();
  EXPECT_EQ(NextMessage(), "");
  idb_StoreMessage("a");
  idb_StoreMessage("b");
  EXPECT_EQ(NextMessage(), "a");
  idb_StoreMessage("c");
  EXPECT_EQ(NextMessage(), "b");
  EXPECT_EQ(NextMessage(), "c");
  EXPECT_EQ(NextMessage(), "");
}

TEST(IdbRing, AMessageIsCutTo149Characters) {
  IDB_Init();
  idb_StoreMessage(std::string(200, 'z').c_str());
  EXPECT_EQ(NextMessage(), std::string(IDB_MESSAGE_SIZE - 1, 'z'));
}

// Without IDB_Init (a library test) a failed assertion writes its line to
// stderr and ends the process with exit code 1.
TEST(IdbStopDeathTest, BeforeIdbInitTheProcessExitsWithTheLineOnStderr) {
  EXPECT_EXIT(IDB_AssertFailed("c:\\fw\\x.c", 42, "%s", "t"), testing::ExitedWithCode(1),
              "ASSERT: \\(x\\.c, 42\\): t");
  EXPECT_EXIT(IDB_ASSERT(1 + 1 == 3), testing::ExitedWithCode(1), "1 \\+ 1 == 3");
}

TEST(IdbStopDeathTest, WithTheExitFlagSetTheProcessExits) {
  EXPECT_EXIT(
      {
        IDB_Init();
        IDB_SetExitOnAssertion(1);
        IDB_FATAL("error allocating static memory");
      },
      testing::ExitedWithCode(1), "error allocating static memory");
}

TEST(IdbStopDeathTest, OutsideATaskThereIsNothingToHaltSoTheProcessExits) {
  EXPECT_EXIT(
      {
        IDB_Init();
        IDB_FATAL("no task here");
      },
      testing::ExitedWithCode(1), "no task here");
}

// With the exit flag clear a task's failed assertion halts the firmware:
// no other task runs again, the message is in the ring and in the host
// output, and the kernel still shuts down.
std::vector<std::string> gHostLines;
int gOtherTaskRuns = 0;

void CaptureLine(const char* pText) { gHostLines.emplace_back(pText); }

void CountingTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    ++gOtherTaskRuns;
    ITM_SleepMilliseconds(20);
  }
}

void AssertingTask(std::uint32_t, std::uint32_t) {
  ITM_SleepMilliseconds(200);
  IDB_FATAL("halt test %d", 7);
}

void HaltHook(void*) {
  idb_LeaveTestToolMode();  // a test tool run earlier in the process entered it
  SIN_Init();
  IDB_Init();
  ITM_Init();
  ITM_Startup();
  ITM_CreateNormalTask(512, 5, CountingTask, "COUNT", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  ITM_CreateNormalTask(512, 6, AssertingTask, "ASSERTER", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

TEST(IdbHalt, ATaskAssertionHaltsEveryTaskAndKeepsTheMessage) {
  HostSetTextSink(CaptureLine);
  krn_testing::VirtualKernel kernel(HaltHook);
  kernel.RunFor(1000);
  const int runsAtHalt = gOtherTaskRuns;
  EXPECT_GT(runsAtHalt, 0);
  kernel.RunFor(1000);
  EXPECT_EQ(gOtherTaskRuns, runsAtHalt);
  EXPECT_THAT(gHostLines, testing::Contains(testing::HasSubstr("): halt test 7\r")));
  EXPECT_THAT(NextMessage(),
              testing::MatchesRegex("ASSERT: \\(idb_assert_test.cpp, [0-9]+\\): halt test 7\r"));
  HostSetTextSink(nullptr);
}

// A start after a halt in the same process (the window's restart) has no
// halt of its own: the exit may save, and its tasks run.
void CountingHook(void*) {
  idb_LeaveTestToolMode();
  SIN_Init();
  IDB_Init();
  ITM_Init();
  ITM_Startup();
  ITM_CreateNormalTask(512, 5, CountingTask, "COUNT", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}

TEST(IdbHalt, AStartAfterAHaltIsNotHalted) {
  {
    krn_testing::VirtualKernel halted(HaltHook);
    halted.RunFor(1000);
    ASSERT_NE(IDB_GetHaltMessage(), nullptr);
    EXPECT_THAT(IDB_GetHaltMessage(), testing::HasSubstr("): halt test 7"));
  }
  krn_testing::VirtualKernel kernel(CountingHook);
  kernel.RunFor(200);
  EXPECT_EQ(IDB_GetHaltMessage(), nullptr);
  const int runs = gOtherTaskRuns;
  kernel.RunFor(500);
  EXPECT_GT(gOtherTaskRuns, runs);
}

// A stack block that no longer starts with 'S' is reported after the
// assertion as "stack overflow: <task>".
void ScribblingTask(std::uint32_t, std::uint32_t) {
  KRN_TASK* pSelf = KRN_CurrentTask();
  static_cast<unsigned char*>(pSelf->pStackStart)[1] = 0;
  IDB_FATAL("after scribbling");
}

void OverflowHook(void*) {
  SIN_Init();
  IDB_Init();
  ITM_Init();
  ITM_Startup();
  IDB_SetExitOnAssertion(1);
  ITM_CreateNormalTask(512, 6, ScribblingTask, "SCRIBBLE", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

TEST(IdbStopDeathTest, AnOverwrittenStackIsReportedAfterTheAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        krn_testing::VirtualKernel kernel(OverflowHook);
        kernel.RunFor(100);
      },
      testing::ExitedWithCode(1), "after scribbling\r?\nstack overflow: SCRIBBLE");
}

}  // namespace
