// headless_run.h - kvx3sim-headless as a library: the firmware and the
// simulated instrument without a window, for the program, its tests and the
// benchmarks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "headless_options.h"

namespace headless {

// What a build of the program adds to the firmware start (a test build
// links a command table of its own); run once the kernel runs.
struct Extensions {
  std::function<void()> afterStart;
};

// Runs the firmware as the options say and returns the exit code: 0 at the
// end of --run-for or on SIGINT, SIGTERM or SIGHUP (the window's exit path:
// a command that waits for its client ends, the tasks stop and the files
// are saved), 2 when the remote line does not open, 1 when the exit could
// not save every file (a halted firmware, a failed write, a file kept since
// the start: the reason goes to stderr). An assertion of the firmware ends
// the process with 1 and its message.
int Run(const Options& options, const std::string& modulePath, const Extensions& extensions = {});

// The whole program: parses `argv` (a bad option prints the usage and gives
// 2) and runs.
int Main(int argc, char** argv, const Extensions& extensions = {});

}  // namespace headless
