// itt_run_test.cpp - whole test-tool runs on the virtual clock: a command
// file through the interpreter, the test task, assertions, the time-out and
// the delays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_text.h"
#include "idb.h"
#include "itt.h"
#include "krn_testing.h"
#include "sys.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace {

std::vector<std::string> gHostText;
void Capture(const char* pText) { gHostText.emplace_back(pText); }

int gExitCode = -1;
UNSIGNED gEndClock = 0;
void OnEnd(int exitCode) {
  gExitCode = exitCode;
  gEndClock = KRN_RetrieveClock();
}

std::vector<UNSIGNED> gClocks;
std::vector<std::string> gTaskNames;

// The test's own menu "T".
int ClockCommand() {
  gClocks.push_back(KRN_RetrieveClock());
  return 0;
}
int WhoCommand() {
  KRN_TASK* pTask = KRN_CurrentTask();
  gTaskNames.emplace_back(pTask != nullptr ? pTask->name : "");
  return 0;
}
int AssertCommand() {
  IDB_ASSERT(gExitCode == 12345);
  return 0;
}
int HangCommand() {
  KRN_Sleep(1000000);
  return 0;
}
int TimeoutCommand() {
  std::uint32_t ms = 0;
  if (ITT_GetParameter(ITT_PT_UINT32, 1, &ms) != 0) {
    return 1;
  }
  ITT_SetTestTimeout(ms);
  return 0;
}
int PutCommand() {
  std::int32_t value = 0;
  if (ITT_GetParameter(ITT_PT_INT32, 2, &value) != 0) {
    return 1;
  }
  return ITT_SetParameter(ITT_PT_INT32, 1, &value);
}
int ShowCommand() {
  std::int32_t value = 0;
  if (ITT_GetParameter(ITT_PT_INT32, 1, &value) != 0) {
    return 1;
  }
  ITT_OutputText(("value " + std::to_string(value)).c_str());
  return 0;
}
constexpr ITT_MENU_ITEM kItems[] = {
    {ClockCommand, "clock", "note the kernel clock"},
    {WhoCommand, "who", "note the running task"},
    {AssertCommand, "assert", "fail an assertion"},
    {HangCommand, "hang", "sleep for ever"},
    {TimeoutCommand, "timeout", "timeout <ms>"},
    {PutCommand, "put", "put <variable> <value>"},
    {ShowCommand, "show", "show <value>"},
    {nullptr, nullptr, nullptr},
};
constexpr ITT_MENU kMenu{kItems, "T", "Main Functions"};

class IttRun : public testing::Test {
 protected:
  void SetUp() override {
    // The assertion path as a fresh process has it: no failure of an
    // earlier test (a halt) still in progress.
    IDB_Init();
    // What an earlier run noted.
    gHostText.clear();
    gExitCode = -1;
    gClocks.clear();
    gTaskNames.clear();
    HostSetTextSink(Capture);
  }
  void TearDown() override { HostSetTextSink(nullptr); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(mRoot.Path() / name) << text;
  }
  std::vector<std::string> OutputFile() {
    std::ifstream file(mRoot.Path() / "out.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  // Runs the script with the mode word until the controller ends; returns
  // the exit code.
  int Run(const std::string& script, const char* pMode = "-itt") {
    Write("script.cmd", script);
    std::vector<std::string> args = {"kvx3sim", pMode, "-ifscript.cmd", "-ofout.txt"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    EXPECT_EQ(ITT_StartFromCommandLine(static_cast<int>(argv.size()), argv.data()), 0);
    ITT_AddMenu(&kMenu);
    ITT_SetEndHook(OnEnd);
    ITT_CloseInput();  // nothing comes from the console
    krn_testing::VirtualKernel kernel(SYS_ApplicationInitialize);
    EXPECT_TRUE(kernel.RunUntil([] { return gExitCode >= 0; }, 600000));
    return gExitCode;
  }

  krn_testing::TemporaryRoot mRoot;
};

TEST_F(IttRun, CommandsRunInTheTestTaskAndPassVariables) {
  EXPECT_EQ(Run("T who\nput @>h 42\nshow @h\n:\n!Q\nT who\n"), 0);
  EXPECT_THAT(gTaskNames, testing::ElementsAre("ITT_TTSK"));
  EXPECT_THAT(OutputFile(), testing::ElementsAre("= T who", "= put @>h 42", "= show @h",
                                                 "= value 42", "= :", "= !Q"));
}

TEST_F(IttRun, WithoutTheTestTaskCommandsRunInTheController) {
  EXPECT_EQ(Run("T who\n", "-ittnkt"), 0);  // the end of the input acts as !Q
  EXPECT_THAT(gTaskNames, testing::ElementsAre("ITT_CTSK"));
}

TEST_F(IttRun, AnAssertionStopsTheRun) {
  EXPECT_EQ(Run("T assert\nwho\n"), ITT_EXIT_FAILED);
  EXPECT_TRUE(gTaskNames.empty());
  EXPECT_THAT(OutputFile(),
              testing::ElementsAre("= T assert",
                                   "= ITT Warning: Remaining commands ignored because of an assert"));
  EXPECT_THAT(gHostText, testing::Contains(testing::HasSubstr("gExitCode == 12345")));
  std::array<char, IDB_MESSAGE_SIZE> message{};
  IDB_GetNextMessage(message.data());
  EXPECT_THAT(message.data(), testing::HasSubstr("gExitCode == 12345"));
}

TEST_F(IttRun, AnExpectedAssertionLetsTheNextCommandRunInAFreshTestTask) {
  EXPECT_EQ(Run("T\n!EXPECTASSERT\nassert\nwho\n!EXPECTASSERT\nwho\nassert\nwho\n"),
            ITT_EXIT_FAILED);
  // The note holds for the next command only.
  EXPECT_THAT(gTaskNames, testing::ElementsAre("ITT_TTSK", "ITT_TTSK"));
  EXPECT_THAT(OutputFile(), testing::Contains(
                                "= ITT Warning: Remaining commands ignored because of an assert"));
}

TEST_F(IttRun, ACommandThatOutlivesTheTimeOutEndsTheRun) {
  EXPECT_EQ(Run("T timeout 1000\nclock\nhang\nwho\n"), ITT_EXIT_FAILED);
  EXPECT_TRUE(gTaskNames.empty());
  EXPECT_THAT(OutputFile(), testing::Contains("= ITT Warning: Test aborted because of timeout."));
  ASSERT_EQ(gClocks.size(), 1u);
  // The tick after "clock", then 50 ticks of time-out.
  EXPECT_EQ(gEndClock - gClocks[0], 51u);
}

TEST_F(IttRun, DelaysSleepTheirTicks) {
  EXPECT_EQ(Run("T clock\n!DELAY 1000\nclock\n!DELAY 10\nclock\n!DELAY\nclock\n"), 0);
  ASSERT_EQ(gClocks.size(), 4u);
  // Each delay and each handled line sleeps: a tick after the command, the
  // delay, a tick after the directive.
  EXPECT_EQ(gClocks[1] - gClocks[0], 52u);
  EXPECT_EQ(gClocks[2] - gClocks[1], 3u);
  EXPECT_EQ(gClocks[3] - gClocks[2], 3u);
}

TEST_F(IttRun, TooManyArgumentsEndTheRun) {
  EXPECT_EQ(Run("T who 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nwho\n"), ITT_EXIT_FAILED);
  EXPECT_TRUE(gTaskNames.empty());
  EXPECT_THAT(OutputFile(), testing::Contains("= !Error: To much parameters. MAX is 15"));
}

}  // namespace
