// cpl_itt_test.cpp - the command file of the test menu "CPL" that calls
// the framing's readers and writers with the remote-control port open but
// without the command loop, which no script command can arrange: the
// fixture starts the port's lower subs and opens the port, the script
// starts CPL with "MAIN" and the output file must equal the case's
// "expected.txt" (cases/<name>). The other command files of the menu run
// through the program itself (tests/itt, cases cpl_*).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpl_port_testing.h"
#include "itt.h"
#include "sys.h"

namespace {

int gExitCode = -1;
bool gOpenPort = false;
void OnEnd(int exitCode) { gExitCode = exitCode; }

// The lower subs the port needs, then the test tool's own start.
void Hook(void* pMemory) {
  SIN_Init();
  IDB_Init();
  ITM_Init();
  DOB_Init();
  IDH_Init();
  CTI_Init();
  DRV_UartInit();
  IOS_Init();
  ITM_Startup();
  DOB_Startup();
  CTI_Startup();
  IOS_Startup();
  MSS_Init();
  MSS_Startup();
  // CPL as a fresh process has it: the script's "CPL MAIN INIT" runs CPL's
  // INIT only once a process, and an earlier test may have left a reader's
  // state behind.
  CPL_Init();
  // Readers called by the script without the command loop need the port
  // as CPL's start-up sets it up.
  if (gOpenPort) {
    MSS_OpenComPort(CPL_PORT);
    MSS_SetupReceiveXonXoff(CPL_PORT, DISABLE);
    MSS_SetupTransmitXonXoff(CPL_PORT, DISABLE);
    MSS_SetupEndCharControl(CPL_PORT, DISABLE);
    MSS_ControlComPort(CPL_PORT, ENABLE);
  }
  SYS_ApplicationInitialize(pMemory);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The case folder; the compiler names this file relative to the build
// folder, which holds the test program.
std::filesystem::path CaseDir(const char* pName) {
  std::filesystem::path source(__FILE__);
  if (source.is_relative()) {
    source = std::filesystem::read_symlink("/proc/self/exe").parent_path() / source;
  }
  return source.parent_path() / "cases" / pName;
}

struct Case {
  const char* pName;
  int exitCode;
  bool openPort;  // the port opened without CPL's start-up
};

class CplCommandFile : public testing::TestWithParam<Case> {};

void RunCase(const Case& c) {
  const auto caseDir = CaseDir(c.pName);
  krn_testing::TemporaryRoot root;
  std::filesystem::copy_file(caseDir / "script.cmd", root.Path() / "script.cmd");
  std::vector<std::string> args = {"kvx3sim", "-itt", "-ifscript.cmd", "-ofresult.txt"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ASSERT_EQ(ITT_StartFromCommandLine(static_cast<int>(argv.size()), argv.data()), 0);
  ITT_SetEndHook(OnEnd);
  ITT_CloseInput();
  gExitCode = -1;
  gOpenPort = c.openPort;
  krn_testing::VirtualKernel kernel(Hook);
  ASSERT_TRUE(kernel.RunUntil([] { return gExitCode >= 0; }, 6000000));
  EXPECT_EQ(gExitCode, c.exitCode);
  EXPECT_EQ(ReadAll(root.Path() / "result.txt"), ReadAll(caseDir / "expected.txt"));
}

TEST_P(CplCommandFile, OutputMatchesTheGoldenFile) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, CplCommandFile,
                         testing::Values(Case{"writers_and_readers", 0, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.pName);
                         });

}  // namespace
