// itt_test.cpp - menus, command lines, argument conversion and MAIN.
#include "itt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_text.h"
#include "itt_testing.h"

namespace {

// Text the code under test puts out, one entry per call of the sink; tests compare the whole list,
// so an unexpected message also fails them.
std::vector<std::string> gOutput;
void Capture(const char* pText) { gOutput.emplace_back(pText); }

// The handler under test stores what it read here.
std::function<int()> gHandler;
// The menu table is constexpr and holds plain functions, so a lambda with captures can't stand in
// it. This function forwards to whatever gHandler holds at the time, and its result becomes that
// of the command line.
int RunHandler() { return gHandler(); }

// The entry of null pointers ends the table, as the menu carries no count.
constexpr ITT_MENU_ITEM kItems[] = {
    {RunHandler, "MAIN", "Main Functions"},
    {RunHandler, "cs", "create store"},
    {RunHandler, "CS", "never reached: the first match wins"},
    {nullptr, nullptr, nullptr},
};
constexpr ITT_MENU kMenu{kItems, "STM", "Main Functions"};

// Gives each test an empty output list and a menu list holding only kMenu. gHandler isn't reset:
// it may still refer to locals of a finished test, so a test sets its own handler before it runs
// "STM cs".
class Itt : public testing::Test {
 protected:
  void SetUp() override {
    gOutput.clear();
    HostSetTextSink(Capture);
    ITT_ResetMenus();  // a firmware started earlier in the process added its own
    ITT_AddMenu(&kMenu);
  }
  // Takes the sink away again, so that later tests of the process don't write into gOutput.
  void TearDown() override { HostSetTextSink(nullptr); }

