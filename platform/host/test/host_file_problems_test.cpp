// Tests of how file problems reach the user: each report is a line on
// standard error and is taken once by the window; a write past the
// file-size limit or into a pipe whose reader has gone fails as a write
// instead of ending the program.
#include "host_file_problems.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host_files.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(HostFileProblems, EachReportIsALineAndIsTakenOnceInOrder) {
  (void)HOST_TakeFileProblems();  // none left by an earlier test
  testing::internal::CaptureStderr();
  HOST_ReportFileProblem("first problem");
  HOST_ReportFileProblem("second problem");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, std::string(program_invocation_short_name) + ": first problem\n" +
                      program_invocation_short_name + ": second problem\n");
  EXPECT_THAT(HOST_TakeFileProblems(), ElementsAre("first problem", "second problem"));
  EXPECT_TRUE(HOST_TakeFileProblems().empty());
}

// In a child of its own: the limit and the handlers stay with it.
void WriteIntoTheLimitAndAClosedPipe() {
  HOST_TakeWriteSignalsAsErrors();
  const rlimit limit{4096, 4096};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(10);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kvx3sim_limit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> data(3 * 4096, 7);
  std::string error;
  const HOST_WRITE_STATUS status =
      HOST_ReplaceFile(folder / "big.bin", data.data(), data.size(), &error);
  const bool leftNothing = !std::filesystem::exists(folder / "big.bin") &&
                           !std::filesystem::exists(folder / "big.bin.tmp");
  std::filesystem::remove_all(folder);
  if (status != HOST_WRITE_STATUS::kFailed || error.find("File too large") == std::string::npos) {
    std::_Exit(11);
  }
  if (!leftNothing) std::_Exit(12);
  int ends[2];
  if (::pipe(ends) != 0) std::_Exit(13);
  ::close(ends[0]);
  if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) std::_Exit(14);
  // A program started from here has the default actions again.
  const int shell = std::system("kill -s PIPE $$");
  if (!WIFSIGNALED(shell) || WTERMSIG(shell) != SIGPIPE) std::_Exit(15);
  std::_Exit(0);
}

TEST(HostFileProblemsDeathTest, AWriteThatRaisesASignalFailsAsAWrite) {
  EXPECT_EXIT(WriteIntoTheLimitAndAClosedPipe(), testing::ExitedWithCode(0), "");
}

}  // namespace
