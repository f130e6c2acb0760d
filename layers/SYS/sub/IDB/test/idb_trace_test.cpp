// idb_trace_test.cpp - the trace filter and the trace and print lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_text.h"
#include "idb.h"
#include "sys_subs.h"

namespace {

// Drives the IDB trace filter through its control calls and collects whatever reaches the host
// text sink in one shared vector. The fixture calls IDB_Init, empties the vector and installs the
// sink before a test, so a test that wants output has to open layer and sub itself. The tests then
// look either at whether a line arrived or at its exact text.
std::vector<std::string> gLines;
void Capture(const char* pText) { gLines.emplace_back(pText); }

class IdbTrace : public testing::Test {
 protected:
  void SetUp() override {
    IDB_Init();
    gLines.clear();
    HostSetTextSink(Capture);
  }
  void TearDown() override { HostSetTextSink(nullptr); }

  // Whether a trace with `code` reaches the host output.
  static bool Passes(IDB_TRACE_CODE code) {
    // Drops lines captured earlier, so a test that examines gLines has to do so before calling
    // this again.
    gLines.clear();
    IDB_TRACE_LINE(code, "code %04x", code);
    return !gLines.empty();
  }
  static void OpenHalSac() {
    // Both switches are needed: with the sub still enabled, disabling layer 0x1000 alone blocks
    // 0x1400 again.
    IDB_ControlLayerOutput(0x1000, ENABLE, IDB_TRACE);
    IDB_ControlSubsystemOutput(0x1400, ENABLE, IDB_TRACE);
  }
};

TEST_F(IdbTrace, NothingPassesAfterInit) {
  for (IDB_TRACE_CODE code : {0x0000, 0x0300, 0x1400, 0x1407, 0x6400, 0xB1FF}) {
    EXPECT_FALSE(Passes(code)) << std::hex << code;
  }
}

TEST_F(IdbTrace, AnOpenedLayerAndSubLetOnlyTheirCodesPass) {
  OpenHalSac();
  EXPECT_TRUE(Passes(0x1400));
  EXPECT_TRUE(Passes(0x1407));
  EXPECT_FALSE(Passes(0x1500));  // another sub of HAL
  EXPECT_FALSE(Passes(0x2400));  // the same sub code in another layer
  IDB_ControlLayerOutput(0x1000, DISABLE, IDB_TRACE);
  EXPECT_FALSE(Passes(0x1400));
}

TEST_F(IdbTrace, UserBitsSelectedByTheUserField) {
  OpenHalSac();
  IDB_ControlUserOutput(0x1407, DISABLE, IDB_TRACE);  // user bit 7
  EXPECT_FALSE(Passes(0x1407));
  EXPECT_TRUE(Passes(0x1406));
  // The low digit of the user field is the first bit and the next digit adds a second one: 0x16
  // covers bits 6 and 7. One disabled bit is enough to block the code, although bit 6 is still on.
  EXPECT_FALSE(Passes(0x1416));                       // bits 6 and 7
  EXPECT_TRUE(Passes(0x1415));                        // bits 5 and 6
  EXPECT_TRUE(Passes(0x14F0));                        // selects no bit: always passes
  IDB_ControlUserOutput(0x1401, DISABLE, IDB_TRACE);  // user bit 1
  EXPECT_FALSE(Passes(0x1410));                       // bits 0 and 1
  EXPECT_TRUE(Passes(0x1412));                        // bits 2 and 3
  IDB_ControlUserOutput(0x1407, ENABLE, IDB_TRACE);
  EXPECT_TRUE(Passes(0x1407));
}

TEST_F(IdbTrace, TheLineNamesFileAndLine) {
  OpenHalSac();
  IDB_SetTraceLocation("c:\\fw\\sac\\sac_task.c", 321);
  IDB_Trace(0x1400, "value %d", 5);
  EXPECT_THAT(gLines, testing::ElementsAre("TRACE:(sac_task.c,L 321): value 5"));
}

TEST_F(IdbTrace, ALongLineIsCutToTheTraceBuffer) {
  OpenHalSac();
  IDB_TRACE_LINE(0x1400, "%s", std::string(400, 'x').c_str());
  ASSERT_EQ(gLines.size(), 1u);
  // The buffer size counts the terminator, so one character fewer comes out.
  EXPECT_EQ(gLines[0].size(), static_cast<std::size_t>(IDB_TRACE_BUFFER_SIZE - 1));
}

TEST_F(IdbTrace, PrintIsUnfiltered) {
  IDB_Print("Task: %s", "BackGrnd");
  EXPECT_THAT(gLines, testing::ElementsAre("Task: BackGrnd"));
}

TEST_F(IdbTrace, EachOutputKindHasItsOwnFilter) {
  IDB_ControlLayerOutput(0x1000, ENABLE, IDB_SIGNAL);
  IDB_ControlSubsystemOutput(0x1400, ENABLE, IDB_SIGNAL);
  EXPECT_FALSE(Passes(0x1400));
}

TEST_F(IdbTrace, AnUnknownOutputKindChangesNothing) {
  for (int kind : {2, 7, 255}) {
    IDB_ControlLayerOutput(0x1000, ENABLE, static_cast<IDB_OUTPUT_KIND>(kind));
    IDB_ControlSubsystemOutput(0x1400, ENABLE, static_cast<IDB_OUTPUT_KIND>(kind));
    IDB_ControlUserOutput(0x1407, DISABLE, static_cast<IDB_OUTPUT_KIND>(kind));
  }
  // The first check shows that no layer or sub was opened; the one after OpenHalSac shows that
  // user bit 7 was not disabled either.
  EXPECT_FALSE(Passes(0x1400));
  OpenHalSac();
  EXPECT_TRUE(Passes(0x1407));
}

TEST_F(IdbTrace, AnIllegalControlIsTracedAndChangesNothing) {
  IDB_ControlLayerOutput(0x0000, ENABLE, IDB_TRACE);
  IDB_ControlSubsystemOutput(0x0300, ENABLE, IDB_TRACE);  // let IDB's own trace pass
  gLines.clear();
  IDB_ControlLayerOutput(0x1000, RESET, IDB_TRACE);
  IDB_ControlSubsystemOutput(0x1400, START, IDB_TRACE);
  IDB_ControlUserOutput(0x1407, INIT, IDB_TRACE);
  // One line for each of the three refused calls.
  ASSERT_EQ(gLines.size(), 3u);
  for (const std::string& line : gLines) {
    EXPECT_THAT(line,
                testing::MatchesRegex("TRACE:\\(idb_filter.cpp,L [0-9]+\\): Illegal control"));
  }
  EXPECT_FALSE(Passes(0x1400));
}

TEST(IdbTraceDeathTest, AUserFieldBeyondTwoBitsIsRefused) {
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(IDB_ControlUserOutput(0x1418, DISABLE, IDB_TRACE), testing::ExitedWithCode(1),
              "userDefinedField <= 0x17");
}

}  // namespace