  // Runs "STM cs <arguments>" with a handler that converts argument 1.
  template <typename T>
  static int Read(ITT_PARAM_TYPE type, const std::string& argument, T* pValue) {
    // Copies the type and the pointer, not the value behind it. The command runs before
    // ITT_RunCommandLine returns, so a local variable of the caller is good enough as target.
    gHandler = [=] { return ITT_GetParameter(type, 1, pValue); };
    return ITT_RunCommandLine(("stm cs " + argument).c_str());
  }
};

TEST_F(Itt, MenuAndCommandCompareWithoutCaseAndTheFirstMatchWins) {
  std::string seen;
  gHandler = [&] {
    char name[16];
    ITT_GetParameter(ITT_PT_STRING, 1, name, sizeof name);
    seen = name;
    return 0;
  };
  // The tab and the repeated blanks count as one separator each, and "Cs" finds the entry "cs".
  EXPECT_EQ(ITT_RunCommandLine("stm \tCs  name"), 0);
  EXPECT_EQ(seen, "name");
  EXPECT_TRUE(gOutput.empty());
}

// A line runs as a command file's line does: quotes keep blanks in one
// argument and take escapes, ':' goes back to the main menu, directives run.
TEST_F(Itt, ALineIsCutAndRunAsInACommandFile) {
  std::vector<std::string> seen;
  gHandler = [&] {
    char first[32];
    char second[32];
    ITT_GetParameter(ITT_PT_STRING, 1, first, sizeof first);
    ITT_GetParameter(ITT_PT_STRING, 2, second, sizeof second);
    seen.emplace_back(std::string(first) + "|" + second);
    return 0;
  };
  // Outside quotes the backslash is an ordinary character, so a\b arrives as typed; in the next
  // line the quoted \t becomes a tab.
  EXPECT_EQ(ITT_RunCommandLine("STM cs \"two words\" a\\b"), 0);
  // The first STM only enters the menu. After ':' the next word is looked up as a menu again,
  // which is why STM must be repeated.
  EXPECT_EQ(ITT_RunCommandLine("STM : STM cs \"tab\\there\" x"), 0);
  EXPECT_EQ(ITT_RunCommandLine("!LOG a message"), 0);
  EXPECT_THAT(seen, testing::ElementsAre("two words|a\\b", "tab\there|x"));
  EXPECT_THAT(gOutput, testing::ElementsAre("a message"));
}

TEST_F(Itt, UnknownMenusCommandsAndTooManyArgumentsAreReported) {
  // Succeeds whatever it is given, so each result of 1 below comes from the handling of the line
  // and not from the command.
  gHandler = [] { return 0; };
  EXPECT_EQ(ITT_RunCommandLine("XYZ MAIN"), 1);
  EXPECT_EQ(ITT_RunCommandLine("STM nope"), 1);
  EXPECT_EQ(ITT_RunCommandLine("STM cs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"), 1);
  EXPECT_THAT(gOutput, testing::ElementsAre("!Error: Menu XYZ not found.",
                                            "ITT Error: Menu item nope not found.",
                                            "!Error: To much parameters. MAX is 15"));
  // Fifteen arguments are the most a line may have; this is the accepted side of the limit tested
  // with sixteen above.
  EXPECT_EQ(ITT_RunCommandLine("STM cs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"), 0);
}

TEST_F(Itt, DecimalArgumentsKeepToTheirRange) {
  struct Case {
    ITT_PARAM_TYPE type;
    const char* text;
    int result;
    std::int64_t value;
  };
  // The signed ranges are symmetric: -127 converts to an INT8 but -128 does not, and likewise
  // -2147483648 is refused for an INT32. Digits in front of other text count ("12abc" gives 12),
  // but text without a leading number fails.
  const Case cases[] = {
      {ITT_PT_UINT8, "255", 0, 255},
      {ITT_PT_UINT8, "256", 1, 0},
      {ITT_PT_UINT8, "-1", 1, 0},
      {ITT_PT_UINT8, "12abc", 0, 12},
      {ITT_PT_UINT8, "+7", 0, 7},
      {ITT_PT_UINT8, "abc", 1, 0},
      {ITT_PT_INT8, "-127", 0, -127},
      {ITT_PT_INT8, "-128", 1, 0},
      {ITT_PT_INT16, "-32767", 0, -32767},
      {ITT_PT_UINT16, "65536", 1, 0},
      {ITT_PT_UINT32, "4294967295", 0, 4294967295ll},
      {ITT_PT_UINT32, "4294967296", 1, 0},
      {ITT_PT_INT32, "-2147483648", 1, 0},
  };
  for (const Case& c : cases) {
    std::int64_t value = 0;
    gHandler = [&] {
      // Each type reads into a variable of its own width, which is then widened to 64 bits so that
      // one column can hold both 4294967295 and -32767.
      switch (c.type) {
        case ITT_PT_UINT8: {
          std::uint8_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
        case ITT_PT_INT8: {
          std::int8_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
        case ITT_PT_UINT16: {
          std::uint16_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
        case ITT_PT_INT16: {
          std::int16_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
        case ITT_PT_UINT32: {
          std::uint32_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
        // Takes ITT_PT_INT32, the one type of the table without a case of its own. A new type in
        // the table needs its own case if its width differs.
        default: {
          std::int32_t v = 0;
          int r = ITT_GetParameter(c.type, 1, &v);
          value = v;
          return r;
        }
      }
    };
    EXPECT_EQ(ITT_RunCommandLine((std::string("STM cs ") + c.text).c_str()), c.result) << c.text;
    // For a refused text the value column is only a filler and isn't compared.
    if (c.result == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_TRUE(gOutput.empty());  // a number that does not convert fails silently
}

TEST_F(Itt, KeywordArgumentsAndTheirErrors) {
  std::uint32_t control = 0;
  EXPECT_EQ(Read(ITT_PT_CONTROL_TYPE, "enable", &control), 0);
  EXPECT_EQ(control, static_cast<std::uint32_t>(ENABLE));
  std::uint8_t phase = 0;
  EXPECT_EQ(Read(ITT_PT_TEST_MAIN, "CALIBRATE", &phase), 0);
  EXPECT_EQ(phase, ITT_PHASE_CALIBRATE);

  // The entry with the empty word ends the table. ENUM stands before ENUMERATE so that a match on
  // the beginning alone would give 1 instead of the expected 2.
  static constexpr ITT_KEYWORD kTable[] = {{"ENUM", 1}, {"ENUMERATE", 2}, {"", 0}};
  std::uint32_t value = 0;
  gHandler = [&] { return ITT_GetParameter(ITT_PT_ENUMERATION, 1, &value, kTable); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs enumerate"), 0);
  EXPECT_EQ(value, 2u);

  EXPECT_EQ(Read(ITT_PT_CONTROL_TYPE, "OPEN", &control), 1);
  EXPECT_EQ(Read(ITT_PT_TEST_MAIN, "RUN", &phase), 1);
  // Set again because the calls of Read above have replaced the handler.
  gHandler = [&] { return ITT_GetParameter(ITT_PT_ENUMERATION, 1, &value, kTable); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs ENUMS"), 1);
  EXPECT_THAT(gOutput, testing::ElementsAre("!Error: Unknown CONTROL_TYPE OPEN.",
                                            "!Error: Unknown TEST_MAIN function RUN.",
                                            "Error: Unknown ENUMERATION ENUMS."));
}

TEST_F(Itt, PositionsAreCheckedAndAMissingArgumentFailsSilently) {
  std::uint8_t value = 0;
  // Position 16 is outside 1-15 and is reported. Position 2 below is a valid position that the
  // line doesn't fill, so it fails without a message.
  gHandler = [&] { return ITT_GetParameter(ITT_PT_UINT8, 16, &value); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs 1"), 1);
  gHandler = [&] { return ITT_GetParameter(ITT_PT_UINT8, 2, &value); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs 1"), 1);
  gHandler = [&] { return ITT_GetParameter(static_cast<ITT_PARAM_TYPE>(17), 1, &value); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs 1"), 1);
  EXPECT_THAT(gOutput, testing::ElementsAre("!Error: Parameter must be 1-15.",
                                            "!Error: Unknown parameter type 17."));
}

TEST_F(Itt, AStringIsCutToTheBufferLessTwo) {
  char buffer[10];
  // Filled with a visible character, so the terminator found after "abcdefgh" must have been
  // written by the call: 10 bytes less two leave 8 characters.
  std::memset(buffer, '#', sizeof buffer);
  gHandler = [&] { return ITT_GetParameter(ITT_PT_STRING, 1, buffer, sizeof buffer); };
  EXPECT_EQ(ITT_RunCommandLine("STM cs abcdefghijklmnopqrst"), 0);
  EXPECT_STREQ(buffer, "abcdefgh");
}

TEST_F(Itt, TheMenuListHoldsEightyMenus) {
  // Starts at 1 because SetUp has already added one menu; 79 more make the 80 of the limit.
  for (int i = 1; i < ITT_MAX_MENUS; ++i) {
    EXPECT_EQ(ITT_AddMenu(&kMenu), 0);
  }
  EXPECT_TRUE(gOutput.empty());
  // The menu beyond the limit is reported as text only; the result is still 0, so a caller can't
  // tell from it that the list was full.
  EXPECT_EQ(ITT_AddMenu(&kMenu), 0);
  EXPECT_THAT(gOutput, testing::ElementsAre("!Error: Maximum number of menus reached"));
}

// MAIN runs INIT and STARTUP once each, BACKGROUND every time, CALIBRATE
// with the control of argument 2.
std::vector<std::string> gPhases;
// Outlives the single command line: ITT_RunMainCommand gets its address each time, and what it
// keeps there stops a second INIT or STARTUP.
std::uint8_t gOnceFlags = 0;
int MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      [] { gPhases.push_back("init"); }, [] { gPhases.push_back("startup"); },
      [] { gPhases.push_back("background"); },
      [](CONTROL_TYPE control) { gPhases.push_back("calibrate " + std::to_string(control)); },
      [] { gPhases.push_back("shutdown"); }};
  return ITT_RunMainCommand(kRoutines, &gOnceFlags);
}
constexpr ITT_MENU_ITEM kMainItems[] = {{MainCommand, "MAIN", "Main Functions"},
                                        {nullptr, nullptr, nullptr}};
constexpr ITT_MENU kMainMenu{kMainItems, "SUB", "Main Functions"};

TEST_F(Itt, MainRunsInitAndStartupOnce) {
  // A sub that has not run its INIT and STARTUP yet.
  gOnceFlags = 0;
  gPhases.clear();
  ITT_AddMenu(&kMainMenu);
  for (const char* line : {"SUB MAIN INIT", "SUB MAIN INIT", "SUB MAIN STARTUP", "SUB MAIN STARTUP",
                           "SUB MAIN BACKGROUND", "SUB MAIN BACKGROUND", "SUB MAIN CALIBRATE CLOSE",
                           "SUB MAIN SHUTDOWN"}) {
    // The repeated INIT and STARTUP also return 0; that they did nothing shows only in gPhases.
    EXPECT_EQ(ITT_RunCommandLine(line), 0) << line;
  }
  // Both failing lines must leave gPhases alone. The "calibrate 9" expected below comes from the
  // CLOSE line, with 9 as the number of that control.
  EXPECT_EQ(ITT_RunCommandLine("SUB MAIN CALIBRATE"), 1);  // no control
  EXPECT_EQ(ITT_RunCommandLine("SUB MAIN NOW"), 1);
  EXPECT_THAT(gPhases, testing::ElementsAre("init", "startup", "background", "background",
                                            "calibrate 9", "shutdown"));
}

TEST(IttMode, ApplicationModeOnlyAfterInit) {
  // A case run earlier in this process may have called ITT_Init already.
  itt_testing::LeaveApplicationMode();
  EXPECT_EQ(ITT_IsApplicationMode(), 0);
  ITT_Init();
  EXPECT_EQ(ITT_IsApplicationMode(), 1);
}

}  // namespace
